// Refreshing a filled grid under a German and an English locale: patterns, elapsed minutes and days from
// date and time columns, the reference rows, and rows that keep their elapsed cell.

#include "GridWindow.h"

#include <QDate>
#include <QLocale>

using namespace plova;
using namespace plova::test;

namespace {

// The text depends on the application-wide default locale, as QLocale() without arguments is a
// copy of it. A test must therefore call QLocale::setDefault before it builds its date texts.
QString dateText(const QDate& date)
{
    return QLocale().toString(date, shortDateFormat());
}

} // namespace

// Each test describes the columns by type, fills some of them with text, runs AKTUALISIEREN once
// and compares whole columns. In the type lists 1 is a running number, 4 a date, 5 a time and 6
// the elapsed value.
class TestRefresh : public QObject
{
    Q_OBJECT

    void addLocales()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
    }

private slots:
    // The default locale outlives a test. Without this reset the tests that set no locale
    // themselves would run under the English one left by the data row before.
    void cleanup() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void patternRewritesCellsAndKeepsEmptyOnes_data() { addLocales(); }
    void patternRewritesCellsAndKeepsEmptyOnes()
    {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        GridWindow w(2);
        w.attach();
        w.flx.setELSTYP(list({1, 0}));
        w.flx.setELFORMAT(list({"#0", "#0"}));
        // Typed with the locale's own separator, 12,6 or 12.6, so that the cell can be read as a
        // number. The pattern "#0" then rounds it to 13, while the empty cell stays empty instead
        // of becoming 0.
        const QString twelveSix = QString("12") + locale.decimalPoint() + "6";
        w.setColumn(1, {twelveSix, "", "7"});
        w.flx.AKTUALISIEREN();
        QCOMPARE(w.column(0), QStringList({"0", "1", "2"}));
        QCOMPARE(w.column(1), QStringList({"13", "", "7"}));
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void elapsedMinutes_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<Variant>("types");
        QTest::addColumn<int>("det");
        QTest::addColumn<QList<QDate>>("dates"); // empty: no date column
        QTest::addColumn<QStringList>("times");  // empty: no time column
        QTest::addColumn<QStringList>("expected");

        const QDate day(2026, 12, 12);
        for (const QLocale& locale :
             {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates)}) {
            const QString name = QLocale::languageToString(locale.language());
            // With EDET -1 each row counts from the row directly before it: 10:30 to 12:00 gives
            // 90, not the 120 since the start.
            QTest::addRow("%s: time column only", qPrintable(name))
                << locale << list({5, 6}) << -1 << QList<QDate>{} << QStringList{"10:00", "10:30", "12:00"}
                << QStringList{"0", "30", "90"};
            // Date and time are taken together: 23:30 to 00:15 on the next day is 45 minutes,
            // where the times alone would run backwards.
            QTest::addRow("%s: across midnight", qPrintable(name))
                << locale << list({4, 5, 6}) << -1 << QList<QDate>{day, day.addDays(1)} << QStringList{"23:30", "00:15"}
                << QStringList{"0", "45"};
            // Without a time column the unit is days: the 12th, 14th and 21st give 2 and 7.
            QTest::addRow("%s: dates only give whole days", qPrintable(name))
                << locale << list({4, 6}) << -1 << QList<QDate>{day, day.addDays(2), day.addDays(9)} << QStringList{}
                << QStringList{"0", "2", "7"};
            // The same times as in the first case, but EDET 0 holds the reference at the first
            // data row, so 12:00 gives 120.
            QTest::addRow("%s: from the first data row", qPrintable(name))
                << locale << list({5, 6}) << 0 << QList<QDate>{} << QStringList{"10:00", "10:30", "12:00"}
                << QStringList{"0", "30", "120"};
        }
    }

    void elapsedMinutes()
    {
        QFETCH(QLocale, locale);
        QFETCH(Variant, types);
        QFETCH(int, det);
        QFETCH(QList<QDate>, dates);
        QFETCH(QStringList, times);
        QFETCH(QStringList, expected);
        // Must come before the dateText calls below, which write the dates in this locale.
        QLocale::setDefault(locale);
        GridWindow w(types.size());
        w.attach();
        w.flx.setELSTYP(types);
        w.flx.setEDET(std::int16_t(det));
        // Counts up over the columns that get filled. As the elapsed type stands last in each
        // list, col ends on its column: 1 for {5, 6}, 2 for {4, 5, 6}.
        int col = 0;
        if (!dates.isEmpty()) {
            QStringList texts;
            for (const QDate& date : dates)
                texts.append(dateText(date));
            w.setColumn(col++, texts);
        }
        if (!times.isEmpty())
            w.setColumn(col++, times);
        w.flx.AKTUALISIEREN();
        QCOMPARE(w.column(col), expected);
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void referenceRowIsTheLastRowOfTheRunBefore_data() { addLocales(); }
    // The second index runs from 1 to 2 and then raises the first, giving the runs 1, 1 and 2, 2.
    // The first run counts from its own first row: 0 and 20. Both rows of the second run count
    // from 10:20, the last row of the first: 10:50 gives 30 and 11:00 gives 40, not 10.
    void referenceRowIsTheLastRowOfTheRunBefore()
    {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        // EDET 0 means the first data row, so the level-1 column the runs are read from stands at column 1.
        GridWindow w(4);
        w.attach();
        w.flx.setELSTYP(list({5, 1, 2, 6}));
        w.flx.setELINDEXMIN(list({1, 1}));
        w.flx.setELINDEXMAX(2);
        w.flx.setEDET(1);
        w.setColumn(0, {"10:00", "10:20", "10:50", "11:00"});
        w.flx.AKTUALISIEREN();
        QCOMPARE(w.column(1), QStringList({"1", "1", "2", "2"}));
        QCOMPARE(w.column(2), QStringList({"1", "2", "1", "2"}));
        QCOMPARE(w.column(3), QStringList({"0", "20", "30", "40"}));
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    void rowsThatCannotBeReadKeepTheirElapsedCell()
    {
        GridWindow w(3);
        w.attach();
        w.flx.setELSTYP(list({4, 5, 6}));
        const QDate day(2026, 12, 12);
        w.setColumn(0, {dateText(day), dateText(day), "", dateText(day)});
        w.setColumn(1, {"08:00", "kaputt", "", "09:00"});
        // The old contents differ from anything the refresh would calculate, so an overwritten
        // cell shows up. A calculated first cell would read 0, not 5.
        w.setColumn(2, {"5", "old", "kept", "x"});
        w.flx.AKTUALISIEREN();
        // A numeric first cell stays; the invalid time and the empty row keep their cells; the last row
        // refers to the empty row before it and keeps its cell too.
        QCOMPARE(w.column(2), QStringList({"5", "old", "kept", "x"}));
        VERIFY_NO_UNEXPECTED_BOX(w);
    }

    // The list has neither a date nor a time type. The first cell has to stay empty, where a
    // calculated column would start with 0.
    void elapsedColumnWithoutDateOrTimeIsSkipped()
    {
        GridWindow w(2);
        w.attach();
        w.flx.setELSTYP(list({0, 6}));
        w.setColumn(1, {"", "3"});
        w.flx.AKTUALISIEREN();
        QCOMPARE(w.column(1), QStringList({"", "3"}));
        VERIFY_NO_UNEXPECTED_BOX(w);
    }
};

QTEST_MAIN(TestRefresh)
#include "tst_refresh.moc"
