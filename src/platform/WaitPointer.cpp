/*
 * Holds at most one entry per object on Qt's stack of override cursors and takes it off again at
 * the end of the scope.
 */
#include "WaitPointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace plova {

WaitPointer::WaitPointer(Start start)
{
    if (start == Start::Now)
        set(Qt::WaitCursor);
}

WaitPointer::~WaitPointer()
{
    restore();
}

void WaitPointer::set(Qt::CursorShape shape)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    // A second push would need a second pop, but restore() pops only once.
    if (m_set)
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    else
        QGuiApplication::setOverrideCursor(QCursor(shape));
    m_set = true;
}

void WaitPointer::restore()
{
    if (m_set)
        QGuiApplication::restoreOverrideCursor();
    m_set = false;
}

} // namespace plova
