#pragma once

#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QTextEdit;

namespace plova {

// A text box as the transfers see it: a one-line edit or a multi-line one, read and written as plain text.
class TextBox
{
public:
    TextBox(QLineEdit& edit) : m_line(&edit) {}
    TextBox(QTextEdit& edit) : m_rich(&edit) {}
    TextBox(QPlainTextEdit& edit) : m_plain(&edit) {}

    QString text() const;
    // Fills the box; a one-line box shows the text from its first character on.
    void setText(const QString& text) const;

private:
    QLineEdit* m_line = nullptr;
    QTextEdit* m_rich = nullptr;
    QPlainTextEdit* m_plain = nullptr;
};

} // namespace plova
