#pragma once

#include <QString>

namespace plova {

// The system clipboard as the program uses it: plain text only.
class Clipboard
{
public:
    // Whether the clipboard holds text (a picture alone is no text).
    static bool hasText();
    static QString text();
    // Clears the clipboard and puts the text on it.
    static void setText(const QString& text);
};

} // namespace plova
