/*
 * Pins down how Variant converts between numbers, texts, dates, booleans, arrays and database
 * values, and which error number a refused conversion throws. The table tests list their cases in
 * a _data function; Qt Test then runs the function of the same name once per row, which fetches
 * the columns, sets the locale if the row names one, and compares. Refusals go through errorOf, so
 * a throw becomes a plain number that fits in a table column. The default QLocale is process-wide
 * state shared by the tests: init() sets it to German, and a test that needs English changes it
 * for itself.
 */
#include "platform/Variant.h"

#include <QtTest>

#include <functional>

using namespace plova;

// Makes Variant a metatype for the addColumn<Variant> tables and QFETCH. It stands at global scope
// because the macro specializes a Qt template.
Q_DECLARE_METATYPE(plova::Variant)

namespace {

// The error number a conversion throws, 0 when it succeeds.
int errorOf(const std::function<void()>& conversion)
{
    try {
        // Only the throw matters here: the lambdas drop the converted value, so a test that also
        // checks the result has to convert again. An exception of another type than VbError is not
        // caught and leaves the helper.
        conversion();
    } catch (const VbError& error) {
        return error.number();
    }
    return 0;
}

} // namespace

// The variant value converts as the classic runtime does, with texts in the user's locale.
class TestVariant : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and before each row of a table, so a test that
    // switches to English need not switch back.
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void roundingHalfToEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected");
        // Exact ties go to the even neighbour: 0.5 lies between 0 and 1 and gives 0, 1.5 lies
        // between 1 and 2 and gives 2. Negative ties mirror this, -2.5 giving -2.
        QTest::newRow("0.5") << 0.5 << 0;
        QTest::newRow("1.5") << 1.5 << 2;
        QTest::newRow("2.5") << 2.5 << 2;
        QTest::newRow("3.5") << 3.5 << 4;
        QTest::newRow("-1.5") << -1.5 << -2;
        QTest::newRow("-2.5") << -2.5 << -2;
        // Just off the tie the nearer number wins, even or not: 2.5000001 gives 3, 2.4999999 gives
        // 2.
        QTest::newRow("2.5000001") << 2.5000001 << 3;
        QTest::newRow("2.4999999") << 2.4999999 << 2;
        // The value is above the 16-bit maximum 32767 before rounding but not after it, so the
        // range must be judged on the rounded number.
        QTest::newRow("32767.4") << 32767.4 << 32767;
    }

    void roundingHalfToEven()
    {
        QFETCH(double, value);
        QFETCH(int, expected);
        // The two integer conversions and the free function must agree, so a change to the
        // rounding in one place shows up here.
        QCOMPARE(int(Variant(value).toInteger()), expected);
        QCOMPARE(int(Variant(value).toLong()), expected);
        QCOMPARE(roundHalfEven(value), double(expected));
    }

    void roundingToDecimals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("expected");
        // The tie is taken at the last kept decimal: 0.125 at two decimals is 12.5 hundredths, and
        // 12 is even, hence 0.12; 0.135 is 13.5 hundredths and goes to 14.
        QTest::newRow("0.125 -> 0.12") << 0.125 << 2 << 0.12;
        QTest::newRow("0.135 -> 0.14") << 0.135 << 2 << 0.14;
        // The double nearest to 2.675 lies slightly below it, so rounding the exact binary value
        // would give 2.67. The expected 2.68 needs the number treated as its decimal reading,
        // 267.5 hundredths, which goes to the even 268.
        QTest::newRow("2.675 -> 2.68") << 2.675 << 2 << 2.68;
        QTest::newRow("2.665 -> 2.66") << 2.665 << 2 << 2.66;
        QTest::newRow("-0.25 -> -0.2") << -0.25 << 1 << -0.2;
        QTest::newRow("0.04 -> 0.0") << 0.04 << 1 << 0.0;
        // 0.05 at one decimal is half a tenth, a tie that goes to the even 0; 0.051 is past the
        // tie and goes up to 0.1.
        QTest::newRow("0.05 -> 0.0") << 0.05 << 1 << 0.0;
        QTest::newRow("0.051 -> 0.1") << 0.051 << 1 << 0.1;
        QTest::newRow("1234.5678 -> 1234.568") << 1234.5678 << 3 << 1234.568;
        QTest::newRow("0.0004 at 2") << 0.0004 << 2 << 0.0;
    }

    void roundingToDecimals()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, expected);
        // QCOMPARE allows doubles a small relative difference, but where 0.0 is expected that
        // tolerance shrinks to nothing and the result must be exactly zero.
        QCOMPARE(roundHalfEven(value, decimals), expected);
    }

    void conversions_data()
    {
        // Each result column is paired with an error column, where 0 means the conversion
        // succeeds. Where the error is not 0, the result beside it is a placeholder that
        // conversions() does not look at.
        QTest::addColumn<Variant>("value");
        QTest::addColumn<int>("integer"); // expected 16-bit result, or error
        QTest::addColumn<int>("integerError");
        QTest::addColumn<double>("number");
        QTest::addColumn<int>("numberError");
        QTest::addColumn<bool>("boolean");
        QTest::addColumn<int>("booleanError");

        // An empty variant converts to 0 and False, whereas Null is refused by all three
        // conversions with 94, and an empty text further down with 13.
        QTest::newRow("empty") << Variant() << 0 << 0 << 0.0 << 0 << false << 0;
        QTest::newRow("null") << Variant::null() << 0 << 94 << 0.0 << 94 << false << 94;
        // True counts as -1, not 1, both as an integer and as a double; the text "True" below
        // gives the same.
        QTest::newRow("True") << Variant(true) << -1 << 0 << -1.0 << 0 << true << 0;
        QTest::newRow("False") << Variant(false) << 0 << 0 << 0.0 << 0 << false << 0;
        // 40000 does not fit 16 bits, so only the integer conversion fails, with 6; the double and
        // boolean ones still succeed. The outcome is the same whether the number is stored as a
        // long or a double.
        QTest::newRow("long 40000") << Variant(std::int32_t(40000)) << 0 << 6 << 40000.0 << 0 << true << 0;
        QTest::newRow("double 40000") << Variant(40000.0) << 0 << 6 << 40000.0 << 0 << true << 0;
        // Limits are tested after rounding: -32768.4 becomes -32768 and fits, while 32767.5 is a
        // tie that goes to the even 32768 and overflows.
        QTest::newRow("double -32768.4") << Variant(-32768.4) << -32768 << 0 << -32768.4 << 0 << true << 0;
        QTest::newRow("double 32767.5") << Variant(32767.5) << 0 << 6 << 32767.5 << 0 << true << 0;
        // Numbers read from text follow the same tie rule: "12,5" gives 12 and "13,5" gives 14.
        QTest::newRow("text 12,5") << Variant("12,5") << 12 << 0 << 12.5 << 0 << true << 0;
        QTest::newRow("text 13,5") << Variant("13,5") << 14 << 0 << 13.5 << 0 << true << 0;
        QTest::newRow("text  7 ") << Variant(" 7 ") << 7 << 0 << 7.0 << 0 << true << 0;
        QTest::newRow("text 0") << Variant("0") << 0 << 0 << 0.0 << 0 << false << 0;
        // Under the German locale both the English "True" and the German "Falsch" are read as
        // booleans.
        QTest::newRow("text True") << Variant("True") << -1 << 0 << -1.0 << 0 << true << 0;
        QTest::newRow("text Falsch") << Variant("Falsch") << 0 << 0 << 0.0 << 0 << false << 0;
        QTest::newRow("text abc") << Variant("abc") << 0 << 13 << 0.0 << 13 << false << 13;
        QTest::newRow("empty text") << Variant("") << 0 << 13 << 0.0 << 13 << false << 13;
        QTest::newRow("text 1E3") << Variant("1E3") << 1000 << 0 << 1000.0 << 0 << true << 0;
        QTest::newRow("array") << Variant::array(2) << 0 << 13 << 0.0 << 13 << false << 13;
    }

    void conversions()
    {
        QFETCH(Variant, value);
        QFETCH(int, integer);
        QFETCH(int, integerError);
        QFETCH(double, number);
        QFETCH(int, numberError);
        QFETCH(bool, boolean);
        QFETCH(int, booleanError);

        // The error is compared first and the value fetched only if none is expected; otherwise
        // the second call would throw out of the test function.
        QCOMPARE(errorOf([&] { value.toInteger(); }), integerError);
        if (!integerError)
            QCOMPARE(int(value.toInteger()), integer);
        QCOMPARE(errorOf([&] { value.toDouble(); }), numberError);
        if (!numberError)
            QCOMPARE(value.toDouble(), number);
        QCOMPARE(errorOf([&] { value.toBool(); }), booleanError);
        if (!booleanError)
            QCOMPARE(value.toBool(), boolean);
    }

    void singleFromGermanText()
    {
        QCOMPARE(Variant("12,5").toSingle(), 12.5f);
        // Thousands separators of the locale are read as such.
        QCOMPARE(Variant("1.234,5").toDouble(), 1234.5);
        // A plain point still means a decimal point where the locale cannot read the text otherwise.
        QCOMPARE(Variant("0.25").toSingle(), 0.25f);
        // From here on the same kind of text is read with the roles of point and comma swapped,
        // which shows that the conversion follows the current default locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(Variant("12.5").toSingle(), 12.5f);
        QCOMPARE(Variant("1,234.5").toDouble(), 1234.5);
    }

    // One rule for every number typed or pasted: the other separator than the locale's decimal one is a
    // thousands separator where the digits group by threes, a decimal separator where they cannot, and
    // a text that reads both ways is refused. NaN marks a refused text.
    void numberReading_data()
    {
        // NaN can mark a refusal because no row expects it as a result: the text "nan" is itself
        // refused further down.
        const double refused = std::nan("");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("de 12,5") << "de"
                                 << "12,5" << 12.5;
        QTest::newRow("de 7") << "de"
                              << " 7 " << 7.0;
        QTest::newRow("de -3,25") << "de"
                                  << "-3,25" << -3.25;
        QTest::newRow("de 1E3") << "de"
                                << "1E3" << 1000.0;
        // One digit after the point cannot be a group of three, so the point is decimal. In
        // "0.125" three digits follow, but a number does not begin with a thousands group of 0, so
        // it is decimal too.
        QTest::newRow("de 12.5 decimal") << "de"
                                         << "12.5" << 12.5;
        QTest::newRow("de 0.125 decimal") << "de"
                                          << "0.125" << 0.125;
        QTest::newRow("de -0.5 decimal") << "de"
                                         << "-0.5" << -0.5;
        // "1.250" could be 1250 or 1.25, and guessing wrong would change the value a thousandfold
        // without notice, so it is refused. The sign in "-100.000" makes no difference to that.
        QTest::newRow("de 1.250 both ways") << "de"
                                            << "1.250" << refused;
        QTest::newRow("de 12.125 both ways") << "de"
                                             << "12.125" << refused;
        QTest::newRow("de -100.000 both ways") << "de"
                                               << "-100.000" << refused;
        // A decimal comma later in the text, or a second point, settles the question: the points
        // can then only separate thousands, giving 1250.5 and 1250000.
        QTest::newRow("de 1.250,5 grouping") << "de"
                                             << "1.250,5" << 1250.5;
        QTest::newRow("de 1.250.000 grouping") << "de"
                                               << "1.250.000" << 1250000.0;
        // The comma makes the point a thousands separator, but only two digits stand between them,
        // so no reading is left. "1,2,3" fails because the locale's decimal sign occurs more than
        // once.
        QTest::newRow("de 1.25,5") << "de"
                                   << "1.25,5" << refused;
        QTest::newRow("de 1,2,3") << "de"
                                  << "1,2,3" << refused;
        QTest::newRow("de 12a") << "de"
                                << "12a" << refused;
        // The English rows mirror the German ones with point and comma exchanged, so the rule must
        // not be tied to one particular character.
        QTest::newRow("en 12.5") << "en"
                                 << "12.5" << 12.5;
        QTest::newRow("en 12,5 decimal") << "en"
                                         << "12,5" << 12.5;
        QTest::newRow("en 0,125 decimal") << "en"
                                          << "0,125" << 0.125;
        QTest::newRow("en 1,250 both ways") << "en"
                                            << "1,250" << refused;
        QTest::newRow("en 12,125 both ways") << "en"
                                             << "12,125" << refused;
        QTest::newRow("en 1,250.5 grouping") << "en"
                                             << "1,250.5" << 1250.5;
        QTest::newRow("en 1,250,000 grouping") << "en"
                                               << "1,250,000" << 1250000.0;
        QTest::newRow("en 12,5,0") << "en"
                                   << "12,5,0" << refused;
        // Names of non-finite values, and 1E400, which exceeds the range of a double, are refused
        // in both languages, so text cannot bring an infinity or NaN into a calculation. Qt Test
        // copies the row name, so the temporary behind qPrintable need not outlive the statement.
        for (const char* language : {"de", "en"}) {
            for (const char* text : {"nan", "NaN", "inf", "-inf", "Infinity", "1E400"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(language, text))) << language << text << refused;
        }
    }

    void numberReading()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(double, expected);
        QLocale::setDefault(language == "de" ? QLocale(QLocale::German, QLocale::Germany)
                                             : QLocale(QLocale::English, QLocale::UnitedStates));
        if (std::isnan(expected)) {
            QVERIFY(!Variant::isNumericText(text));
            QCOMPARE(errorOf([&] { Variant(text).toDouble(); }), 13);
        } else {
            QVERIFY(Variant::isNumericText(text));
            QCOMPARE(Variant(text).toDouble(), expected);
        }
    }

    void singleOverflow()
    {
        // 1e39 is beyond the largest float, about 3.4e38, and 3e9 beyond the largest 32-bit
        // integer; both give 6. The limit 2147483647 itself must still convert.
        QCOMPARE(errorOf([] { Variant(1e39).toSingle(); }), 6);
        QCOMPARE(errorOf([] { Variant(3e9).toLong(); }), 6);
        QCOMPARE(Variant(2147483647.0).toLong(), 2147483647);
    }

    void toText_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("de empty") << "de" << Variant() << "";
        // Booleans are written as words of the locale's language, so the text of True is not the
        // same on every system.
        QTest::newRow("de True") << "de" << Variant(true) << "Wahr";
        QTest::newRow("de False") << "de" << Variant(false) << "Falsch";
        QTest::newRow("en True") << "en" << Variant(true) << "True";
        QTest::newRow("en False") << "en" << Variant(false) << "False";
        QTest::newRow("de integer") << "de" << Variant(std::int16_t(-12)) << "-12";
        QTest::newRow("de long") << "de" << Variant(std::int32_t(123456)) << "123456";
        QTest::newRow("de 12.5") << "de" << Variant(12.5) << "12,5";
        QTest::newRow("en 12.5") << "en" << Variant(12.5) << "12.5";
        // A single is written with at most 7 significant digits and a double with 15. Printed as a
        // double, 0.1f would show the digits of its binary error, 0.100000001490116.
        QTest::newRow("de single 0.1") << "de" << Variant(0.1f) << "0,1";
        QTest::newRow("de single 1/3") << "de" << Variant(1.0f / 3.0f) << "0,3333333";
        QTest::newRow("de double 1/3") << "de" << Variant(1.0 / 3.0) << "0,333333333333333";
        // The sum is really 0.30000000000000004; cut to 15 digits the trailing error disappears.
        QTest::newRow("de double 0.1+0.2") << "de" << Variant(0.1 + 0.2) << "0,3";
        // The exponent carries a sign and at least two digits, as in "1,5E-07", and its decimal
        // sign follows the locale. 0.0001 is still written without an exponent.
        QTest::newRow("de 1E+20") << "de" << Variant(1e20) << "1E+20";
        QTest::newRow("de 1.5E-07") << "de" << Variant(1.5e-7) << "1,5E-07";
        QTest::newRow("de 0.0001") << "de" << Variant(0.0001) << "0,0001";
        QTest::newRow("de 100") << "de" << Variant(100.0) << "100";
        // The sign of a negative zero must not reach the text.
        QTest::newRow("de -0") << "de" << Variant(-0.0) << "0";
        QTest::newRow("de text") << "de" << Variant("Ton, schluffig") << "Ton, schluffig";
        // A time of midnight is left out of the text; any other time is written with its seconds.
        QTest::newRow("de date") << "de" << Variant(QDateTime(QDate(2003, 2, 1), QTime(0, 0))) << "01.02.2003";
        QTest::newRow("de date time") << "de" << Variant(QDateTime(QDate(2003, 2, 1), QTime(14, 5, 9)))
                                      << "01.02.2003 14:05:09";
    }

    void toText()
    {
        QFETCH(QString, language);
        QFETCH(Variant, value);
        QFETCH(QString, expected);
        QLocale::setDefault(language == "de" ? QLocale(QLocale::German, QLocale::Germany)
                                             : QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(value.toString(), expected);
        // Both texts agree for all these values; they part for Null, which nullText() covers.
        QCOMPARE(value.toMessageText(), expected);
    }

    void numericTest_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Variant>("value");
        QTest::addColumn<bool>("numeric");
        QTest::newRow("de 12,5") << "de" << Variant("12,5") << true;
        QTest::newRow("de  -3 ") << "de" << Variant(" -3 ") << true;
        QTest::newRow("de 1.234,5") << "de" << Variant("1.234,5") << true;
        QTest::newRow("de 1E-3") << "de" << Variant("1E-3") << true;
        QTest::newRow("de 12a") << "de" << Variant("12a") << false;
        // A blank text is not numeric, but the empty variant below is, in line with its conversion
        // to 0.
        QTest::newRow("de empty text") << "de" << Variant("") << false;
        QTest::newRow("de blank text") << "de" << Variant("  ") << false;
        QTest::newRow("de 1,2,3") << "de" << Variant("1,2,3") << false;
        QTest::newRow("en 12.5") << "en" << Variant("12.5") << true;
        QTest::newRow("en 12,5,0") << "en" << Variant("12,5,0") << false;
        QTest::newRow("number") << "de" << Variant(2.5) << true;
        QTest::newRow("empty") << "de" << Variant() << true;
        QTest::newRow("null") << "de" << Variant::null() << false;
        QTest::newRow("date") << "de" << Variant(QDateTime(QDate(2003, 2, 1), QTime(0, 0))) << false;
    }

    void numericTest()
    {
        QFETCH(QString, language);
        QFETCH(Variant, value);
        QFETCH(bool, numeric);
        QLocale::setDefault(language == "de" ? QLocale(QLocale::German, QLocale::Germany)
                                             : QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(value.isNumericValue(), numeric);
    }

    void dateTest_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("date");
        QTest::newRow("de date") << "de"
                                 << "12.12.2026" << true;
        QTest::newRow("de date and time") << "de"
                                          << " 12.12.2026 23:30 " << true;
        // A time without a day counts as a date text as well.
        QTest::newRow("de time") << "de"
                                 << "00:15" << true;
        // The shape alone is not enough: 31 February and hour 25 match the pattern but name no
        // real day or time.
        QTest::newRow("de 31 February") << "de"
                                        << "31.02.2026" << false;
        QTest::newRow("de 25:00") << "de"
                                  << "25:00" << false;
        QTest::newRow("de number") << "de"
                                   << "12,5" << false;
        QTest::newRow("de empty") << "de"
                                  << "" << false;
        QTest::newRow("en date") << "en"
                                 << "12/31/2026" << true;
        QTest::newRow("en time") << "en"
                                 << "10:30" << true;
        QTest::newRow("en text") << "en"
                                 << "kaputt" << false;
    }

    void dateTest()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(bool, date);
        QLocale::setDefault(language == "de" ? QLocale(QLocale::German, QLocale::Germany)
                                             : QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(Variant::isDateText(text), date);
    }

    void nullText()
    {
        // toString refuses Null, while toMessageText gives an empty text for it, so a message can
        // be built without a check beforehand.
        QCOMPARE(errorOf([] { Variant::null().toString(); }), 94);
        QCOMPARE(Variant::null().toMessageText(), QString());
        QVERIFY(Variant::null().isBlank());
        QVERIFY(Variant("").isBlank());
        // Zero is a value, not a blank, although an empty variant converts to it.
        QVERIFY(!Variant(0.0).isBlank());
    }

    void dates()
    {
        // Day 0 is 30 December 1899. Whole numbers count days from there and the fraction is the
        // part of the day, so 37653.5 is noon on 1 February 2003.
        QCOMPARE(Variant().toDate(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
        QCOMPARE(Variant(37653.5).toDate(), QDateTime(QDate(2003, 2, 1), QTime(12, 0)));
        // For negative numbers only the whole part counts backwards; the fraction still runs
        // forward from midnight. -1.25 is therefore 29 December at 6:00, where plain addition
        // would give 28 December at 18:00. The way back to a double must use the same split.
        QCOMPARE(Variant(-1.25).toDate(), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
        QCOMPARE(Variant(QDateTime(QDate(2003, 2, 1), QTime(12, 0))).toDouble(), 37653.5);
        QCOMPARE(Variant(QDateTime(QDate(1899, 12, 29), QTime(6, 0))).toDouble(), -1.25);
        QCOMPARE(Variant("01.02.2003").toDate(), QDateTime(QDate(2003, 2, 1), QTime(0, 0)));
        QCOMPARE(Variant("01.02.2003 14:30").toDate(), QDateTime(QDate(2003, 2, 1), QTime(14, 30)));
        // Two-digit years fall in the nearer century: 03 is read as 2003, 95 as 1995.
        QCOMPARE(Variant("01.02.03").toDate(), QDateTime(QDate(2003, 2, 1), QTime(0, 0)));
        QCOMPARE(Variant("1.2.95").toDate(), QDateTime(QDate(1995, 2, 1), QTime(0, 0)));
        QCOMPARE(Variant("2003-02-01").toDate(), QDateTime(QDate(2003, 2, 1), QTime(0, 0)));
        // A time alone lands on day 0, and a date on day 0 is written as a time alone, so the
        // placeholder day does not show in the text.
        QCOMPARE(Variant("14:30").toDate(), QDateTime(QDate(1899, 12, 30), QTime(14, 30)));
        QCOMPARE(Variant(QDateTime(QDate(1899, 12, 30), QTime(14, 30))).toString(), QStringLiteral("14:30:00"));
        QCOMPARE(errorOf([] { Variant("kein Datum").toDate(); }), 13);
        QCOMPARE(errorOf([] { Variant::null().toDate(); }), 94);
    }

    void arrays()
    {
        Variant list = Variant::array(3);
        QCOMPARE(list.size(), 3);
        // Indices start at 0, so the upper bound is one less than the size. Fresh elements are
        // empty variants.
        QCOMPARE(list.ubound(), 2);
        QVERIFY(list.at(0).isEmpty());
        list[1] = Variant(2.5);
        QCOMPARE(list.at(1).toDouble(), 2.5);
        // Both accessors check their bounds, one past the end and below zero alike, and throw 9
        // rather than growing the array.
        QCOMPARE(errorOf([&] { list.at(3); }), 9);
        QCOMPARE(errorOf([&] { list[-1]; }), 9);
        // Growing keeps the elements already set and fills the new places with empty variants.
        list.resize(5);
        QCOMPARE(list.at(1).toDouble(), 2.5);
        QVERIFY(list.at(4).isEmpty());
        // Array and scalar do not stand in for each other: a scalar has no size and an array has
        // no text, and both cases give 13.
        QCOMPARE(errorOf([] { Variant(1.0).size(); }), 13);
        QCOMPARE(errorOf([] { Variant(1.0).toString(); }), 0);
        QCOMPARE(errorOf([] { Variant::array(1).toString(); }), 13);
    }

    void equality()
    {
        // Numbers compare by value across their types, with True as -1. Empty equals both 0 and
        // the empty text.
        QVERIFY(Variant(std::int16_t(2)) == Variant(2.0));
        QVERIFY(Variant(true) == Variant(std::int32_t(-1)));
        QVERIFY(Variant() == Variant(0.0));
        QVERIFY(Variant() == Variant(""));
        QVERIFY(Variant("a") == Variant("a"));
        // Texts compare with regard to case, and a text is not converted to meet a number, so "1"
        // differs from 1.0.
        QVERIFY(!(Variant("a") == Variant("A")));
        QVERIFY(!(Variant("1") == Variant(1.0)));
        QVERIFY(Variant::null() == Variant::null());
        QVERIFY(!(Variant::null() == Variant()));
    }

    void databaseValues()
    {
        // A 64-bit integer becomes a Long if it fits 32 bits and otherwise a Double; 2^40 is too
        // large for a Long, but a double still holds it exactly.
        QCOMPARE(Variant(qint64(7)).type(), Variant::Type::Long);
        QCOMPARE(Variant(qint64(1) << 40).type(), Variant::Type::Double);
        QCOMPARE(Variant(std::int64_t(-5)).toLong(), -5);
        // QVariant::isNull() is true for both of these, yet they must stay apart: a null with a
        // type becomes Null, an invalid QVariant becomes Empty.
        QVERIFY(Variant::fromQVariant(QVariant(QMetaType::fromType<int>())).isNull());
        QVERIFY(Variant::fromQVariant(QVariant()).isEmpty());
        QCOMPARE(Variant::fromQVariant(QVariant(qlonglong(7))).type(), Variant::Type::Long);
        QCOMPARE(Variant::fromQVariant(QVariant(qlonglong(1) << 40)).type(), Variant::Type::Double);
        QCOMPARE(Variant::fromQVariant(QVariant(2.5)).toDouble(), 2.5);
        QCOMPARE(Variant::fromQVariant(QVariant(QStringLiteral("x"))).toString(), QStringLiteral("x"));
        QVERIFY(Variant::null().toQVariant().isNull());
        // The single goes out as the double 0.1, not as its widened binary value 0.10000000149,
        // which would miss the tolerance of QCOMPARE.
        QCOMPARE(Variant(0.1f).toQVariant().toDouble(), 0.1);
        QCOMPARE(Variant(std::int16_t(5)).toQVariant().toInt(), 5);
    }
};

// The test class is declared in a source file, so its moc code has to be included below for the
// Q_OBJECT parts to link.
QTEST_MAIN(TestVariant)
#include "tst_variant.moc"
