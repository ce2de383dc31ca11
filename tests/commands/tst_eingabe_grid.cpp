// The stage-list grids of the input window as a user works them, on a sample opened from the working copy:
// Ctrl+C and Ctrl+V through the clipboard carry the stages' values, not what the pattern shows of them,
// and a fill drag with the mouse fills the rows the user dragged over, however near the grid's lower
// edge the pointer rests.

#include "EingabeFixture.h"

#include "platform/FlexGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>

using namespace plova;
using namespace plova::test;

namespace {

// The sample "P7" (ID 7) with the direct-shear stages 50.7, 50.9, 2.5, 12.5 and 49.5, opened; the tab of the
// planned tests is shown.
void openStages(EingabeFixture& f)
{
    QVERIFY(f.start());
    f.addSample(7, QStringLiteral("P7"), true);
    const QList<double> stages{50.7, 50.9, 2.5, 12.5, 49.5};
    for (int i = 0; i < stages.size(); ++i)
        f.db().execute(QStringLiteral("INSERT INTO [E3] ([ID],[NR],[SI]) VALUES (7,?,?)"),
                       {Variant(std::int32_t(i)), Variant(stages.at(i))});
    f.commands->mnuOEFFNEN_Click();
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QVERIFY(f.form());
    f.form()->SSTab()->setCurrentIndex(2);
    QCoreApplication::processEvents();
}

// The stresses of the data rows: what the grid shows of them (TextMatrix) or the values it holds (CellValue).
QStringList stages(QTableWidget* table, QString (FlexGrid::*cell)(int, int) const)
{
    const FlexGrid grid(table);
    QStringList texts;
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
        texts.append((grid.*cell)(r, 1));
    return texts;
}

// Selects the stresses of grid rows first to last, as Shift+click would.
void selectStresses(QTableWidget* table, int first, int last)
{
    FlexGrid grid(table);
    grid.setRow(first);
    grid.setCol(1);
    grid.setRowSel(last);
}

void save(EingabeFixture& f)
{
    f.boxes.queueMessage(MsgResult::Yes);
    f.main->stbMAIN_PanelClick(Panel::SaveInput);
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QTRY_VERIFY(!f.form());
}

} // namespace

class TestEingabeGrid : public QObject
{
    Q_OBJECT

private slots:
    void copyCarriesTheValues_data();
    void copyCarriesTheValues();
    void emptyClipboardTextPastesNothing_data();
    void emptyClipboardTextPastesNothing();
    void fillDragFillsTheRowsDraggedOver_data();
    void fillDragFillsTheRowsDraggedOver();
};

void TestEingabeGrid::copyCarriesTheValues_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("one");        // the clipboard after Ctrl+C on the first stage
    QTest::addColumn<QString>("block");      // after Ctrl+C on the first two
    QTest::addColumn<QStringList>("values"); // the stages' values after the pastes
    QTest::newRow("German") << "de_DE"
                            << "50,7"
                            << "50,7\r50,9" << QStringList{"50,7", "50,9", "50,7", "50,7", "50,9"};
    QTest::newRow("English") << "en_US"
                             << "50.7"
                             << "50.7\r50.9" << QStringList{"50.7", "50.9", "50.7", "50.7", "50.9"};
}

void TestEingabeGrid::copyCarriesTheValues()
{
    QFETCH(QString, locale);
    QFETCH(QString, one);
    QFETCH(QString, block);
    QFETCH(QStringList, values);
    EingabeFixture f(locale);
    openStages(f);
    QTableWidget* table = f.form()->msgFLX(0);
    QCOMPARE(stages(table, &FlexGrid::TextMatrix), (QStringList{"51", "51", "3", "13", "50"}));
    table->setFocus(Qt::OtherFocusReason);

    // One cell into another.
    selectStresses(table, 1, 1);
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), one);
    selectStresses(table, 3, 3);
    QTest::keyClick(table, Qt::Key_V, Qt::ControlModifier);
    // A block of two onto the last two.
    selectStresses(table, 1, 2);
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), block);
    selectStresses(table, 4, 5);
    QTest::keyClick(table, Qt::Key_V, Qt::ControlModifier);
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QCOMPARE(stages(table, &FlexGrid::TextMatrix), (QStringList{"51", "51", "51", "51", "51"}));
    QCOMPARE(stages(table, &FlexGrid::CellValue), values);
    QVERIFY(f.form()->inputChanged());

    // Each pasted stage is stored as the stage it was copied from.
    save(f);
    const QList<Variant> stored = f.column(QStringLiteral("E3"), QStringLiteral("SI"), 7);
    QCOMPARE(stored.size(), 5);
    // With their decimals, whatever locale the C library was given (the test runs under the lab's).
    QCOMPARE(stored.at(0).toSingle(), 50.7f);
    QCOMPARE(stored.at(1).toSingle(), 50.9f);
    QCOMPARE(stored.at(2).toDouble(), stored.at(0).toDouble());
    QCOMPARE(stored.at(3).toDouble(), stored.at(0).toDouble());
    QCOMPARE(stored.at(4).toDouble(), stored.at(1).toDouble());
}

void TestEingabeGrid::emptyClipboardTextPastesNothing_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("German") << "de_DE" << QStringList{"50,7", "50,9", "2,5", "12,5", "49,5"};
    QTest::newRow("English") << "en_US" << QStringList{"50.7", "50.9", "2.5", "12.5", "49.5"};
}

// A copied empty cell leaves an empty text on the clipboard: pasting it leaves the stages as they were.
void TestEingabeGrid::emptyClipboardTextPastesNothing()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, values);
    EingabeFixture f(locale);
    openStages(f);
    QTableWidget* table = f.form()->msgFLX(0);
    table->setFocus(Qt::OtherFocusReason);
    QApplication::clipboard()->setText(QString());
    selectStresses(table, 2, 3);
    QTest::keyClick(table, Qt::Key_V, Qt::ControlModifier);
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));
    QCOMPARE(stages(table, &FlexGrid::CellValue), values);
    QVERIFY(!f.form()->inputChanged());
    save(f);
    const QList<Variant> stored = f.column(QStringLiteral("E3"), QStringLiteral("SI"), 7);
    QCOMPARE(stored.size(), 5);
    QCOMPARE(stored.at(1).toSingle(), 50.9f);
    QCOMPARE(stored.at(2).toSingle(), 2.5f);
}

// The grid as the window sizes it shows two stages and a strip of the third. A drag from the first stage's
// fill corner fills the rows the pointer went over, resting a moment and trembling a pixel as a hand does:
// within the rows in view nothing scrolls, also on the strip of the third stage near the lower edge; only a
// pointer that leaves the rows scrolls the grid after it.
void TestEingabeGrid::fillDragFillsTheRowsDraggedOver_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("lastRow"); // the last grid row filled; 0: further down than the grid showed
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("lower half of the second stage, near the edge")
        << "second" << 2 << QStringList{"51", "51", "3", "13", "50"};
    QTest::newRow("the strip of the third stage") << "strip" << 3 << QStringList{"51", "51", "51", "13", "50"};
    QTest::newRow("below the grid and back") << "below" << 0 << QStringList{};
}

void TestEingabeGrid::fillDragFillsTheRowsDraggedOver()
{
    QFETCH(QString, to);
    QFETCH(int, lastRow);
    QFETCH(QStringList, shown);
    EingabeFixture f;
    openStages(f);
    QTableWidget* table = f.form()->msgFLX(0);
    QVERIFY(QTest::qWaitForWindowExposed(table->window()));
    QWidget* viewport = table->viewport();
    QWindow* window = table->window()->windowHandle();
    QVERIFY(window);
    const QRect first = table->visualItemRect(table->item(1, 1));
    const QRect second = table->visualItemRect(table->item(2, 1));
    const QRect third = table->visualItemRect(table->item(3, 1));
    // Two stages in view and a strip of the third at the lower edge.
    QVERIFY(second.bottom() < viewport->height());
    QVERIFY(third.top() < viewport->height() - 2 && third.bottom() >= viewport->height());
    const QPoint corner(first.right() - 2, first.center().y());
    QPoint target(second.right() - 2, second.top() + second.height() * 3 / 4);
    if (to == QLatin1String("strip"))
        target.setY(viewport->height() - 3);
    else if (to == QLatin1String("below"))
        target.setY(viewport->height() + 10);
    if (to == QLatin1String("second")) {
        // About 13 pixels above the grid's lower edge, within the view's own scrolling margin of 16.
        const int aboveEdge = table->height() - viewport->mapTo(table, target).y();
        QVERIFY2(aboveEdge > 8 && aboveEdge < 16, qPrintable(QString::number(aboveEdge)));
    }

    // The pointer as the window system moves it: the window gets the events, the cursor is where they are.
    auto move = [&](QPoint at) {
        QCursor::setPos(viewport->mapToGlobal(at));
        QTest::mouseMove(window, viewport->mapTo(table->window(), at));
    };
    move(corner);
    QTest::mousePress(window, Qt::LeftButton, {}, viewport->mapTo(table->window(), corner));
    QCOMPARE(FlexGrid(table).MousePointer(), 2);
    for (int step = 1; step <= 4; ++step)
        move(corner + (target - corner) * step / 4);
    if (to == QLatin1String("below")) {
        // The rows follow the pointer down; back on the rows, near the edge, they stop at once.
        QTRY_VERIFY(table->verticalScrollBar()->value() > 0);
        target.setY(second.top() + second.height() * 3 / 4);
        move(target);
        const int scrolled = table->verticalScrollBar()->value();
        QVERIFY(scrolled < table->verticalScrollBar()->maximum());
        QTest::qWait(200);
        QCOMPARE(table->verticalScrollBar()->value(), scrolled);
    }
    for (const int tremble : {1, -1, 1, 0}) {
        QTest::qWait(60);
        move(target + QPoint(0, tremble));
    }
    QTest::qWait(200);
    QTest::mouseRelease(window, Qt::LeftButton, {}, viewport->mapTo(table->window(), target));
    QVERIFY2(!f.boxes.unexpected(), qPrintable(f.unexpected()));

    const FlexGrid grid(table);
    if (lastRow == 0) {
        QVERIFY(grid.RowSel() > 2);
        QCOMPARE(grid.CellValue(grid.RowSel(), 1), QStringLiteral("50,7"));
        return;
    }
    QCOMPARE(table->verticalScrollBar()->value(), 0);
    QCOMPARE(grid.RowSel(), lastRow);
    QCOMPARE(stages(table, &FlexGrid::TextMatrix), shown);
    QCOMPARE(grid.CellValue(lastRow, 1), QStringLiteral("50,7"));
    QCOMPARE(grid.CellValue(lastRow + 1, 1), lastRow == 2 ? QStringLiteral("2,5") : QStringLiteral("12,5"));
}

QTEST_MAIN(TestEingabeGrid)
#include "tst_eingabe_grid.moc"
