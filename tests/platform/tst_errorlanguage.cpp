/*
 * Checks the number and the wording of errors in English (1) and German (3). The table in
 * refusals() pairs an action that must fail with both texts, and connectionRefusals() runs each
 * entry in each language on a project database of its own. programLanguageTexts() covers errors
 * raised without a connection: file checks, conversions and the error box. Settings that should
 * have no influence are put on the other language first, so a text taken from the wrong source
 * fails the comparison.
 */
#include "SuiteFixture.h"
#include "platform/Connection.h"
#include "platform/DatabaseFile.h"
#include "platform/ErrorBox.h"
#include "platform/LanguageText.h"
#include "platform/RecordSet.h"
#include "platform/Variant.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace plova;
using plova::test::SuiteFixture;

namespace {

// One error of the data layer: what raises it on an empty project database, and its text in English
// and in German (%1: the database file).
struct Refusal
{
    const char* name;
    // Must end in a VbError; returning normally makes the test fail with "no error".
    std::function<void(Connection& db)> raise;
    int number;
    // Both texts are UTF-8 and are decoded with fromUtf8 before the comparison.
    const char* english;
    const char* german;
};

// Built once, on the first call, and unchanged afterwards, so an index stored in a test row and a
// reference to an entry stay valid for the whole run.
const std::vector<Refusal>& refusals()
{
    static const std::vector<Refusal> cases = {
        {"NOT NULL", [](Connection& db) { db.execute(QStringLiteral("INSERT INTO [E2] ([ID]) VALUES (NULL)")); },
         ErrorNumber::Database, "A value is required for the field \"ID\" of the table \"E2\".",
         "Für das Feld \"ID\" der Tabelle \"E2\" ist ein Wert erforderlich."},
        {"UNIQUE",
         [](Connection& db) {
             // This insert has to succeed. The second one repeats the ID 1 but brings another KEN,
             // so only the ID can be the field that is refused.
             db.execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN]) VALUES (1,'B1')"));
             db.execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN]) VALUES (1,'B2')"));
         },
         ErrorNumber::Database, "The value is already taken for the field \"ID\" of the table \"E1\".",
         "Der Wert ist für das Feld \"ID\" der Tabelle \"E1\" schon vergeben."},
        {"key field", [](Connection& db) { db.execute(QStringLiteral("INSERT INTO [E1] ([ID]) VALUES ('B1')")); },
         ErrorNumber::Database, "The value does not fit the key field \"ID\" (whole number expected).",
         "Der Wert passt nicht in das Schlüsselfeld \"ID\" (ganze Zahl erwartet)."},
        {"text too long",
         [](Connection& db) { db.execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN]) VALUES (1,'123456789')")); },
         ErrorNumber::Database,
         "The text is too long for the field \"KEN\" of the table \"E1\" (at most 8 characters).",
         "Der Text ist zu lang für das Feld \"KEN\" der Tabelle \"E1\" (höchstens 8 Zeichen)."},
        {"missing table", [](Connection& db) { db.openRecordSet(QStringLiteral("SELECT * FROM [X9]")); },
         ErrorNumber::Database, "The table \"X9\" does not exist.", "Die Tabelle \"X9\" existiert nicht."},
        {"missing column", [](Connection& db) { db.scalar(QStringLiteral("SELECT [XYZ] FROM [E1]")); },
         ErrorNumber::Database, "The field \"XYZ\" does not exist.", "Das Feld \"XYZ\" existiert nicht."},
        {"no column named", [](Connection& db) { db.execute(QStringLiteral("INSERT INTO [E1] ([XYZ]) VALUES (1)")); },
         ErrorNumber::Database, "The table \"E1\" has no field \"XYZ\".", "Die Tabelle \"E1\" hat kein Feld \"XYZ\"."},
        {"closed connection",
         [](Connection& db) {
             // The text names the database file, so the connection must still know its path after
             // it is closed.
             db.close();
             db.execute(QStringLiteral("DELETE FROM [E1]"));
         },
         ErrorNumber::ObjectClosed, "The connection to the database \"%1\" is closed.",
         "Die Verbindung zur Datenbank \"%1\" ist geschlossen."},
        {"storage failure",
         [](Connection& db) {
             // SQLite now refuses changes on this connection although the file itself stays
             // writable. The table is empty, so the refusal belongs to the statement and not to a
             // row.
             db.execute(QStringLiteral("PRAGMA query_only=1"));
             db.execute(QStringLiteral("DELETE FROM [E1]"));
         },
         ErrorNumber::PermissionDenied, "The database is write-protected.", "Die Datenbank ist schreibgeschützt."},
        {"no current record", [](Connection& db) { RecordSet(db, QStringLiteral("SELECT [KEN] FROM [E1]")).field(0); },
         ErrorNumber::NoCurrentRecord,
         "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a "
         "current record.",
         "Entweder BOF oder EOF ist True, oder der aktuelle Datensatz wurde gelöscht. Der angeforderte Vorgang "
         "benötigt einen aktuellen Datensatz."},
    };
    return cases;
}

// Only 1 means English; other numbers give German.
QLocale localeOf(int language)
{
    return language == 1 ? QLocale(QLocale::English, QLocale::UnitedStates)
                         : QLocale(QLocale::German, QLocale::Germany);
}

// Swaps the two languages under test: 1 becomes 3, and 3 becomes 1.
int otherLanguage(int language)
{
    return language == 1 ? 3 : 1;
}

} // namespace

// Error texts are in the program's language, never in the process locale's: each case runs with the
// locale (and, for the connection's own texts, the program-wide setting too) on the other language.
class TestErrorLanguage : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, failed ones included, so a
    // switched locale or program language does not reach the next row.
    void cleanup()
    {
        QLocale::setDefault(QLocale::c());
        setProgramLanguage(3);
    }

    void connectionRefusals_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("language");
        for (int i = 0; i < int(refusals().size()); ++i) {
            for (int language : {1, 3}) {
                // Ten entries in two languages make twenty rows. A row carries only the index,
                // since an entry with its std::function is no ready-made type for a test column.
                QTest::addRow("%s, %s", refusals().at(i).name, language == 1 ? "English" : "German") << i << language;
            }
        }
    }

    // The connection words what the database refuses in the language it was opened with.
    void connectionRefusals()
    {
        QFETCH(int, index);
        QFETCH(int, language);
        const Refusal& refusal = refusals().at(index);
        SuiteFixture::Options options;
        // Without samples the table E1 is empty. "UNIQUE" needs the ID 1 to be free, and "no
        // current record" needs a record set without rows.
        options.demoSamples = false;
        // Every row gets its own suite, because the actions insert records, close the connection
        // or block writing, which would spoil the next case.
        SuiteFixture suite(options);
        QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
        // Both settings are switched before the project is opened. A connection that picked up
        // either of them while opening would word its errors in the wrong language too.
        QLocale::setDefault(localeOf(otherLanguage(language)));
        setProgramLanguage(otherLanguage(language));
        auto db = suite.openProject(language);
        try {
            refusal.raise(*db);
            QFAIL("no error");
        } catch (const VbError& error) {
            QCOMPARE(error.number(), refusal.number);
            // The path can be filled in only here, as the fixture decides where the database lies.
            // Texts without %1 stay as they are.
            QCOMPARE(error.description(), QString::fromUtf8(language == 1 ? refusal.english : refusal.german)
                                              .replace(QStringLiteral("%1"), suite.projectDatabase()));
        }
    }

    void programLanguageTexts_data()
    {
        QTest::addColumn<int>("language");
        // Holds only the beginning of the text, to which the test appends the path; "damaged" has
        // a %1 instead, because its path stands in the middle.
        QTest::addColumn<QString>("missingFile");
        QTest::addColumn<QString>("typeMismatch");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("damaged");
        QTest::newRow("English") << 1 << "File not found: "
                                 << "Type mismatch"
                                 << "VB-Error: 13\r\nType mismatch"
                                 << "The database %1 is damaged or no database.\r\nno SQLite header";
        QTest::newRow("German") << 3 << "Datei nicht gefunden: "
                                << "Typen unverträglich"
                                << "VB-Error: 13\r\nTypen unverträglich"
                                << "Die Datenbank %1 ist beschädigt oder keine Datenbank.\r\nkein SQLite-Dateikopf";
    }

    // Where no owner knows the language (a whole-file step, a conversion deep down), the language the
    // program chose words the text, whatever the locale is.
    void programLanguageTexts()
    {
        QFETCH(int, language);
        QFETCH(QString, missingFile);
        QFETCH(QString, typeMismatch);
        QFETCH(QString, box);
        QFETCH(QString, damaged);
        QLocale::setDefault(localeOf(otherLanguage(language)));
        // Here the program language is the one expected and only the locale disagrees, since the
        // calls below are given no language.
        setProgramLanguage(language);
        const QString path = QStringLiteral("/nonexistent/PLOVA.mdb");
        try {
            // Asking for the size of a missing file must raise an error, not return 0.
            DatabaseFile::size(path);
            QFAIL("no error");
        } catch (const VbError& error) {
            QCOMPARE(error.number(), int(ErrorNumber::FileNotFound));
            QCOMPARE(error.description(), missingFile + path);
        }
        QTemporaryDir dir;
        const QString text = dir.filePath(QStringLiteral("PLOVA.mdb"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("B1;B2\n");
        // Closing writes out the buffered bytes, so verify() sees a file with content that lacks
        // the SQLite header, not an empty one.
        file.close();
        try {
            DatabaseFile::verify(text);
            QFAIL("no error");
        } catch (const VbError& error) {
            QCOMPARE(error.number(), int(ErrorNumber::Database));
            QCOMPARE(error.description(), damaged.arg(text));
        }
        try {
            // Text that is no number must raise an error instead of counting as 0.
            Variant(QStringLiteral("B1")).toDouble();
            QFAIL("no error");
        } catch (const VbError& error) {
            QCOMPARE(error.number(), int(ErrorNumber::TypeMismatch));
            QCOMPARE(error.description(), typeMismatch);
        }
        // The first check names the language itself. In the second the error is built from its
        // number alone, so its description has to come from the program language; the box puts
        // "VB-Error: 13" and a line break before it.
        QCOMPARE(VbError::standardDescription(ErrorNumber::TypeMismatch, language), typeMismatch);
        QCOMPARE(errorBoxText(ErrorBoxStyle{}, VbError(ErrorNumber::TypeMismatch)), box);
    }
};

QTEST_MAIN(TestErrorLanguage)
#include "tst_errorlanguage.moc"
