#pragma once

#include <QLocale>

class QCoreApplication;

namespace plova {

// Qt's own texts (standard buttons "Abbrechen", "Ja", "Nein", the file and printer dialogs) in the
// user's language.
class Translations
{
public:
    // Loads qtbase_<language> from Qt's translation folder into the application; false when Qt
    // brings no translation for that language (English needs none).
    static bool install(QCoreApplication& application, const QLocale& locale = QLocale::system());
    // Qt's texts in the language the program chose (1 English, 3 German), whatever the locale is
    // called: a locale the program reads as German (the C locale included) gets German buttons
    // beside its German texts. Nothing without an application object.
    static void useProgramLanguage(int language);
};

} // namespace plova
