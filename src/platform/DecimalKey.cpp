/*
 * Swaps a keypad decimal event whose text is not the locale's separator for a copy that carries
 * it, sent to the same widget while the original is swallowed.
 */
#include "platform/DecimalKey.h"

#include "DisabledInput.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>

namespace plova {

bool DecimalKey::isKeypadDecimal(const QKeyEvent& event)
{
    // Without this test the period and comma of the main keyboard would be changed too.
    if (!event.modifiers().testFlag(Qt::KeypadModifier))
        return false;
    return event.key() == Qt::Key_Period || event.key() == Qt::Key_Comma;
}

QString DecimalKey::typedText(const QKeyEvent& event)
{
    if (isKeypadDecimal(event))
        return QLocale().decimalPoint();
    return event.text();
}

bool DecimalKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    if (isInputToDisabledWidget(watched, event))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!isKeypadDecimal(*key))
        return false;
    const QString separator = typedText(*key);
    // Ends the recursion: with a comma locale "." is resent as ",", and that copy returns here
    // already matching.
    if (key->text() == separator)
        return false;
    // The same key typing the separator; it passes this filter unchanged on its way to the widget.
    QKeyEvent translated(key->type(), key->key(), key->modifiers(), separator, key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(watched, &translated);
    return true;
}

} // namespace plova
