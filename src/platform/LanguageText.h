#pragma once

#include <QString>

namespace plova {

// The two ways a text follows the program's language (1 English, 3 German); no other way is used.
//
// A text that exists only in the two languages: none in any other.
inline QString byLanguage(int language, const QString& english, const QString& german)
{
    if (language == 1)
        return english;
    if (language == 3)
        return german;
    return {};
}

// A text whose design is German, which only English replaces: a window's captions, an error's
// description (an error always has one).
inline QString germanUnlessEnglish(int language, const QString& english, const QString& german)
{
    return language == 1 ? english : german;
}

// The language the program chose at start-up (1 English, 3 German; German until it is chosen).
// Only for the standard descriptions of errors raised by number alone (VbError(int)) deep down where
// no owner knows the language: a conversion of a Variant, a drawing object, a file operation. Every
// other text takes the language as a parameter or from its owner (MainServices::SPRACHE, the
// Connection it runs on). The main window sets it once, when it chooses its language.
int programLanguage();
void setProgramLanguage(int language);

} // namespace plova
