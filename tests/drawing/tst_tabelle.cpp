/*
 * Draws tables with clsTABELLE on a recording target and checks the boxes, lines and texts it
 * leaves, along with the messages a scripted dialog service answers. Lists with one value per
 * column set the table up; then TABELLE is called with 0 for the header, 1 for the body and 2 for
 * the statistics block. The calls build on each other: the header's height takes room from the
 * body, and the body call keeps the results that the statistics call writes into its cells. A
 * scroll bar, where attached, is shared state: the table sets its range and visibility and reads
 * its value to choose the rows.
 */
#include "drawing/clsTABELLE.h"
#include "platform/Colors.h"
#include "platform/NumberFormat.h"
#include "platform/RecordingTarget.h"
#include "platform/ScriptedDialogService.h"

#include <QScrollBar>
#include <QtTest>

#include <cmath>

using namespace plova;

namespace {

// Makes one Variant that holds the whole list, the form the column setters take; setELSB refuses a
// single number.
Variant list(std::initializer_list<Variant> values)
{
    return Variant(QList<Variant>(values));
}

// The tolerance is absolute, not relative to the size of the values. A NaN on either side compares
// false and so fails the check.
bool near(double a, double b, double tolerance = 1e-3)
{
    return std::fabs(a - b) <= tolerance;
}

// A column of n rows holding 1, 2, ... n.
QList<Variant> counting(int n)
{
    QList<Variant> rows;
    // Row index i - 1 holds i, so the first text drawn tells where a window of rows starts: 7
    // means row index 6. A count of 0 gives a column without rows.
    for (int i = 1; i <= n; ++i)
        rows.append(Variant(double(i)));
    return rows;
}

QStringList drawnTexts(const RecordingTarget& target)
{
    // The texts come in drawing order and as they were passed to the target, before letters are
    // exchanged for Greek ones.
    QStringList result;
    for (const DrawPrimitive& t : target.texts())
        result.append(t.text);
    return result;
}

} // namespace

// A table drawing on a recording target of the default size, with scripted boxes.
struct TableFixture
{
    // The table is declared last because it is built from dialogs and draws on target, so it is
    // destroyed before both. The tests unpack these members with a structured binding, which goes
    // by declaration order and not by name; moving or adding a member breaks them.
    ScriptedDialogService dialogs;
    RecordingTarget target;
    clsTABELLE table{dialogs};

    TableFixture() { table.setEOBJEKT(&target); }
};

class TestTabelle : public QObject
{
    Q_OBJECT

private slots:
    void statistics_data();
    void statistics();
    void statisticsBlockReceivesTheResults();
    void decimalAlignment_data();
    void decimalAlignment();
    void headerCaptionsSpanLeftOutSeparators();
    void doubleSeparators();
    void bodyThatFitsHidesTheBar();
    void bodyLongerThanTheWindowShowsTheBar();
    void scrolledRowWindow();
    void printerPrintsTheRowsInView();
    void missingWidthsAreReported();
    void emptyTableDrawsOnlyItsFrame();
    void misuseIsReportedNotACrash();
    void pointSymbolsInTheirColours();
    void markupCaptions();
    void columnCountFollowsTheShorterList_data();
    void columnCountFollowsTheShorterList();
};

void TestTabelle::statistics_data()
{
    QTest::addColumn<QList<Variant>>("values");
    QTest::addColumn<QList<Variant>>("expected");

    // Expected are mean, standard deviation and coefficient of variation. For 2, 4, 6 the mean is
    // 12 / 3 = 4, the deviation sqrt((4 + 0 + 4) / 2) = 2 with n - 1 as divisor, and the
    // coefficient 2 / 4 = 0.5. With a single row n - 1 is 0, and the deviation is given as 0
    // instead.
    QTest::newRow("2, 4, 6") << QList<Variant>{2.0, 4.0, 6.0} << QList<Variant>{4.0f, 2.0f, 0.5f};
    QTest::newRow("a single row") << QList<Variant>{5.0} << QList<Variant>{5.0f, 0.0f, 0.0f};
    // One 0 or one empty cell is enough to make all three results a dash; the cell is not skipped
    // to work out the rest.
    QTest::newRow("a 0") << QList<Variant>{2.0, 0.0, 6.0} << QList<Variant>{"-", "-", "-"};
    QTest::newRow("an empty cell") << QList<Variant>{2.0, Variant(), 6.0} << QList<Variant>{"-", "-", "-"};
}

void TestTabelle::statistics()
{
    QFETCH(QList<Variant>, values);
    QFETCH(QList<Variant>, expected);

    TableFixture f;
    auto& [dialogs, target, table] = f;
    table.setELSB(list({20.0, 20.0}));
    // The empty entry leaves the first column without statistics and 1.0 asks for them in the
    // second, so results are expected under index 1 and none under index 0.
    table.setELMW(list({Variant(), 1.0}));
    TableCells body{QList<Variant>(values.size(), Variant("x")), values};
    table.TABELLE(body, 1);
    const QList<Variant> kept = table.keptStatistics(1);
    for (int i = 0; i < 3; ++i) {
        // The type of the expected entry chooses the comparison: a dash must match as text, while
        // a number that comes from a root and a division gets a tolerance.
        if (expected[i].type() == Variant::Type::String)
            QCOMPARE(kept[i].toMessageText(), expected[i].toString());
        else
            QVERIFY2(near(kept[i].toDouble(), expected[i].toDouble(), 1e-6), qPrintable(kept[i].toMessageText()));
    }
    QVERIFY(table.keptStatistics(0)[0].isEmpty());
    QVERIFY2(!dialogs.unexpected(), qPrintable(dialogs.unexpectedDescription()));
}

void TestTabelle::statisticsBlockReceivesTheResults()
{
    TableFixture f;
    auto& [dialogs, target, table] = f;
    table.setELSB(list({30.0, 20.0}));
    table.setELMW(list({Variant(), 1.0}));
    table.setELFORMAT(list({Variant(), "0.00"}));
    table.setELA(list({0.0, 2.0}));
    // The body has to be drawn before the statistics block, because this call works out the mean 4
    // and the deviation 2 that the block receives. The block's cells are then filled in place, as
    // far as it has rows.
    TableCells body{{"a", "b", "c"}, {2.0, 4.0, 6.0}};
    table.TABELLE(body, 1);
    // Only two rows: the coefficient has no place.
    TableCells statistics{{"Mittel", "s"}, {Variant(), Variant()}};
    target.clearRecording();
    table.TABELLE(statistics, 2);
    QVERIFY(near(statistics[1][0].toDouble(), 4));
    QVERIFY(near(statistics[1][1].toDouble(), 2));
    QCOMPARE(statistics[1].size(), 2);
    const QStringList texts = drawnTexts(target);
    // The results go through the column's own number pattern, as the values of the body do.
    QVERIFY(texts.contains(NumberFormat::format(4.0, QStringLiteral("0.00"))));
    QVERIFY(texts.contains(QStringLiteral("Mittel")));
}

void TestTabelle::decimalAlignment_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");

    QTest::newRow("0.00, one digit before") << QStringLiteral("0.00") << 1.5;
    QTest::newRow("0.00, three digits before") << QStringLiteral("0.00") << 123.25;
    QTest::newRow("0.0") << QStringLiteral("0.0") << 42.0;
    QTest::newRow("0, no separator") << QStringLiteral("0") << 7.0;
}

void TestTabelle::decimalAlignment()
{
    QFETCH(QString, pattern);
    QFETCH(double, value);

    TableFixture f;
    auto& [dialogs, target, table] = f;
    table.setELSB(list({20.0}));
    table.setELA(list({3.0}));
    table.setELFORMAT(list({pattern}));
    TableCells body{{value}};
    table.TABELLE(body, 1);
    const auto texts = target.texts();
    QCOMPARE(texts.size(), 1);
    const QString s = texts[0].text;
    QCOMPARE(s, NumberFormat::format(value, pattern));
    // The place after the separator sits at the centre moved by the pattern's term.
    const QString separator = QLocale().decimalPoint();
    // Without a separator indexOf gives -1, so d becomes 0 and the text's left edge is the point
    // compared. The drawn text is searched for the locale's separator, the pattern for a plain
    // point.
    const qsizetype d = s.indexOf(separator) + 1;
    const double before = d > 0 ? target.textWidth(s.left(d)) : 0.0;
    const qsizetype q = pattern.indexOf(QLatin1Char('.')) + 1;
    const double m = pattern.size();
    // The table starts 2.5 mm from the target's left edge, and 10 mm is half of the column's 20
    // mm.
    const double centre = 2.5 + 10;
    // The shift depends on the pattern, not on the number. For 0.00, q = 2 and m = 4 give (2 - 2)
    // / 4 = 0, the centre itself. For 0.0, q = 2 and m = 3 give 8.5 * 0.5 / 3 = 1.417 mm to the
    // right. For 0, q = 0 and m = 1 give 8.5 * -0.5 = 4.25 mm to the left.
    const double expected = centre + (10 - 1.5) * (q - m / 2) / m;
    QVERIFY2(near(texts[0].p1.x() + before, expected, 1e-3), qPrintable(QString::number(texts[0].p1.x())));
    if (pattern == QLatin1String("0.00"))
        QVERIFY(near(texts[0].p1.x() + before, centre));
}

void TestTabelle::headerCaptionsSpanLeftOutSeparators()
{
    TableFixture f;
    auto& [dialogs, target, table] = f;
    table.setEZH(4);
    table.setELSB(list({20.0, 30.0, 30.0}));
    table.setELGIT(list({1.0, 1.0, Variant()}));
    table.setELGITLEER(list({0.0, 1.0}));
    TableCells header{{"Probe", ""}, {"Scherversuch", "phi"}, {"rechts", "c"}};
    table.TABELLE(header, 0);

    // Frame: inner and outer rectangle.
    const auto boxes = target.primitives(DrawPrimitive::Kind::Box);
    QCOMPARE(boxes.size(), 2);
    // Two rows of 4 mm with 1.5 mm above and below them give 11 mm, and HOEHE must report the
    // height that was drawn.
    const double H0 = 2 * 1.5 + 4 + 4;
    QVERIFY(near(boxes[0].p2.y() - boxes[0].p1.y(), H0));
    QVERIFY(near(table.HOEHE(), H0));
    // The separator between the second and third column leaves out the first row.
    const auto lines = target.primitives(DrawPrimitive::Kind::Line);
    QCOMPARE(lines.size(), 2);
    QVERIFY(near(lines[0].p1.x(), 22.5) && near(lines[0].p1.y(), 2.5) && near(lines[0].p2.y(), 2.5 + H0));
    // The 1 in ELGITLEER takes one row off the top of this separator, so it starts at 2.5 + 1.5 +
    // 4 + 1 = 9 mm instead of 2.5 mm.
    QVERIFY(near(lines[1].p1.x(), 52.5) && near(lines[1].p1.y(), 2.5 + 1.5 + 4 + 1));
    // Row 0: "Scherversuch" centred over columns 2 and 3; row 1: each column its own.
    const auto texts = target.texts();
    QStringList shown;
    for (const auto& t : texts)
        shown.append(t.text);
    // The empty caption draws nothing. "rechts" is dropped, because the caption to its left takes
    // both columns in the row without a separator.
    QCOMPARE(shown, (QStringList{"Probe", "Scherversuch", "phi", "c"}));
    // The columns begin at 2.5, 22.5 and 52.5 mm and the last ends at 82.5 mm, so the joined cell
    // runs from 22.5 to 82.5 mm with its middle at 52.5 mm.
    QVERIFY(near(texts[1].p1.x() + texts[1].textWidth / 2, 22.5 + 30));
    QVERIFY(near(texts[1].p1.y() + texts[1].textHeight / 2, 2.5 + 1.5 + 4 - 1.5));
    QVERIFY(near(texts[3].p1.x() + texts[3].textWidth / 2, 52.5 + 15));
}

void TestTabelle::doubleSeparators()
{
    TableFixture f;
    auto& [dialogs, target, table] = f;
    table.setELSB(list({20.0, 20.0, 20.0}));
    table.setELGIT(list({2.0, 3.0, Variant()}));
    TableCells body{counting(2), counting(2), counting(2)};
    table.TABELLE(body, 1);
    QList<double> xs;
    for (const auto& l : target.primitives(DrawPrimitive::Kind::Line))
        xs.append(l.p1.x());
    QCOMPARE(xs, (QList<double>{22.5, 23.0, 42.5}));
}

void TestTabelle::bodyThatFitsHidesTheBar()
{
    ScriptedDialogService dialogs;
    RecordingTarget target;
    QScrollBar bar(Qt::Vertical);
    // The bar starts out visible, so the check below proves that TABELLE hid it. EEZ and ELZ count
    // rows from zero: ten rows in view are 0 to 9.
    bar.setVisible(true);
    clsTABELLE table(dialogs);
    table.setEOBJEKT(&target);
    table.setEYBALKEN(&bar);
    table.setEZH(4);
    table.setELSB(list({20.0}));
    TableCells body{counting(10)};
    table.TABELLE(body, 1);
    QVERIFY(bar.isHidden());
    QCOMPARE(table.EEZ(), qint16(0));
    QCOMPARE(table.ELZ(), qint16(9));
    QCOMPARE(target.texts().size(), 10);
}

void TestTabelle::bodyLongerThanTheWindowShowsTheBar()
{
    ScriptedDialogService dialogs;
    // 48 mm high: eight rows of 4 mm fit below a one-row header.
    RecordingTarget target(TargetKind::PictureBox, QSizeF(100 * TwipsPerMillimetre, 48 * TwipsPerMillimetre));
    QScrollBar bar(Qt::Vertical);
    clsTABELLE table(dialogs);
    table.setEOBJEKT(&target);
    table.setEYBALKEN(&bar);
    table.setEZH(4);
    table.setELSB(list({20.0}));
    TableCells header{{"Kopf"}};
    table.TABELLE(header, 0);
    TableCells body{counting(20)};
    table.TABELLE(body, 1);
    QVERIFY(!bar.isHidden());
    // The bar runs to 10000 and not to a row number, so its value is a share of the rows out of
    // view and has to be converted to find the first row.
    QCOMPARE(bar.maximum(), 10000);
    QCOMPARE(bar.pageStep(), 2000);
    QCOMPARE(bar.singleStep(), 300);
    QCOMPARE(table.EEZ(), qint16(0));
    QCOMPARE(table.ELZ(), qint16(7));
    QCOMPARE(target.texts().size(), 1 + 8);
}

void TestTabelle::scrolledRowWindow()
{
    ScriptedDialogService dialogs;
    RecordingTarget target(TargetKind::PictureBox, QSizeF(100 * TwipsPerMillimetre, 48 * TwipsPerMillimetre));
    QScrollBar bar(Qt::Vertical);
    // The range must come before the value: a new QScrollBar ends at 99 and would cut 5000 down to
    // that. Halfway along, half of the 20 - 8 = 12 rows out of view lie above the window, which
    // leaves rows 6 to 13 in it.
    bar.setRange(0, 10000);
    bar.setValue(5000);
    clsTABELLE table(dialogs);
    table.setEOBJEKT(&target);
    table.setEYBALKEN(&bar);
    table.setEZH(4);
    table.setELSB(list({20.0}));
    TableCells header{{"Kopf"}};
    table.TABELLE(header, 0);
    // The header was drawn for the height it takes from the window. Its text is cleared so that
    // the first text recorded belongs to the body.
    target.clearRecording();
    TableCells body{counting(20)};
    table.TABELLE(body, 1);
    QCOMPARE(table.EEZ(), qint16(6));
    QCOMPARE(table.ELZ(), qint16(13));
    const QStringList texts = drawnTexts(target);
    QCOMPARE(texts.first(), Variant(7.0).toMessageText());
    QCOMPARE(texts.size(), 8);
}

void TestTabelle::printerPrintsTheRowsInView()
{
    ScriptedDialogService dialogs;
    RecordingTarget screen(TargetKind::PictureBox, QSizeF(100 * TwipsPerMillimetre, 48 * TwipsPerMillimetre));
    QScrollBar bar(Qt::Vertical);
    TableCells header{{"Kopf"}};
    TableCells body{counting(20)};
    {
        // This pass on the screen gives the bar its range and shows it. The table that prints is a
        // new object, so the bar is what carries the view over to it.
        clsTABELLE table(dialogs);
        table.setEOBJEKT(&screen);
        table.setEYBALKEN(&bar);
        table.setEZH(4);
        table.setELSB(list({20.0}));
        table.TABELLE(header, 0);
        table.TABELLE(body, 1);
    }
    bar.setValue(5000);
    // The page has room for the twenty rows, as the last pass shows, yet the visible bar at 5000
    // limits the print to rows 6 to 13, as on the screen.
    RecordingTarget printer(TargetKind::Printer);
    clsTABELLE table(dialogs);
    table.setEOBJEKT(&printer);
    table.setEYBALKEN(&bar);
    table.setEZH(4);
    table.setELSB(list({20.0}));
    table.TABELLE(header, 0);
    table.TABELLE(body, 1);
    QCOMPARE(table.EEZ(), qint16(6));
    QCOMPARE(table.ELZ(), qint16(13));

    // With the bar hidden the printout has every row.
    bar.setVisible(false);
    table.TABELLE(body, 1);
    QCOMPARE(table.EEZ(), qint16(0));
    QCOMPARE(table.ELZ(), qint16(19));
}

void TestTabelle::missingWidthsAreReported()
{
    ScriptedDialogService dialogs;
    dialogs.queueMessage(MsgResult::Ok);
    RecordingTarget target;
    target.setName(QStringLiteral("picTABELLE"));
    clsTABELLE table(dialogs);
    table.setEOBJEKT(&target);
    TableCells body{counting(3)};
    // Without widths the call ends after one box, which names the target, and nothing is drawn.
    table.TABELLE(body, 1);
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(dialogs.lastMessage().text, QStringLiteral("Angabe der Spaltenbreiten in Objekt picTABELLE fehlt !"));
    QCOMPARE(dialogs.lastMessage().title, QStringLiteral("Tabelle"));
    QCOMPARE(dialogs.lastMessage().buttons, MsgButtons::Ok);
    QVERIFY(target.primitives().isEmpty());
    // These setters refuse wrong input as soon as it is given, by throwing: a single number in
    // place of a list of widths, and a horizontal bar where rows are scrolled.
    QVERIFY_THROWS_EXCEPTION(VbError, table.setELSB(Variant(20.0)));
    QScrollBar horizontal(Qt::Horizontal);
    QVERIFY_THROWS_EXCEPTION(VbError, table.setEYBALKEN(&horizontal));
}

void TestTabelle::emptyTableDrawsOnlyItsFrame()
{
    ScriptedDialogService dialogs;
    RecordingTarget target;
    QScrollBar bar(Qt::Vertical);
    clsTABELLE table(dialogs);
    table.setEOBJEKT(&target);
    table.setEYBALKEN(&bar);
    table.setELSB(list({20.0, 20.0}));
    table.setELMW(list({1.0, 1.0}));
    // Two columns without rows must pass through all three calls. Each call leaves the two
    // rectangles of its frame, 3 * 2 = 6, and statistics without values come out as dashes.
    TableCells empty{{}, {}};
    table.TABELLE(empty, 0);
    table.TABELLE(empty, 1);
    TableCells statistics{{Variant(), Variant(), Variant()}, {Variant(), Variant(), Variant()}};
    table.TABELLE(statistics, 2);
    QCOMPARE(statistics[0][0].toMessageText(), QStringLiteral("-"));
    QVERIFY(target.primitives(DrawPrimitive::Kind::Box).size() == 6);
    QVERIFY2(!dialogs.unexpected(), qPrintable(dialogs.unexpectedDescription()));
}

void TestTabelle::misuseIsReportedNotACrash()
{
    // A column shorter than the first has no cell where it ends: the box, OK, and the rest is drawn.
    ScriptedDialogService dialogs;
    dialogs.queueMessages({MsgResult::Ok, MsgResult::Ok});
    RecordingTarget target;
    clsTABELLE table(dialogs);
    table.setEOBJEKT(&target);
    table.setELSB(list({20.0, 20.0}));
    table.setELMW(list({Variant(), 1.0}));
    // The first column sets the number of rows to three, so row index 2 of the second column is
    // missing: 3 + 2 = 5 texts remain. VB error 9 is a subscript out of range.
    TableCells ragged{counting(3), counting(2)};
    table.TABELLE(ragged, 1);
    QCOMPARE(dialogs.messages().size(), 2); // the missing cell, once drawn and once in the statistics
    QCOMPARE(dialogs.messages().first().title, QStringLiteral("Tabelle"));
    QVERIFY(dialogs.messages().first().text.startsWith(QStringLiteral("VB-Error: 9\r\n")));
    QCOMPARE(drawnTexts(target).size(), 5);

    // Drawing before a target is attached: the box, Cancel ends the call.
    ScriptedDialogService noTargetDialogs;
    // VB error 91 is an object variable that is not set. One queued answer is enough, because no
    // further box follows the Cancel.
    noTargetDialogs.queueMessage(MsgResult::Cancel);
    clsTABELLE unattached(noTargetDialogs);
    unattached.setELSB(list({20.0}));
    TableCells body{counting(2)};
    unattached.TABELLE(body, 1);
    QCOMPARE(noTargetDialogs.messages().size(), 1);
    QVERIFY(noTargetDialogs.lastMessage().text.startsWith(QStringLiteral("VB-Error: 91\r\n")));
}

void TestTabelle::pointSymbolsInTheirColours()
{
    TableFixture f;
    auto& [dialogs, target, table] = f;
    table.setELSB(list({10.0}));
    table.setELFORMAT(list({"SYMBOL"}));
    // A fore colour that no symbol uses here shows whether the table puts it back. The symbols
    // change the fore colour and fill settings while they are drawn, and the last checks expect
    // the earlier state.
    target.setForeColor(0x00123456);
    // With the format SYMBOL a cell's number selects a point symbol and is not printed, so
    // primitives are counted here instead of texts.
    TableCells body{{qint16(3), qint16(7), qint16(8), qint16(1)}};
    table.TABELLE(body, 1);
    const auto circles = target.primitives(DrawPrimitive::Kind::Circle);
    QCOMPARE(circles.size(), 1);
    QCOMPARE(circles[0].color, Colors::RGB(255, 0, 0));
    QCOMPARE(circles[0].fillStyle, int(FillStyle::Solid));
    QCOMPARE(target.primitives(DrawPrimitive::Kind::Point).size(), 1);
    QCOMPARE(target.primitives(DrawPrimitive::Kind::FilledBox).first().color, Colors::RGB(0, 255, 0));
    QCOMPARE(target.foreColor(), 0x00123456);
    QCOMPARE(target.fillColor(), 0);
    QCOMPARE(target.fillStyle(), int(FillStyle::Transparent));
}

void TestTabelle::markupCaptions()
{
    TableFixture f;
    auto& [dialogs, target, table] = f;
    table.setELSB(list({30.0}));
    // {g,1} puts the next character into the Symbol face, where r is shown as rho, and {t,1} sets
    // the next one lower and at 7 points. One caption therefore becomes two texts.
    TableCells header{{"{g,1}r{t,1}d"}};
    table.TABELLE(header, 0);
    const auto texts = target.texts();
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts[0].text, QStringLiteral("r"));
    QCOMPARE(texts[0].font.name, QStringLiteral("Symbol"));
    QCOMPARE(texts[0].shownText, QStringLiteral("\u03C1"));
    QCOMPARE(texts[1].text, QStringLiteral("d"));
    QCOMPARE(texts[1].font.size, 7.0);
    QVERIFY(texts[1].p1.y() > texts[0].p1.y());
    // Centred on the width of the two plain characters in the target's font.
    const double width = target.textWidth(QStringLiteral("rd"));
    QVERIFY(near(texts[0].p1.x(), 2.5 + 15 - width / 2));
    // The target keeps its font.
    QCOMPARE(target.font().name, QStringLiteral("Arial"));
    QCOMPARE(target.font().size, 8.0);
}

void TestTabelle::columnCountFollowsTheShorterList_data()
{
    QTest::addColumn<int>("widths");
    QTest::addColumn<int>("columns");
    QTest::addColumn<double>("tableWidth");
    QTest::addColumn<int>("separators");

    // The shorter list decides: 3 widths with 2 data columns make 2 * 15 = 30 mm, and so do 2
    // widths with 3. There is one separator fewer than columns drawn, although ELGIT has an entry
    // for the last column too.
    QTest::newRow("fewer data columns") << 3 << 2 << 30.0 << 1;
    QTest::newRow("more data columns") << 2 << 3 << 30.0 << 1;
    QTest::newRow("one column") << 1 << 1 << 15.0 << 0;
}

void TestTabelle::columnCountFollowsTheShorterList()
{
    QFETCH(int, widths);
    QFETCH(int, columns);
    QFETCH(double, tableWidth);
    QFETCH(int, separators);

    TableFixture f;
    auto& [dialogs, target, table] = f;
    QList<Variant> w(widths, Variant(15.0));
    table.setELSB(Variant(w));
    QList<Variant> lines(widths, Variant(1.0));
    table.setELGIT(Variant(lines));
    TableCells body(columns, counting(2));
    table.TABELLE(body, 1);
    const auto boxes = target.primitives(DrawPrimitive::Kind::Box);
    QVERIFY(near(boxes[0].p2.x() - boxes[0].p1.x(), tableWidth));
    QCOMPARE(target.primitives(DrawPrimitive::Kind::Line).size(), separators);
    QCOMPARE(target.texts().size(), 2 * std::min(widths, columns));
}

QTEST_MAIN(TestTabelle)
#include "tst_tabelle.moc"
