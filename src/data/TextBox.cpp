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
    if (m_line)
        m_line->setText(text);
    else if (m_rich)
        m_rich->setPlainText(text);
    else
        m_plain->setPlainText(text);
}

} // namespace plova
