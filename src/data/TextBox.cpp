#include "TextBox.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace plova {

QString TextBox::text() const
{
    if (m_line)
        return m_line->text();
    if (m_rich)
        return m_rich->toPlainText();
    return m_plain->toPlainText();
}

void TextBox::setText(const QString& text) const
{
    if (m_line) {
        m_line->setText(text);
        // The box shows its text from the first character: a text wider than the box must not read
        // as its end ("12,5 % CaCO3" as ",5 % CaCO3").
        m_line->setCursorPosition(0);
    } else if (m_rich)
        m_rich->setPlainText(text);
    else
        m_plain->setPlainText(text);
}

} // namespace plova
