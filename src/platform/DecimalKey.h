#pragma once

#include <QObject>
#include <QString>

class QKeyEvent;

namespace plova {

// The keypad's decimal key types the decimal separator of the user's locale, whatever the keyboard layout
// gives it. Install the filter on a widget that takes typed text (a text box, an editable combo box, a grid):
// it turns the key's press into one typing the separator, so the widget never sees the layout's character.
class DecimalKey : public QObject
{
    Q_OBJECT

public:
    explicit DecimalKey(QObject* parent = nullptr) : QObject(parent) {}

    // Whether the event is the keypad's decimal key.
    static bool isKeypadDecimal(const QKeyEvent& event);
    // The text the key types: the locale's separator for the keypad's decimal key, the event's own otherwise.
    static QString typedText(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace plova
