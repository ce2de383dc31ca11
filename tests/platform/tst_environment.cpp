/*
 * Exercises the platform layer against real files, the real clock and the process environment:
 * paths, copies, moves and deletes, an ini file, locale, user name, program start and the refusal
 * to open a document. File tests work in a QTemporaryDir of their own, which removes itself at the
 * end of the test. The program language, the fixed clock, the settings variable and the folder
 * hook belong to the whole process, so the test that sets one also resets it. Expected failures
 * are compared by their VbError number.
 */
#include "ProcessorWait.h"
#include "platform/Clock.h"
#include "platform/DatabaseFile.h"
#include "platform/Environment.h"
#include "platform/LanguageText.h"
#include "platform/VbError.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace plova;

namespace {

// QVERIFY returns from this helper only: after a failed open the calling test runs on, already
// marked as failed. The QFile closes at the end of the scope, so the content is flushed before the
// caller reads it back.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A file that is missing or cannot be opened gives the same empty array as an empty file. Callers
// therefore compare with content that is not empty, so a missing file fails the comparison.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Gives the number of the VbError the action throws, or 0 if it throws nothing, so a refusal fits
// into one QCOMPARE. An exception of another type passes through to the test.
int errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const VbError& error) {
        return error.number();
    }
    return 0;
}

} // namespace

// Qt Test runs the private slots. A slot whose name ends in _data fills a table first; the slot of
// the same name then runs once for each row, and QFETCH reads the columns by name, with the type
// given to addColumn.
class TestEnvironment : public QObject
{
    Q_OBJECT

private slots:
    // No desktop program takes documents on the offscreen platform, and a missing document is no
    // document: the message in the language passed, not in the one the program chose elsewhere.
    void documentWithoutAProgram_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("number");
        // The text keeps its %1 in the table, because the path lies in a temporary folder that
        // exists only once the test runs.
        QTest::addColumn<QString>("text");
        QTest::newRow("English") << 1 << true << 429 << "No program is set up for the document \"%1\".";
        QTest::newRow("German") << 3 << true << 429 << "Für das Dokument \"%1\" ist kein Programm eingerichtet.";
        QTest::newRow("English, no file") << 1 << false << 53 << "File not found: %1";
        QTest::newRow("German, no file") << 3 << false << 53 << "Datei nicht gefunden: %1";
    }

    void documentWithoutAProgram()
    {
        QFETCH(int, language);
        QFETCH(bool, present);
        QFETCH(int, number);
        QFETCH(QString, text);
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            QSKIP("only the offscreen platform is known to have no program for documents");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("seite.odt"));
        // An empty file is enough. Its presence alone decides between 429 (no program for it) and
        // 53 (no such file).
        if (present) {
            QFile document(file);
            QVERIFY(document.open(QIODevice::WriteOnly));
            document.close();
        }
        // The program language is set to the one not passed: 1 gives 3, 3 gives 1. If openDocument
        // took its text from the program language, the comparison of the description would fail.
        setProgramLanguage(language == 1 ? 3 : 1);
        Environment environment;
        try {
            environment.openDocument(file, language);
            // Reset before QFAIL, which returns at once. The catch branch does the same before its
            // QCOMPAREs, since a failed comparison returns too and would leave the wrong language
            // to the next test.
            setProgramLanguage(3);
            QFAIL("opened");
        } catch (const VbError& error) {
            setProgramLanguage(3);
            QCOMPARE(error.number(), number);
            QCOMPARE(error.description(), text.arg(file));
        }
    }

    void userName_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lower case") << "mmeier"
                                    << "MMEIER";
        // Upper case has to go beyond ASCII: ü becomes Ü.
        QTest::newRow("umlaut") << "jürgen"
                                << "JÜRGEN";
        QTest::newRow("unreadable") << ""
                                    << "UNBEK.";
        // Blanks count as no name, just like the empty login above.
        QTest::newRow("blank") << "  "
                               << "UNBEK.";
    }

    void userName()
    {
        QFETCH(QString, login);
        QFETCH(QString, expected);
        QCOMPARE(Environment::userNameFrom(login), expected);
        Environment environment;
        // The setter takes the raw login, and the getter must return the converted name: "mmeier"
        // goes in and "MMEIER" comes out, the same as from the static function.
        environment.setUserName(login);
        QCOMPARE(environment.userName(), expected);
    }

    // The login differs from machine to machine, so only its properties are checked: not empty,
    // and unchanged by a further toUpper(). The substitute "UNBEK." passes as well.
    void userNameOfTheProcess()
    {
        Environment environment;
        const QString name = environment.userName();
        QVERIFY(!name.isEmpty());
        QCOMPARE(name, name.toUpper());
    }

    void programAndSuiteFolder()
    {
        Environment environment;
        QCOMPARE(environment.programFolder(), QCoreApplication::applicationDirPath());
        // The slash at the end must go. The suite folder is the parent of the program folder, here
        // /srv/labor/SOURCE.
        environment.setProgramFolder(QStringLiteral("/srv/labor/SOURCE/PLOVA/"));
        QCOMPARE(environment.programFolder(), QStringLiteral("/srv/labor/SOURCE/PLOVA"));
        QCOMPARE(environment.suiteFolder(), QStringLiteral("/srv/labor/SOURCE"));
        QCOMPARE(environment.programTitle(), QStringLiteral("PLOVA"));
    }

    void helpFileInEitherCase()
    {
        QTemporaryDir dir;
        Environment environment;
        environment.setProgramFolder(dir.path());
        // Without a help file the path is empty instead of naming a file that is not there. The
        // file is written only after this call and must be found by the next one, so an empty
        // result may not be kept.
        QCOMPARE(environment.helpFilePath(), QString());
        writeFile(dir.filePath("PLOVA.hlp"), "help");
        QCOMPARE(environment.helpFilePath(), dir.filePath("PLOVA.hlp"));
    }

    void locale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("separator");
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "de"
                                << ",";
        // The separator follows the country as well as the language: "de" gives a comma for
        // Germany and a point for Switzerland.
        QTest::newRow("Swiss German") << QLocale(QLocale::German, QLocale::Switzerland) << "de"
                                      << ".";
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "en"
                                 << ".";
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << "fr"
                                << ",";
    }

    void locale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, iso);
        QFETCH(QString, separator);
        Environment environment;
        // The Variant below is not handed this environment, so the setting has to reach beyond the
        // object: 1.5 reads "1,5" after the German row and "1.5" after the Swiss one.
        environment.setLocale(locale);
        QCOMPARE(environment.isoLanguageName(), iso);
        QCOMPARE(environment.decimalSeparator(), separator);
        // The variant texts follow the same locale.
        QCOMPARE(Variant(1.5).toString(), QStringLiteral("1") + separator + QStringLiteral("5"));
    }

    // The environment from forTests() reports the milliseconds asked for instead of sleeping, and
    // notes the path of a program while startProgram returns true. The limit of 1000 ms lies far
    // enough below the 5000 requested to tell a skipped wait from a real one on a slow machine.
    void testsNeitherWaitNorStartPrograms()
    {
        Environment environment = Environment::forTests();
        test::OwnClock timer;
        timer.start();
        environment.wait(5000);
        QVERIFY(timer.elapsed() < 1000);
        QCOMPARE(environment.waitedMilliseconds(), 5000);
        QVERIFY(environment.startProgram(QStringLiteral("/srv/labor/KALDOR")));
        QCOMPARE(environment.startedPrograms(), QStringList{QStringLiteral("/srv/labor/KALDOR")});
    }

    void realWaitLasts()
    {
        Environment environment;
        QElapsedTimer timer;
        timer.start();
        environment.wait(60);
        // Waking up to 5 ms early is accepted. There is no upper limit, because a busy machine may
        // resume the test much later than asked.
        QVERIFY(timer.elapsed() >= 55);
    }

    void settingsFromAnIniFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("kaldor.ini"));
        // The variable must be set before the Settings object is constructed, and it is removed
        // right after, so that it steers this one object only.
        qputenv("PLOVA_SETTINGS_FILE", file.toLocal8Bit());
        Settings settings;
        qunsetenv("PLOVA_SETTINGS_FILE");
        QCOMPARE(settings.fileName(), file);
        // The ini file does not exist yet. A missing value reads as empty and is no error.
        QVERIFY(settings.value(QStringLiteral("Extras"), QStringLiteral("Datenbankpfad")).isEmpty());
        QCOMPARE(settings.databasePath(), QString());
        settings.setDatabasePath(QStringLiteral("/srv/labor/DB"));
        // With the variable gone a new Settings object uses another file, while the one built
        // above keeps its own.
        QCOMPARE(Settings().fileName() == file, false);
        Settings reread;
        reread.setFile(file);
        QCOMPARE(reread.databasePath(), QStringLiteral("/srv/labor/DB"));
        // The raw file is read as well. The first Settings object is still alive here, so the
        // value has to reach the disk without waiting for its destructor.
        QVERIFY(readFile(file).contains("Datenbankpfad=/srv/labor/DB"));
    }

    void clock()
    {
        const QDateTime fixed(QDate(2003, 2, 1), QTime(9, 30));
        Clock::setFixed(fixed);
        QCOMPARE(Clock::now(), fixed);
        QCOMPARE(Clock::today(), QDate(2003, 2, 1));
        // After the reset the system time counts again. Five seconds of tolerance cover the time
        // between the two readings; a clock still fixed in 2003 would be far outside.
        Clock::reset();
        QVERIFY(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())) < 5);
    }

    // A copy over an existing file replaces it whole and leaves nothing beside it.
    void copyOverAnExistingFile()
    {
        QTemporaryDir dir;
        FileSystem fs;
        const QString source = dir.filePath("BENUTZER/PLOVA.mdb");
        const QString target = dir.filePath("PLOVA.mdb");
        // The folder has to come first, since opening a QFile for writing does not create missing
        // folders.
        fs.ensureFolder(dir.filePath("BENUTZER"));
        // 3 << 20 is 3,145,728 bytes, far more than the old text, so a copy that is cut short or
        // mixed with old content shows in the comparison.
        writeFile(source, QByteArray(3 << 20, 'n'));
        writeFile(target, "old content that is longer than nothing");
        // A reader of the old file keeps the old file: the target is replaced, never written in place.
        QFile oldReader(target);
        // The handle must be open before the copy and read after it. It still refers to the
        // replaced file, whereas a write in place would make it return the letters n.
        QVERIFY(oldReader.open(QIODevice::ReadOnly));

        fs.copyFile(source, target, true);
        QCOMPARE(oldReader.readAll(), QByteArray("old content that is longer than nothing"));
        QCOMPARE(readFile(target), QByteArray(3 << 20, 'n'));
        QCOMPARE(fs.fileSize(target), qint64(3 << 20));
        // The filter leaves out the folder BENUTZER, so the target must be the only entry. A
        // helper file left behind under a visible name would appear here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"PLOVA.mdb"});
        QCOMPARE(readFile(source).size(), 3 << 20);
    }

    // Each reason has its number: 58 for a target that exists when overwriting is off, 53 for a
    // missing source, 76 for a missing target folder, 70 for a copy onto itself or onto a
    // write-protected file. After refusals the contents are read again, since a refused copy may
    // not change them.
    void copyRefusals()
    {
        QTemporaryDir dir;
        FileSystem fs;
        const QString source = dir.filePath("a.mdb");
        const QString target = dir.filePath("b.mdb");
        writeFile(source, "new");
        writeFile(target, "old");
        QCOMPARE(errorOf([&] { fs.copyFile(source, target, false); }), 58);
        QCOMPARE(readFile(target), QByteArray("old"));
        QCOMPARE(errorOf([&] { fs.copyFile(dir.filePath("missing.mdb"), target); }), 53);
        QCOMPARE(errorOf([&] { fs.copyFile(source, dir.filePath("no/such/folder/b.mdb")); }), 76);
        // The refusal has to come before the target is touched, because the target is the source
        // here; the next line checks that the content survived.
        QCOMPARE(errorOf([&] { fs.copyFile(source, source); }), 70);
        QCOMPARE(readFile(source), QByteArray("new"));
        // A write-protected target stays as it is.
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        // On Unix a rename asks for write permission on the folder, not on the file it replaces.
        // The protection of the target therefore has to be checked for itself.
        QCOMPARE(errorOf([&] { fs.copyFile(source, target, true); }), 70);
        QCOMPARE(readFile(target), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"a.mdb", "b.mdb"}));
    }

    void foldersMovesAndDeletes()
    {
        QTemporaryDir dir;
        FileSystem fs;
        const QString folder = dir.filePath("BENUTZER");
        QVERIFY(!fs.folderExists(folder));
        fs.createFolder(folder);
        QVERIFY(fs.folderExists(folder));
        QVERIFY(fs.exists(folder));
        QVERIFY(!fs.fileExists(folder));
        // createFolder makes one level only: an existing folder is refused with 58, a missing
        // parent with 76. ensureFolder below makes the whole chain x/y.
        QCOMPARE(errorOf([&] { fs.createFolder(folder); }), 58);
        QCOMPARE(errorOf([&] { fs.createFolder(dir.filePath("x/y")); }), 76);
        fs.ensureFolder(dir.filePath("x/y"));
        QVERIFY(fs.folderExists(dir.filePath("x/y")));

        writeFile(dir.filePath("a.txt"), "a");
        fs.moveFile(dir.filePath("a.txt"), folder + "/b.txt");
        QVERIFY(!fs.fileExists(dir.filePath("a.txt")));
        QVERIFY(fs.fileExists(folder + "/b.txt"));
        writeFile(dir.filePath("c.txt"), "c");
        // A move does not overwrite: the existing b.txt gives 58, unlike a copy that is told to
        // overwrite.
        QCOMPARE(errorOf([&] { fs.moveFile(dir.filePath("c.txt"), folder + "/b.txt"); }), 58);
        fs.deleteFile(folder + "/b.txt");
        QVERIFY(!fs.exists(folder + "/b.txt"));
        QCOMPARE(errorOf([&] { fs.deleteFile(folder + "/b.txt"); }), 53);
        QCOMPARE(errorOf([&] { fs.fileSize(folder + "/b.txt"); }), 53);
        // The folder x still holds y, so the deletion has to include the content.
        fs.deleteFolder(dir.filePath("x"));
        QVERIFY(!fs.exists(dir.filePath("x")));
    }

    void filesPutInPlaceByRenameAreSyncedWithTheirFolder_data()
    {
        QTest::addColumn<QString>("how");
        // The values choose the branch in the test; "replace" is the one left for the final else.
        QTest::newRow("written whole (a PDF, a bitmap)") << "whole";
        QTest::newRow("written whole under a new name (a document)") << "new name";
        QTest::newRow("copied over a file") << "copy";
        QTest::newRow("a database renamed over another") << "replace";
    }

    // A rename is durable only once its folder is synced: after a power cut the folder may still
    // name the old file, or none. The folder is synced after the rename, with the new file in place.
    void filesPutInPlaceByRenameAreSyncedWithTheirFolder()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        const QString folder = dir.filePath("AUSGABE");
        QVERIFY(QDir().mkpath(folder));
        QString target = folder + "/Seite.pdf";
        // The old content makes the order visible: if the folder were synced before the rename,
        // the hook would read "alt" instead of "neu".
        writeFile(target, "alt");
        const QString source = dir.filePath("neu.pdf");
        writeFile(source, "neu");
        QStringList synced;
        QString seen;
        FileSystem::setFolderSynced([&](const QString& syncedFolder) {
            synced << syncedFolder;
            // The document's name is made by the write itself.
            const QStringList documents = QDir(folder).entryList({"Bericht??????.odt"}, QDir::Files);
            seen = QString::fromLatin1(readFile(how == QLatin1String("new name") && documents.size() == 1
                                                    ? folder + QLatin1Char('/') + documents.front()
                                                    : target));
        });
        // The hook refers to local variables of this test. The guard is declared after them and so
        // removes the hook before they are destroyed, also when a comparison returns early.
        const auto noHook = qScopeGuard([] { FileSystem::setFolderSynced({}); });
        if (how == QLatin1String("whole")) {
            FileSystem::writeWhole(target, "neu");
        } else if (how == QLatin1String("new name")) {
            target = FileSystem::writeWholeUnderNewName(folder + "/BerichtXXXXXX.odt", "neu");
        } else if (how == QLatin1String("copy")) {
            FileSystem().copyFile(source, target);
        } else {
            DatabaseFile::replace(source, target);
        }
        // Exactly one sync is expected, that of the target's folder. The source lies one folder
        // higher, so syncing the wrong folder would show here.
        QCOMPARE(synced, QStringList{folder});
        QCOMPARE(seen, QStringLiteral("neu"));
    }

    void samePath_data()
    {
        QTest::addColumn<QString>("a"); // relative to a folder with PROJEKT/PLOVA.mdb and LINK -> PROJEKT
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("the same text") << "PROJEKT/PLOVA.mdb"
                                       << "PROJEKT/PLOVA.mdb" << true;
        QTest::newRow("with . and ..") << "PROJEKT/./../PROJEKT/PLOVA.mdb"
                                       << "PROJEKT/PLOVA.mdb" << true;
        QTest::newRow("through a link") << "LINK/PLOVA.mdb"
                                        << "PROJEKT/PLOVA.mdb" << true;
        QTest::newRow("a folder through a link") << "LINK"
                                                 << "PROJEKT/" << true;
        // Even without a file to look up, the path is tidied first: FEHLT/../FEHLT/PLOVA.mdb
        // becomes FEHLT/PLOVA.mdb.
        QTest::newRow("missing, the same text") << "FEHLT/PLOVA.mdb"
                                                << "FEHLT/../FEHLT/PLOVA.mdb" << true;
        QTest::newRow("another file") << "PROJEKT/PLOVA.mdb"
                                      << "PROJEKT/ARCHIV.mdb" << false;
        QTest::newRow("missing through a link") << "LINK/FEHLT.mdb"
                                                << "PROJEKT/FEHLT.mdb" << false;
        // Two empty paths name no file, so they do not count as the same one.
        QTest::newRow("nothing") << ""
                                 << "" << false;
    }

    // The one comparison of paths: a link to the project folder names the same project; a file that
    // is missing can only be told by its path.
    void samePath()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("PROJEKT")));
        writeFile(dir.filePath("PROJEKT/PLOVA.mdb"), "db");
        writeFile(dir.filePath("PROJEKT/ARCHIV.mdb"), "db");
        QVERIFY(QFile::link(dir.filePath("PROJEKT"), dir.filePath("LINK")));
        // An empty path must stay empty. QDir::filePath would turn it into the temporary folder,
        // and the row "nothing" would compare that folder with itself.
        const auto path = [&](const QString& relative) {
            return relative.isEmpty() ? relative : dir.filePath(relative);
        };
        QCOMPARE(FileSystem::samePath(path(a), path(b)), same);
        QCOMPARE(FileSystem::samePath(path(b), path(a)), same);
    }

    void pathParts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("name");
        QTest::newRow("file") << "/srv/labor/PLOVA/PLOVA.mdb"
                              << "/srv/labor/PLOVA"
                              << "PLOVA"
                              << "PLOVA.mdb";
        // The slash at the end is ignored; otherwise the name would be empty and the parent would
        // be the folder itself.
        QTest::newRow("folder with slash") << "/srv/labor/PLOVA/"
                                           << "/srv/labor"
                                           << "PLOVA"
                                           << "PLOVA";
        // Backslashes separate folders too, and the parent comes back with forward slashes.
        QTest::newRow("backslashes") << "C:\\labor\\TE0000.00\\PLOVA.mdb"
                                     << "C:/labor/TE0000.00"
                                     << "PLOVA"
                                     << "PLOVA.mdb";
        // The base name is cut at the dot for folders as well: TE0000.00 gives TE0000. Whoever
        // needs the full folder name has to take fileName.
        QTest::newRow("dotted folder") << "/p/TE0000.00"
                                       << "/p"
                                       << "TE0000"
                                       << "TE0000.00";
        QTest::newRow("top") << "/srv"
                             << "/"
                             << "srv"
                             << "srv";
        QTest::newRow("bare name") << "PLOVA.mdb"
                                   << ""
                                   << "PLOVA"
                                   << "PLOVA.mdb";
    }

    void pathParts()
    {
        QFETCH(QString, path);
        QFETCH(QString, parent);
        QFETCH(QString, base);
        QFETCH(QString, name);
        QCOMPARE(FileSystem::parentFolder(path), parent);
        QCOMPARE(FileSystem::baseName(path), base);
        QCOMPARE(FileSystem::fileName(path), name);
    }

    // Exactly one slash joins the parts, however many they bring along. An empty folder adds none,
    // as that would turn a relative name into a path from the root.
    void buildPath()
    {
        QCOMPARE(FileSystem::buildPath("/srv/labor", "PLOVA.mdb"), QStringLiteral("/srv/labor/PLOVA.mdb"));
        QCOMPARE(FileSystem::buildPath("/srv/labor/", "/PLOVA.mdb"), QStringLiteral("/srv/labor/PLOVA.mdb"));
        QCOMPARE(FileSystem::buildPath("", "PLOVA.mdb"), QStringLiteral("PLOVA.mdb"));
    }
};

// The generated main creates the application object before the tests run; applicationDirPath() and
// platformName() depend on it.
QTEST_MAIN(TestEnvironment)
#include "tst_environment.moc"
