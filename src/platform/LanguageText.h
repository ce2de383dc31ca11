#pragma once

#include <QString>

namespace plova {

// The text for the program's language: 1 English, 3 German; no text in any other.
inline QString byLanguage(int language, const QString& english, const QString& german)
{
    if (language == 1)
        return english;
    if (language == 3)
        return german;
    return {};
}

} // namespace plova
