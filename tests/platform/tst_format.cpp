/*
 * Pins down how a value and a format pattern become text, and how stored colour numbers convert to
 * QColor and back. numbers() sends doubles through both overloads of NumberFormat::format, while
 * variants() adds empty values, texts, singles, booleans and dates. The separators come from the
 * default QLocale and not from an argument, so the locale has to be set before each call. The
 * colour tests do not depend on it, but the system colour needs the palette of a running GUI
 * application.
 */
#include "platform/Colors.h"
#include "platform/NumberFormat.h"

#include <QtTest>

using namespace plova;

// Lets Variant serve as a column type for addColumn and QFETCH. The macro has to stand outside any
// namespace and before the first use of the type in a test table.
Q_DECLARE_METATYPE(plova::Variant)

// Format patterns write numbers, dates and times with the locale's decimal separator and round halves away
// from zero on the decimal value.
class TestFormat : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row. variants() relies on it, since its texts
    // "2,5" and "12,345" are numbers only with a decimal comma, and numbers() changes the default
    // for its English rows.
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void numbers_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");

        // Tells this rounding from rounding to the even digit, which would give 2.
        QTest::newRow("0: 2.5 away from zero") << "de" << 2.5 << "0"
                                               << "3";
        QTest::newRow("0: 3.5 away from zero") << "de" << 3.5 << "0"
                                               << "4";
        QTest::newRow("0: 12.5") << "de" << 12.5 << "0"
                                 << "13";
        QTest::newRow("0: -2.5") << "de" << -2.5 << "0"
                                 << "-3";
        QTest::newRow("0: 0.5") << "de" << 0.5 << "0"
                                << "1";
        QTest::newRow("0: 1.5") << "de" << 1.5 << "0"
                                << "2";
        // The sign is taken from the value before rounding, so a result of zero can still carry a
        // minus.
        QTest::newRow("0: -0.4 keeps its sign") << "de" << -0.4 << "0"
                                                << "-0";
        QTest::newRow("0: 0") << "de" << 0.0 << "0"
                              << "0";
        QTest::newRow("0: 12345.6") << "de" << 12345.6 << "0"
                                    << "12346";
        QTest::newRow("0.0: 12.25") << "de" << 12.25 << "0.0"
                                    << "12,3";
        QTest::newRow("0.0: -3.25") << "de" << -3.25 << "0.0"
                                    << "-3,3";
        QTest::newRow("0.0: 0.05") << "de" << 0.05 << "0.0"
                                   << "0,1";
        QTest::newRow("0.0: 12.35") << "de" << 12.35 << "0.0"
                                    << "12,4";
        QTest::newRow("0.0: 0.04") << "de" << 0.04 << "0.0"
                                   << "0,0";
        // As a double, 2.675 lies slightly below the half, at about 2.67499999999999982. Rounding
        // that binary value would give 2,67; rounding the decimal digits 2.675 gives 2,68. The row
        // with 1.005 has the same trap.
        QTest::newRow("0.00: 2.675") << "de" << 2.675 << "0.00"
                                     << "2,68";
        QTest::newRow("0.00: 2.665") << "de" << 2.665 << "0.00"
                                     << "2,67";
        QTest::newRow("0.00: 1.005") << "de" << 1.005 << "0.00"
                                     << "1,01";
        // Rounding must happen in one step: going to three places first would give 2.675 and then
        // 2,68.
        QTest::newRow("0.00: 2.674999") << "de" << 2.674999 << "0.00"
                                        << "2,67";
        QTest::newRow("0.00: 1") << "de" << 1.0 << "0.00"
                                 << "1,00";
        QTest::newRow("0.00: -1.5") << "de" << -1.5 << "0.00"
                                    << "-1,50";
        QTest::newRow("0.00: -0.001") << "de" << -0.001 << "0.00"
                                      << "-0,00";
        QTest::newRow("0.00 en") << "en" << 2.675 << "0.00"
                                 << "2.68";
        QTest::newRow("0.0 en") << "en" << 0.25 << "0.0"
                                << "0.3";
        QTest::newRow("0.0 en -3.25") << "en" << -3.25 << "0.0"
                                      << "-3.3";
        QTest::newRow("#0: 0") << "de" << 0.0 << "#0"
                               << "0";
        QTest::newRow("#0: 7.5") << "de" << 7.5 << "#0"
                                 << "8";
        QTest::newRow("#0: 123") << "de" << 123.0 << "#0"
                                 << "123";
        QTest::newRow("#0: -12.5") << "de" << -12.5 << "#0"
                                   << "-13";
        QTest::newRow("#0: 50.7") << "de" << 50.7 << "#0"
                                  << "51";
        QTest::newRow("####0: 5") << "de" << 5.0 << "####0"
                                  << "5";
        // More digits than places in the pattern are written in full; nothing is cut off on the
        // left.
        QTest::newRow("####0: 100000") << "de" << 100000.0 << "####0"
                                       << "100000";
        QTest::newRow("####0: 0.4") << "de" << 0.4 << "####0"
                                    << "0";
        // A # shows a digit only where the number has one, so zero leaves nothing. The separator
        // is written all the same, as in "10," and ",5" below.
        QTest::newRow("#: 0") << "de" << 0.0 << "#"
                              << "";
        QTest::newRow("#.##: 10") << "de" << 10.0 << "#.##"
                                  << "10,";
        QTest::newRow("#.##: 0.5") << "de" << 0.5 << "#.##"
                                   << ",5";
        QTest::newRow("0.#: 0.25") << "de" << 0.25 << "0.#"
                                   << "0,3";
        QTest::newRow("00: 7") << "de" << 7.0 << "00"
                               << "07";
        // The pattern keeps its own notation, a comma for groups and a point for decimals,
        // whatever the locale is. Only the output changes: 1.234.567 in German, 1,234,567 in
        // English.
        QTest::newRow("#,##0: 1234567") << "de" << 1234567.0 << "#,##0"
                                        << "1.234.567";
        QTest::newRow("#,##0 en") << "en" << 1234567.0 << "#,##0"
                                  << "1,234,567";
        // Quoted text is copied without its quotes, and its letters do not count as part of a date
        // pattern.
        QTest::newRow("0 \"mm\"") << "de" << 12.0 << "0 \"mm\""
                                  << "12 mm";
        // The percent sign multiplies by 100 before rounding: 0.125 becomes 12,5%.
        QTest::newRow("0 %") << "de" << 0.125 << "0.0%"
                             << "12,5%";
        QTest::newRow("general") << "de" << 12.5 << ""
                                 << "12,5";
        // Without a pattern the value is written with up to 15 significant digits.
        QTest::newRow("general en") << "en" << 1.0 / 3.0 << ""
                                    << "0.333333333333333";
    }

    void numbers()
    {
        QFETCH(QString, language);
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QLocale::setDefault(language == "de" ? QLocale(QLocale::German, QLocale::Germany)
                                             : QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(NumberFormat::format(value, pattern), expected);
        // The Variant overload must give the same text as the one for double.
        QCOMPARE(NumberFormat::format(Variant(value), pattern), expected);
    }

    void variants_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        // Empty and null values give no text at all, not "0,00", so a missing value stays distinct
        // from a zero.
        QTest::newRow("empty") << Variant() << "0.00"
                               << "";
        QTest::newRow("null") << Variant::null() << "0.00"
                              << "";
        QTest::newRow("single 0.1") << Variant(0.1f) << "0.00"
                                    << "0,10";
        // A single rounds on the digits it shows, not on its widened binary value 2.67499995.
        QTest::newRow("single 2.675") << Variant(2.675f) << "0.00"
                                      << "2,68";
        QTest::newRow("single 12.5") << Variant(12.5f) << "#0"
                                     << "13";
        QTest::newRow("text 2,5") << Variant("2,5") << "0"
                                  << "3";
        QTest::newRow("integer") << Variant(std::int16_t(42)) << "#0"
                                 << "42";
        // The comma is read as the decimal separator of the German locale: 12.345 rounds to 12,35.
        // Read as a group separator it would give 12345,00.
        QTest::newRow("number text") << Variant("12,345") << "0.00"
                                     << "12,35";
        // Text that is no number passes through unchanged and raises no error.
        QTest::newRow("other text") << Variant("n. b.") << "0.00"
                                    << "n. b.";
        QTest::newRow("text general") << Variant("Ton") << ""
                                      << "Ton";
        // True has the number -1, as in Visual Basic.
        QTest::newRow("True") << Variant(true) << "0"
                              << "-1";
        // Seconds the pattern does not show are dropped, not rounded: 9:05:30 stays 09:05.
        QTest::newRow("time") << Variant(QDateTime(QDate(2003, 2, 1), QTime(9, 5, 30))) << "hh:mm"
                              << "09:05";
        // A number counts as a fraction of a day here: 0.75 of 24 hours is 18:00.
        QTest::newRow("time from day fraction") << Variant(0.75) << "hh:mm"
                                                << "18:00";
        QTest::newRow("time from text") << Variant("14:30") << "hh:mm"
                                        << "14:30";
        QTest::newRow("date") << Variant(QDateTime(QDate(2003, 2, 1), QTime(9, 5))) << "dd.mm.yyyy"
                              << "01.02.2003";
        // m after the day is the month, while nn is the minute. Single letters write no leading
        // zero, so the hour is 9 but the minute is 05.
        QTest::newRow("date and time") << Variant(QDateTime(QDate(2003, 2, 1), QTime(9, 5, 7))) << "d.m.yy h:nn:ss"
                                       << "1.2.03 9:05:07";
    }

    void variants()
    {
        QFETCH(Variant, value);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(NumberFormat::format(value, pattern), expected);
    }

    void patternKinds()
    {
        QVERIFY(NumberFormat::isDateTimePattern("hh:mm"));
        QVERIFY(NumberFormat::isDateTimePattern("dd.mm.yyyy"));
        QVERIFY(!NumberFormat::isDateTimePattern("0.00"));
        // The letters mm alone would suggest a date or time, but the digit place 0 makes this a
        // number pattern with a unit behind it.
        QVERIFY(!NumberFormat::isDateTimePattern("0 mm"));
        QVERIFY(!NumberFormat::isDateTimePattern(""));
    }

    void standardColors_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QColor>("color");
        QTest::newRow("0 black") << 0 << 0x000000 << QColor(0, 0, 0);
        // The stored number holds red in its lowest byte and blue in its third, the reverse of the
        // usual RRGGBB: 0x800000 is blue 128, and 0x000080 is red 128.
        QTest::newRow("1 blue") << 1 << 0x800000 << QColor(0, 0, 128);
        QTest::newRow("4 red") << 4 << 0x000080 << QColor(128, 0, 0);
        QTest::newRow("7 white") << 7 << 0xC0C0C0 << QColor(192, 192, 192);
        QTest::newRow("9 light blue") << 9 << 0xFF0000 << QColor(0, 0, 255);
        QTest::newRow("12 light red") << 12 << 0x0000FF << QColor(255, 0, 0);
        QTest::newRow("14 light yellow") << 14 << 0x00FFFF << QColor(255, 255, 0);
        QTest::newRow("15 bright white") << 15 << 0xFFFFFF << QColor(255, 255, 255);
    }

    void standardColors()
    {
        QFETCH(int, index);
        QFETCH(int, stored);
        QFETCH(QColor, color);
        QCOMPARE(Colors::QBColor(index), stored);
        QCOMPARE(Colors::toQColor(stored), color);
        // The way back must restore the same number, so a colour can be read and stored again
        // without changing.
        QCOMPARE(Colors::fromQColor(color), stored);
    }

    void colorValues()
    {
        // Red 0x12 fills the lowest byte, green 0x34 the next and blue 0x56 the third, which makes
        // 0x563412.
        QCOMPARE(Colors::RGB(0x12, 0x34, 0x56), 0x563412);
        // Valid indexes run from 0 to 15; the two values just outside must raise an error.
        QVERIFY_THROWS_EXCEPTION(VbError, Colors::QBColor(16));
        QVERIFY_THROWS_EXCEPTION(VbError, Colors::QBColor(-1));
        // 0x8000000F: the button face of the palette.
        const qint32 buttonFace = qint32(0x8000000Fu);
        QVERIFY(Colors::isSystemColor(buttonFace));
        // Compared with the current palette instead of fixed components, because the button colour
        // depends on the platform and its theme.
        QCOMPARE(Colors::toQColor(buttonFace), QGuiApplication::palette().color(QPalette::Button));
    }
};

QTEST_MAIN(TestFormat)
#include "tst_format.moc"
