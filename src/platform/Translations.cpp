/*
 * Keeps at most one translator for Qt's own texts installed. install() replaces it, and
 * useProgramLanguage() either removes it or calls install() for German.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace plova {

namespace {

// The one translator of Qt's texts the program has installed.
QPointer<QTranslator> g_installed;

} // namespace

bool Translations::install(QCoreApplication& application, const QLocale& locale)
{
    // The old translator goes before the new one loads, so a failed load leaves Qt's texts
    // untranslated.
    if (g_installed) {
        QCoreApplication::removeTranslator(g_installed);
        delete g_installed;
    }
    auto translator = new QTranslator(&application); // owned by the application
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    // The QPointer turns null when the application deletes its translator, so no stale pointer is
    // left here.
    g_installed = translator;
    return QCoreApplication::installTranslator(translator);
}

void Translations::useProgramLanguage(int language)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    if (language == 1) {
        // Qt's own texts are English.
        if (g_installed) {
            QCoreApplication::removeTranslator(g_installed);
            delete g_installed;
        }
        return;
    }
    // Any number other than 1 ends up here, not just 3.
    install(*application, QLocale(QLocale::German, QLocale::Germany));
}

} // namespace plova
