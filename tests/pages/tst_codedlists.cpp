// The coded-property lists and the table of test codes: the vocabulary every page and the input form share.

#include "pages/CodedLists.h"
#include "pages/TestCodes.h"

#include <QSet>
#include <QTest>

using namespace plova;

// Holds the fixed vocabulary tables against literal expectations: the coded lists with their
// column, caption, row and entries, and the ordered test codes with their rows and drawing
// heights. A slot whose name ends in _data fills a table, and Qt Test runs the slot of the same
// name once for each of its rows. The tests only read what codedList(), codedText(), testCodes()
// and the lookups return and share no state, so they pass in any order. Positions matter
// throughout, since an entry's place in its list is the code stored for it.
Q_DECLARE_METATYPE(plova::CodedProperty)
Q_DECLARE_METATYPE(plova::Variant)

class TestCodedLists : public QObject
{
    Q_OBJECT

private slots:
    // The size counts the empty first entry, so it is one more than the highest valid code: PRG
    // has size 3 and the codes 0 to 2.
    void listsHaveTheirSizeCaptionAndEmptyFirstEntry_data()
    {
        QTest::addColumn<CodedProperty>("property");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("last");

        QTest::newRow("PRG") << CodedProperty::PRG << "PRG"
                             << "Probengüte" << 2 << 3 << "ungestört";
        QTest::newRow("KOF") << CodedProperty::KOF << "KOF"
                             << "Kornform (für Kiesfraktion)" << 5 << 4 << "länglich";
        QTest::newRow("KAF") << CodedProperty::KAF << "KAF"
                             << "Kantenform (für Kiesfraktion)" << 6 << 7 << "scharfkantig";
        QTest::newRow("RAL") << CodedProperty::RAL << "RAL"
                             << "Farbe (RAL-F2)" << 7 << 22 << "8028 Terrabraun";
        QTest::newRow("RD") << CodedProperty::RD << "RD"
                            << "Relative Dichte (Lagerungsdichte)" << 8 << 6 << "sehr dicht";
        QTest::newRow("BZ") << CodedProperty::BZ << "BZ"
                            << "Bodenzustand (Konsistenz)" << 9 << 12 << "fest";
    }

    void listsHaveTheirSizeCaptionAndEmptyFirstEntry()
    {
        QFETCH(CodedProperty, property);
        QFETCH(QString, column);
        QFETCH(QString, caption);
        QFETCH(int, row);
        QFETCH(int, size);
        QFETCH(QString, last);

        const CodedList& list = codedList(property);
        // Comparing the list's own property shows that the lookup by enumerator lands on the
        // matching list and not on a neighbour.
        QCOMPARE(list.property, property);
        QCOMPARE(list.column, column);
        QCOMPARE(list.caption, caption);
        QCOMPARE(list.row, row);
        QCOMPARE(list.entries.size(), size);
        QVERIFY(list.entries.first().isEmpty());
        QCOMPARE(list.entries.last(), last);
        // Both sides of the upper end: for BZ with size 12, code 11 gives "fest" and code 12 gives
        // an empty text instead of reading past the entries.
        QCOMPARE(codedText(property, size - 1), last);
        QCOMPARE(codedText(property, size), QString());
        // No entry but the first is empty, and none repeats: the combo boxes store positions.
        QCOMPARE(QSet<QString>(list.entries.begin(), list.entries.end()).size(), size);
    }

    void listsComeInReadingOrder()
    {
        QStringList columns;
        for (const CodedList& list : codedLists())
            columns << list.column;
        // Reading order is the order of the table rows: 2, 5, 6, 7, 8 and 9.
        QCOMPARE(columns, QStringList({"PRG", "KOF", "KAF", "RAL", "RD", "BZ"}));
    }

    void colourChartInOrder()
    {
        const QStringList expected = {QString(),          "1002 Sandgelb",  "1004 Goldgelb",    "1011 Braunbeige",
                                      "1014 Elfenbein",   "3009 Oxidrot",   "3011 Braunrot",    "3016 Korallenrot",
                                      "6013 Schilfgrün",  "7003 Moosgrau",  "7006 Beigegrau",   "7013 Braungrau",
                                      "7030 Steingrau",   "7031 Blaugrau",  "7032 Kieselgrau",  "8000 Grünbraun",
                                      "8001 Ockerbraun",  "8003 Lehmbraun", "8004 Kupferbraun", "8011 Nußbraun",
                                      "8023 Orangebraun", "8028 Terrabraun"};
        // The whole list is compared because each position is a stored code. An entry put in the
        // middle would shift those after it, and samples already stored would show another colour:
        // code 21 is "8028 Terrabraun" only while 21 entries stand before it.
        QCOMPARE(codedList(CodedProperty::RAL).entries, expected);
        QCOMPARE(codedList(CodedProperty::BZ).entries,
                 QStringList({QString(), "flüssig", "flüssig-breiig", "breiig", "breiig-weich", "weich", "weich-steif",
                              "steif", "steif-halbfest", "halbfest", "halbfest-fest", "fest"}));
        QCOMPARE(codedList(CodedProperty::KAF).entries,
                 QStringList({QString(), "stark gerundet", "gerundet", "mäßig gerundet", "rundkantig", "kantig",
                              "scharfkantig"}));
        QCOMPARE(codedList(CodedProperty::RD).entries,
                 QStringList({QString(), "sehr locker", "locker", "mitteldicht", "dicht", "sehr dicht"}));
        QCOMPARE(codedList(CodedProperty::KOF).entries, QStringList({QString(), "gedrungen", "flach", "länglich"}));
        QCOMPARE(codedList(CodedProperty::PRG).entries, QStringList({QString(), "gestört", "ungestört"}));
    }

    void storedCodesGiveTheirText_data()
    {
        QTest::addColumn<CodedProperty>("property");
        QTest::addColumn<Variant>("code");
        QTest::addColumn<QString>("text");

        QTest::newRow("RAL 21") << CodedProperty::RAL << Variant(qint16(21)) << "8028 Terrabraun";
        QTest::newRow("RAL 1") << CodedProperty::RAL << Variant(qint16(1)) << "1002 Sandgelb";
        QTest::newRow("BZ 11") << CodedProperty::BZ << Variant(qint16(11)) << "fest";
        // The width of the stored integer makes no difference: a 32-bit 5 reads like a 16-bit one.
        QTest::newRow("BZ as long") << CodedProperty::BZ << Variant(qint32(5)) << "weich";
        // A text that holds a number counts as that number.
        QTest::newRow("PRG as text") << CodedProperty::PRG << Variant("2") << "ungestört";
        // Code 0 hits the empty first entry, so a property set to nothing looks the same as a null
        // or an empty value.
        QTest::newRow("code 0") << CodedProperty::RAL << Variant(qint16(0)) << "";
        QTest::newRow("null") << CodedProperty::KAF << Variant::null() << "";
        QTest::newRow("empty") << CodedProperty::KOF << Variant() << "";
        // The list has 22 entries, codes 0 to 21, so 22 is the first code outside it.
        QTest::newRow("RAL 22 beyond the list") << CodedProperty::RAL << Variant(qint16(22)) << "";
        QTest::newRow("PRG 3 beyond the list") << CodedProperty::PRG << Variant(qint16(3)) << "";
        QTest::newRow("negative") << CodedProperty::BZ << Variant(qint16(-1)) << "";
        QTest::newRow("most negative") << CodedProperty::RD << Variant(qint16(-32768)) << "";
        // 1e12 does not fit a 32-bit integer; the row makes sure that it is not wrapped round into
        // a valid code.
        QTest::newRow("huge") << CodedProperty::RD << Variant(1e12) << "";
        // A fraction is neither cut nor rounded: 2.5 gives neither "locker" (2) nor "mitteldicht"
        // (3).
        QTest::newRow("fraction") << CodedProperty::RD << Variant(2.5) << "";
        QTest::newRow("not a number") << CodedProperty::RD << Variant("dicht") << "";
        // True is not taken for code 1, which would be "sehr locker".
        QTest::newRow("boolean true") << CodedProperty::RD << Variant(true) << "";
    }

    void storedCodesGiveTheirText()
    {
        QFETCH(CodedProperty, property);
        QFETCH(Variant, code);
        QFETCH(QString, text);
        // QString compares a null and an empty string as equal, so the empty expectations accept
        // either.
        QCOMPARE(codedText(property, code), text);
    }

    void testCodesInTheirOrderWithTheirRows()
    {
        struct Expected
        {
            const char* code;
            int row;
            double boxY;
        };
        // The box height follows from the row as 6 * row + 4.5, for SA 66 + 4.5 = 70.5. The rows
        // 22, 25, 27, 30 and 34 are left out because no test code stands there.
        const Expected expected[] = {
            {"SA", 11, 70.5},     {"AR", 12, 76.5},    {"ATT", 13, 82.5},    {"GV", 14, 88.5},     {"GVD", 15, 94.5},
            {"TD", 16, 100.5},    {"WG", 17, 106.5},   {"FD", 18, 112.5},    {"LL", 19, 118.5},    {"PV", 20, 124.5},
            {"RV", 21, 130.5},    {"KSVO", 23, 142.5}, {"KSVM", 24, 148.5},  {"ED", 26, 160.5},    {"RSVEA", 28, 172.5},
            {"RSVMA", 29, 178.5}, {"DAVD", 31, 190.5}, {"DAVCU", 32, 196.5}, {"DAVUU", 33, 202.5}, {"DLVF", 35, 214.5},
            {"DLVK", 36, 220.5},  {"WV", 37, 226.5},
        };
        const auto& codes = testCodes();
        QCOMPARE(int(std::size(expected)), int(codes.size()));
        for (int i = 0; i < TestCodeCount; ++i) {
            const TestCode& test = codes[std::size_t(i)];
            QCOMPARE(test.code, QString::fromLatin1(expected[i].code));
            QCOMPARE(test.row, expected[i].row);
            QCOMPARE(test.checkBoxY(), expected[i].boxY);
            QCOMPARE(test.textY(), 1.0 + 6 * expected[i].row);
            QCOMPARE(test.resultColumn(), "T" + test.code);
            // Index and row lookups have to lead back to the same element. The second comparison
            // is between addresses, so testCodeAtRow() must point into the table itself and not to
            // a copy.
            QCOMPARE(testCodeIndex(test.code), std::optional<int>(i));
            QCOMPARE(testCodeAtRow(test.row), &test);
        }
    }

    void rowsWithoutTestsAndUnknownCodes()
    {
        // Takes rows before the first code at 11, the five gaps between the codes, and rows past
        // the last code at 37.
        for (int row : {-1, 0, 1, 10, 22, 25, 27, 30, 34, 38, 100})
            QVERIFY2(!testCodeAtRow(row), qPrintable(QString::number(row)));
        // The lookup is exact: lower case does not match, nor does "TSA", which is the result
        // column of SA and not a code.
        QCOMPARE(testCodeIndex("sa"), std::nullopt);
        QCOMPARE(testCodeIndex("TSA"), std::nullopt);
        QCOMPARE(testCodeIndex(""), std::nullopt);
    }

    void captionsOfTheInputForm()
    {
        const auto& codes = testCodes();
        const TestCode& att = codes[std::size_t(*testCodeIndex("ATT"))];
        QCOMPARE(att.plannedCaption, "Atterbergsche Zustandsgrenzen");
        QCOMPARE(att.carriedOutCaption, "Att. Zustandsgrenzen");
        QCOMPARE(codes[std::size_t(*testCodeIndex("DAVD"))].plannedCaption, "D - Versuch");
        QCOMPARE(codes[std::size_t(*testCodeIndex("DLVF"))].carriedOutCaption, "fallende Druckhöhe");
        // The further test has no planned caption of its own, which is why the loop below exempts
        // it.
        QCOMPARE(codes[std::size_t(*testCodeIndex("WV"))].plannedCaption, QString());
        for (const TestCode& test : codes) {
            if (test.code != "WV")
                QVERIFY2(!test.plannedCaption.isEmpty(), qPrintable(test.code));
        }
        QCOMPARE(furtherTestDefaultName(), "Weiterer Versuch");
    }
};

// Runs with a QCoreApplication only, so a test added here must not create widgets.
QTEST_GUILESS_MAIN(TestCodedLists)
#include "tst_codedlists.moc"
