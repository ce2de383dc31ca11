#pragma once

#include <QList>
#include <QWidget>

namespace plova {

// Control arrays: a window keeps the members of an array in a QList and numbers them once with
// numberControlArray(); each widget then knows its own index (the control's `Index`).
void setControlIndex(QWidget& widget, int index);
bool hasControlIndex(const QWidget& widget);
// The widget's index in its array; a widget that is not part of an array throws VbError 343.
int controlIndex(const QWidget& widget);

template <class W> void numberControlArray(const QList<W*>& members)
{
    for (int i = 0; i < members.size(); ++i)
        if (members.at(i))
            setControlIndex(*members.at(i), i);
}

} // namespace plova
