// What a single-sample page reads of the active sample: texts, coded properties, parameters, stage lists,
// planned flags and result texts, and how missing rows and unreadable values end up.

#include "PageFixture.h"

#include "data/clsDATEN.h"
#include "pages/CodedLists.h"
#include "pages/SampleData.h"

using namespace plova;
using namespace plova::test;

// Test data columns travel as QVariant, so the type must be known to Qt's meta type system before
// addColumn() and QFETCH() use it. The macro has to stand outside any namespace, hence the
// qualified name.
Q_DECLARE_METATYPE(plova::Variant)

class TestSampleData : public QObject
{
    Q_OBJECT

private:
    // Rebuilt by init() for each test function and each data row, so a sample added in one row is
    // unknown to the next.
    std::unique_ptr<PageFixture> f;

    // Reads the active sample the way the page of that kind does.
    SampleData read(SampleReading reading)
    {
        // Makes a reader bound to one table. The readers live only as long as read() runs, while
        // the SampleData it returns is used afterwards.
        auto table = [&](const char* name) {
            auto data = std::make_unique<clsDATEN>(f->main);
            data->setETABELLE(QString::fromLatin1(name));
            return data;
        };
        auto e1 = table("E1"), e2 = table("E2"), e3 = table("E3"), e4 = table("E4"), e5 = table("E5");
        // For planned tests the E5 place stays null, in the same way as the input page has no E5
        // table. The reading passed along has to agree with that.
        return readSample(
            {e1.get(), e2.get(), e3.get(), e4.get(), reading == SampleReading::Results ? e5.get() : nullptr}, reading);
    }

    void verifyNoUnexpectedBox()
    {
        QVERIFY2(!f->dialogs().unexpected(), qPrintable(f->dialogs().unexpectedDescription()));
    }

private slots:
    void init() { f = std::make_unique<PageFixture>(); }

    void cleanup() { f.reset(); }

    // Pairs a column of E2 with a code and the text expected for it. The pairs 21 and 22 for RAL
    // and 2 and 3 for PRG lie on both sides of a list's end; codes outside a list give an empty
    // text and no box.
    void codedPropertiesBecomeTheirTexts_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<Variant>("code");
        QTest::addColumn<QString>("text");

        QTest::newRow("RAL 21") << "RAL" << Variant(std::int16_t(21)) << "8028 Terrabraun";
        QTest::newRow("BZ 11") << "BZ" << Variant(std::int16_t(11)) << "fest";
        QTest::newRow("PRG 2") << "PRG" << Variant(std::int16_t(2)) << "ungestört";
        QTest::newRow("KAF 3") << "KAF" << Variant(std::int16_t(3)) << "mäßig gerundet";
        QTest::newRow("KOF 3") << "KOF" << Variant(std::int16_t(3)) << "länglich";
        QTest::newRow("RD 5") << "RD" << Variant(std::int16_t(5)) << "sehr dicht";
        QTest::newRow("code 0") << "RAL" << Variant(std::int16_t(0)) << "";
        QTest::newRow("null") << "BZ" << Variant::null() << "";
        QTest::newRow("RAL 22 outside the list") << "RAL" << Variant(std::int16_t(22)) << "";
        QTest::newRow("PRG 3 outside the list") << "PRG" << Variant(std::int16_t(3)) << "";
        QTest::newRow("negative") << "KOF" << Variant(std::int16_t(-2)) << "";
        // The lowest 16-bit value: negating it or subtracting one leaves the 16-bit range, so an
        // index worked out carelessly from the code would go wrong here first.
        QTest::newRow("most negative") << "RD" << Variant(std::int16_t(-32768)) << "";
    }

    void codedPropertiesBecomeTheirTexts()
    {
        QFETCH(QString, column);
        QFETCH(Variant, code);
        QFETCH(QString, text);
        f->addSample(3, "P3", true, {column}, {code});
        // The coded properties come from the description, so both readings must give the same text
        // whether or not results are read.
        for (SampleReading reading : {SampleReading::Planned, SampleReading::Results}) {
            const SampleData s = read(reading);
            // Picks the field that belongs to the column. RD is the fallback, so a data row with a
            // new column name needs its own branch or it is compared with the wrong field.
            const QString shown = column == "RAL"   ? s.RAL
                                  : column == "BZ"  ? s.BZ
                                  : column == "PRG" ? s.PRG
                                  : column == "KAF" ? s.KAF
                                  : column == "KOF" ? s.KOF
                                                    : s.RD;
            QCOMPARE(shown, text);
        }
        verifyNoUnexpectedBox();
    }

    void stageListsArePlacedByTheirNumber_data()
    {
        QTest::addColumn<StageRows>("rows");
        QTest::addColumn<QList<float>>("stages");

        // Without any rows the list still has one stage of 0, so code that takes the first stage
        // finds one.
        QTest::newRow("none") << StageRows{} << QList<float>{0};
        // The stage number is the index and gaps are filled with 0: numbers 3, 0 and 1 give four
        // entries, with the missing stage 2 as 0 between 100 and 300.
        QTest::newRow("0, 1, 3 in any order")
            << StageRows{{3, 300}, {0, 50}, {1, 100}} << QList<float>{50, 100, 0, 300};
        QTest::newRow("one stage") << StageRows{{0, 75.5}} << QList<float>{75.5f};
        QTest::newRow("only stage 2") << StageRows{{2, 20}} << QList<float>{0, 0, 20};
        QTest::newRow("negative number left out") << StageRows{{-1, 9}, {0, 10}} << QList<float>{10};
    }

    void stageListsArePlacedByTheirNumber()
    {
        QFETCH(StageRows, rows);
        QFETCH(QList<float>, stages);
        f->addSample(4, "P4", true, {"BP"}, {Variant("B4")});
        // The same rows go into both tables, so one expected list serves the shear stages from E3
        // and the triaxial stages from E4.
        f->addStages("E3", 4, rows);
        f->addStages("E4", 4, rows);
        // Another sample's stages are not this sample's.
        f->addSample(5, "P5", false);
        // Sample 5 is not the active one. If its rows slipped in, stage 5 would stretch the list
        // to six entries and 999 would stand at both ends.
        f->addStages("E3", 5, {{0, 999}, {5, 999}});
        const SampleData s = read(SampleReading::Results);
        QCOMPARE(s.shearStages, stages);
        QCOMPARE(s.triaxialStages, stages);
        verifyNoUnexpectedBox();
    }

    void furtherTestName()
    {
        f->addSample(6, "P6", true, {"TWV"}, {Variant("")});
        f->insert("E5", 6, {"TWV", "TSA"}, {Variant(""), Variant("UL")});
        SampleData s = read(SampleReading::Results);
        // An empty name in E2 is replaced by a default name, whereas the column of the same name
        // in E5 below is taken as it is.
        QCOMPARE(s.TWV, QString("Weiterer Versuch"));
        // E5.TWV is the further test's result text; empty stays empty.
        QCOMPARE(s.resultTexts[21], QString());
        QCOMPARE(s.resultTexts[0], QString("UL"));

        f->db().execute("UPDATE [E2] SET [TWV]='Kalkgehalt' WHERE [ID]=6");
        s = read(SampleReading::Planned);
        QCOMPARE(s.TWV, QString("Kalkgehalt"));
        verifyNoUnexpectedBox();
    }

    void sampleWithoutDescriptionOrResultsReadsEmpty()
    {
        // Adds the sample alone, without a row in E2, E3, E4 or E5. The reading must fill in empty
        // texts, zeros and the default test name without opening a box.
        f->addSample(9, "P9");
        for (SampleReading reading : {SampleReading::Planned, SampleReading::Results}) {
            const SampleData s = read(reading);
            QCOMPARE(s.ID, 9);
            QCOMPARE(s.KEN, QString("P9"));
            QCOMPARE(s.KOM, QString("Kommentar P9"));
            for (const QString& text : {s.BP, s.PRG, s.GB, s.BA, s.KOF, s.KAF, s.RAL, s.RD, s.BZ})
                QVERIFY(text.isEmpty());
            for (float value : {s.TP, s.SIKO, s.EDD, s.DLVFI, s.DLVKI})
                QCOMPARE(value, 0.0f);
            QCOMPARE(s.TWV, QString("Weiterer Versuch"));
            QCOMPARE(s.shearStages, QList<float>{0});
            for (int i = 0; i < TestCodeCount; ++i) {
                QCOMPARE(s.plannedFlags[std::size_t(i)], std::int16_t(0));
                QVERIFY(s.resultTexts[std::size_t(i)].isEmpty());
            }
        }
        // The pages load it as well.
        SingleSamplePage& page = f->load(SinglePageDescriptor::result());
        QVERIFY(page.isLoaded());
        QCOMPARE(page.sample().TWV, QString("Weiterer Versuch"));
        verifyNoUnexpectedBox();
    }

    void plannedFlagsAndParameters()
    {
        QStringList columns;
        QList<Variant> values;
        const auto& codes = testCodes();
        for (int i = 0; i < TestCodeCount; ++i) {
            columns << codes[std::size_t(i)].code;
            // Repeats the flags 1, 0, 2 along the test codes: index 0 gets 1, index 1 gets 0,
            // index 2 gets 2. The 2 shows that flags are kept as numbers and not reduced to yes or
            // no, and the pattern exposes a shifted index.
            values << Variant(std::int16_t(i % 3 == 0 ? 1 : i % 3 == 1 ? 0 : 2));
        }
        columns << "TP"
                << "SIKO"
                << "EDD"
                << "DLVFI"
                << "DLVKI"
                << "BP"
                << "GB"
                << "BA";
        values << Variant(2.5) << Variant(400.0) << Variant(3.6) << Variant(5.0) << Variant(10.0)
               << Variant("B1 GP 2.0") << Variant("Auelehm") << Variant("U, t, s'");
        f->addSample(2, "B1/2.0", true, columns, values);
        // These results exist during both readings. The planned reading must leave them out, and
        // the flag SA=1 here must not turn up among the planned flags of the result reading.
        f->insert("E5", 2, {"SA", "TSA", "TDLVK"}, {Variant(std::int16_t(1)), Variant("UL, s'"), Variant("2,4E-04")});

        const SampleData planned = read(SampleReading::Planned);
        for (int i = 0; i < TestCodeCount; ++i)
            QCOMPARE(planned.plannedFlags[std::size_t(i)], std::int16_t(i % 3 == 0 ? 1 : i % 3 == 1 ? 0 : 2));
        QCOMPARE(planned.TP, 2.5f);
        QCOMPARE(planned.SIKO, 400.0f);
        QCOMPARE(planned.EDD, 3.6f);
        QCOMPARE(planned.DLVFI, 5.0f);
        QCOMPARE(planned.DLVKI, 10.0f);
        QCOMPARE(planned.BP, QString("B1 GP 2.0"));
        QCOMPARE(planned.GB, QString("Auelehm"));
        QCOMPARE(planned.BA, QString("U, t, s'"));
        QVERIFY(planned.resultTexts[0].isEmpty());

        const SampleData results = read(SampleReading::Results);
        QCOMPARE(results.SIKO, 400.0f);
        QCOMPARE(results.DLVKI, 10.0f);
        QCOMPARE(results.resultTexts[0], QString("UL, s'"));
        // Result texts are stored by the position of the test code, not by their order in the row:
        // TDLVK is the third column inserted but lands at index 20.
        QCOMPARE(results.resultTexts[20], QString("2,4E-04"));
        // The description does hold flags of 1 and 2, so zeros here mean that this reading skips
        // them, not that there was nothing to read.
        for (std::int16_t flag : results.plannedFlags)
            QCOMPARE(flag, std::int16_t(0));
        verifyNoUnexpectedBox();
    }

    void textInANumericColumnGivesOneBoxAndTheLoadGoesOn()
    {
        // A description table from an older file: TP without a column type, holding a text.
        RecordSet schema = f->db().openRecordSet("SELECT [sql] FROM sqlite_master WHERE [name]='E2'");
        QString create = schema.field(0).toString();
        // An open query would keep SQLite from dropping a table on the same connection, so the
        // record set is closed before the DROP below.
        schema.close();
        create.replace(QRegularExpression("\\[TP\\] REAL CONSTRAINT E2_TP_single CHECK \\([^)]*\\)"), "[TP]");
        // STRICT has to go together with the type of TP, since a strict table demands a type for
        // each column and would refuse the text in any case.
        create.replace(QRegularExpression("\\)\\s*STRICT\\s*$"), ")");
        // Dropping the table loses its rows, so the sample is added only after the table has been
        // created again.
        f->db().execute("DROP TABLE [E2]");
        f->db().execute(create);
        f->addSample(11, "P11", true, {"BP", "TP", "SIKO", "RAL"},
                     {Variant("B11"), Variant("viel"), Variant(250.0), Variant(std::int16_t(1))});

        f->dialogs().queueMessage(MsgResult::Ok);
        SingleSamplePage& page = f->load(SinglePageDescriptor::result());
        QCOMPARE(f->dialogs().messages().size(), 1);
        QCOMPARE(f->dialogs().lastMessage().title, QString("Datenfehler"));
        QCOMPARE(f->dialogs().lastMessage().text,
                 QString("Wert viel kann nicht aus der Spalte TP der Tabelle E2 eingelesen werden!"));
        QVERIFY(page.isLoaded());
        // The unreadable value becomes 0, and the columns read with it keep theirs: SIKO is 250
        // and RAL code 1 gives the first colour of its list.
        QCOMPARE(page.sample().TP, 0.0f);
        QCOMPARE(page.sample().SIKO, 250.0f);
        QCOMPARE(page.sample().RAL, QString("1002 Sandgelb"));
        // The load ran to its end after the box was answered and did not stop at the column that
        // failed.
        QCOMPARE(f->main.progress().value(), 100);
        verifyNoUnexpectedBox();
    }
};

QTEST_MAIN(TestSampleData)
#include "tst_sampledata.moc"
