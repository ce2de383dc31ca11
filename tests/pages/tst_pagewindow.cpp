// The single-sample page window: loading into the main window's MDI area, progress, the drawing passes
// with their G0 rows, the scroll bar and the title strip, and building again for another sample.

#include "PageFixture.h"

#include "data/clsDATEN.h"
#include "drawing/clsGRAFIK.h"
#include "frame/frmKONTEXT.h"
#include "platform/RecordingTarget.h"

#include <QCheckBox>
#include <QScrollBar>

using namespace plova;
using namespace plova::test;

// Loads single-sample pages into the fixture's MDI area and checks them through their pictures,
// their diagrams and the rows they leave in the database. Most cases follow one path: load a page,
// read a starting value such as clearCount() or total_changes(), act by scrolling, drawing a pass
// or running SQL, then compare with that start. Page references stay usable only until a load
// builds the page anew, so tests that reload compare addresses or take the newly returned
// reference.
class TestPageWindow : public QObject
{
    Q_OBJECT

private:
    // Holds the main window, area, database and scripted dialogs of one test. init() builds it and
    // cleanup() drops it after each test function or data row, so windows, rows and queued answers
    // don't carry over.
    std::unique_ptr<PageFixture> f;

    // A failing check in a helper leaves only the helper: the test is marked as failed, but the
    // calling function runs on. Tests therefore call this last, after their own checks.
    void verifyNoUnexpectedBox()
    {
        QVERIFY2(!f->dialogs().unexpected(), qPrintable(f->dialogs().unexpectedDescription()));
    }

    // The G0 row of a picture: one row with the frame of a column W mm wide.
    void verifyFrameRow(int id, int picture, double width)
    {
        QCOMPARE(f->count("SELECT COUNT(*) FROM [G0] WHERE [ID]=? AND [IDOBJEKT]=?",
                          {Variant(std::int32_t(id)), Variant(std::int16_t(picture))}),
                 1);
        RecordSet row = f->db().openRecordSet("SELECT [RL],[RR],[RO],[RU],[XMIN],[XMAX],[YMIN],[YMAX],[MX],[MY],"
                                              "[OX],[OY] FROM [G0] WHERE [ID]=? AND [IDOBJEKT]=?",
                                              {Variant(std::int32_t(id)), Variant(std::int16_t(picture))});
        // In the order of the SELECT: four zero margins, X from 0 to the width, Y from 0 to 240,
        // scales of 1, then OX 1 and OY -1. For picture 12 of a sample the sixth value is 37, for
        // picture 11 it is 54.
        const double expected[] = {0, 0, 0, 0, 0, width, 0, 240, 1, 1, 1, -1};
        for (int i = 0; i < 12; ++i)
            QVERIFY2(near(row.field(i).toDouble(), expected[i]), qPrintable(QString::number(i)));
    }

private slots:
    void init()
    {
        f = std::make_unique<PageFixture>();
        // The third argument makes the sample the active one, which is the one a load reads. The
        // last two arguments pair columns with values: BP gets B7 and PRG gets 1.
        f->addSample(7, "P7", true, {"BP", "PRG"}, {Variant("B7"), Variant(std::int16_t(1))});
    }

    void cleanup() { f.reset(); }

    void resultPageLoadsAsMaximisedChildWithoutCaption()
    {
        SingleSamplePage& page = f->load(SinglePageDescriptor::result());
        QCOMPARE(page.objectName(), QString("mdiSEITE1"));
        QCOMPARE(page.windowName(), QString("mdiSEITE1"));
        QVERIFY(page.isLoaded());
        auto* frame = qobject_cast<QMdiSubWindow*>(page.parentWidget());
        QVERIFY(frame);
        // The window has no caption of its own, so the frameless flag has to sit on the subwindow
        // around the page, not on the page.
        QVERIFY(frame->windowFlags() & Qt::FramelessWindowHint);
        // Read and drawn while still hidden; the command shows it.
        f->area.show();
        // A child never counts as visible while its parent is hidden. Only with the area shown
        // does this prove that the load itself left the subwindow hidden.
        QVERIFY(!frame->isVisible());
        page.showPage();
        QVERIFY(frame->isVisible());
        QVERIFY(frame->isMaximized());
        QCOMPARE(f->area.activeSubWindow(), frame);
        QCOMPARE(f->main.progress().history(), QList<int>({0, 50, 70, 90, 100}));
        verifyNoUnexpectedBox();
    }

    void picturesStandWhereTheLoadPlacesThem()
    {
        SingleSamplePage& page = f->load(SinglePageDescriptor::input());
        // Twips are millimetres times 56.7: the title strip is 54 mm by 6 mm, so 54 * 56.7 =
        // 3061.8 and 6 * 56.7 = 340.2. The columns are 124 mm high, which gives 7030.8.
        QCOMPARE(page.picBILD13()->widthTwips(), 3061.8);
        QCOMPARE(page.picBILD13()->heightTwips(), 340.2);
        QCOMPARE(page.picBILD11()->heightTwips(), 7030.8);
        QCOMPARE(page.picBILD12()->widthTwips(), 2097.9);
        QCOMPARE(SingleSamplePage::pictureRectTwips(13), QRectF(850.5, 1701, 3061.8, 340.2));
        QCOMPARE(SingleSamplePage::pictureRectTwips(11), QRectF(850.5, 2041.2, 3061.8, 7030.8));
        // The three rectangles join without gaps. The value column starts at 850.5 + 3061.8 =
        // 3912.3, the label column's right edge, and both columns start at 1701 + 340.2 = 2041.2,
        // the strip's lower edge.
        QCOMPARE(SingleSamplePage::pictureRectTwips(12), QRectF(3912.3, 2041.2, 2097.9, 7030.8));
        // Pixel placement follows the twips within a pixel.
        QVERIFY(std::abs(page.picBILD12()->leftTwips() - 3912.3) < 20);
        QVERIFY(std::abs(page.picBILD11()->topTwips() - 2041.2) < 20);
        // Control order: title strip, value column (with the bar), label column.
        const QList<PagePicture*> pictures = page.findChildren<PagePicture*>(Qt::FindDirectChildrenOnly);
        // findChildren() returns direct children in their creation or stacking order, so the names
        // also pin down that order. The page's own drawing surface, Form, is a PagePicture too and
        // comes first.
        QStringList order;
        for (PagePicture* picture : pictures)
            order << picture->objectName();
        QCOMPARE(order, QStringList({"Form", "picBILD13", "picBILD12", "picBILD11"}));
        QCOMPARE(page.vscBILD11()->parentWidget(), page.picBILD12());
    }

    void titleStripPerPage_data()
    {
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QList<int>>("progress");
        QTest::newRow("result page") << true << "Durchgeführte Versuche" << QList<int>({0, 50, 70, 90, 100});
        // The input page's load ends its progress at 90; only the result page's load reports 100.
        // A shared expectation for both pages would fail.
        QTest::newRow("input page") << false << "Vorgesehene Versuche" << QList<int>({0, 50, 70, 90});
    }

    void titleStripPerPage()
    {
        QFETCH(bool, result);
        QFETCH(QString, title);
        QFETCH(QList<int>, progress);
        SingleSamplePage& page = f->load(result ? SinglePageDescriptor::result() : SinglePageDescriptor::input());
        // The strip holds exactly one text and no lines, so first() is the title. Checking the
        // size before it also keeps first() away from an empty list.
        const QList<DrawPrimitive> texts = page.picBILD13()->drawn(DrawPrimitive::Kind::Text);
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts.first().text, title);
        QVERIFY(texts.first().font.bold);
        QCOMPARE(texts.first().font.size, 9.0);
        // 0.5 mm into the strip, which stands at 15/30 mm: the title at 15.5/30.5 mm of the window.
        QVERIFY(near(texts.first().p1.x(), 0.5, 0.01));
        QVERIFY(near(texts.first().p1.y(), 0.5, 0.01));
        const QRectF strip = SingleSamplePage::pictureRectTwips(13);
        // Adds the strip's place in the window to the text's place in the strip: 850.5 / 56.7 =
        // 15, plus 0.5 gives 15.5 mm, and 1701 / 56.7 = 30, plus 0.5 gives 30.5 mm.
        QVERIFY(near(strip.left() / TwipsPerMillimetre + texts.first().p1.x(), 15.5, 0.01));
        QVERIFY(near(strip.top() / TwipsPerMillimetre + texts.first().p1.y(), 30.5, 0.01));
        QCOMPARE(page.picBILD13()->drawn(DrawPrimitive::Kind::Line).size(), 0);
        QCOMPARE(f->main.progress().history(), progress);
        // The strip has no frame row and no scroll bar.
        QCOMPARE(f->count("SELECT COUNT(*) FROM [G0] WHERE [IDOBJEKT]=13"), 0);
        // The strip does have a diagram, so a null scroll bar below means that it was set up
        // without one, not that the diagram is absent.
        QVERIFY(page.diagram(13));
        QCOMPARE(page.diagram(13)->EYBALKEN(), nullptr);
        verifyNoUnexpectedBox();
    }

    void columnsKeepOneFrameRowOverRedraws()
    {
        SingleSamplePage& page = f->load(SinglePageDescriptor::result());
        // Together with the passes of the load this draws each column several times. A pass that
        // inserted a row instead of reusing it would raise the counts checked below.
        for (int i = 0; i < 3; ++i) {
            page.BILD11(PictureOutput::Screen, 0, 0);
            page.BILD12(PictureOutput::Screen, 0, 0);
        }
        verifyFrameRow(7, 11, 54);
        verifyFrameRow(7, 12, 37);
        // Counts over the whole table, so a stray row for the title strip or for another sample
        // would show up as well.
        QCOMPARE(f->count("SELECT COUNT(*) FROM [G0]"), 2);
        // The diagrams read the row back: millimetres one to one, y downward.
        const clsGRAFIK::CoordinateFrame& frame = page.diagram(12)->frame();
        QCOMPARE(frame.YMAX, 240.0f);
        QCOMPARE(frame.OY, qint16(-1));
        QCOMPARE(page.diagram(11)->ELX(), 54.0f);
        // The visible height is that of the picture, 7030.8 / 56.7 = 124 mm, while the frame row
        // spans 240 mm. The difference is what makes the columns scroll.
        QVERIFY(near(page.diagram(11)->ELY(), 124.0, 0.01));
        QCOMPARE(page.diagram(12)->ELX(), 37.0f);
        QCOMPARE(page.diagram(11)->EIDOBJEKT(), qint16(11));
        QCOMPARE(page.diagram(12)->EID(), 7);
        verifyNoUnexpectedBox();
    }

    // A scroll step redraws both columns; their frame rows already hold the frame, so the step
    // writes nothing (each write would cost a commit). A row that differs is written again.
    void passesWriteTheFrameRowOnlyWhenItChanges()
    {
        SingleSamplePage& page = f->load(SinglePageDescriptor::result());
        // SQLite's total_changes() counts rows changed on this connection, including an UPDATE
        // that stores the same values again. Comparing row contents would miss such a needless
        // write.
        const auto changes = [&] { return f->db().scalar(QStringLiteral("SELECT total_changes()")).toLong(); };
        const long before = changes();
        // The new value makes the page redraw both columns through the bar's signal; the two
        // direct passes then repeat the drawing. None of them may touch the database.
        page.vscBILD11()->setValue(page.vscBILD11()->value() + page.vscBILD11()->singleStep());
        page.BILD11(PictureOutput::Screen, 0, 0);
        page.BILD12(PictureOutput::Screen, 0, 0);
        QCOMPARE(changes(), before);

        // Covers both ways a row can fail to match: here it exists with a wrong XMAX and OY, and
        // in the next statement it is gone. The passes must update the one and insert the other.
        f->db().execute(QStringLiteral("UPDATE [G0] SET [XMAX]=99, [OY]=1 WHERE [ID]=7 AND [IDOBJEKT]=12"));
        f->db().execute(QStringLiteral("DELETE FROM [G0] WHERE [ID]=7 AND [IDOBJEKT]=11"));
        page.BILD11(PictureOutput::Screen, 0, 0);
        page.BILD12(PictureOutput::Screen, 0, 0);
        verifyFrameRow(7, 11, 54);
        verifyFrameRow(7, 12, 37);
        verifyNoUnexpectedBox();
    }

    void frameRowWritesAreOneTransactionPerPass()
    {
        SingleSamplePage& page = f->load(SinglePageDescriptor::input());
        // A pass leaves no transaction open and keeps the row when a later pass runs.
        QCOMPARE(f->db().transactionLevel(), 0);
        page.BILD12(PictureOutput::Screen, 0, 0);
        QCOMPARE(f->db().transactionLevel(), 0);
        verifyFrameRow(7, 12, 37);
    }

    void scrollBarOfTheColumns()
    {
        SingleSamplePage& page = f->load(SinglePageDescriptor::result());
        QScrollBar* bar = page.vscBILD11();
        QCOMPARE(bar->minimum(), 0);
        // The bar runs over a fixed range of 0 to 10000 and not over millimetres. The diagrams
        // turn its value into the offset YVERSATZ, which is 0 at the top and negative further
        // down.
        QCOMPARE(bar->maximum(), 10000);
        QCOMPARE(bar->pageStep(), 5218);
        QCOMPARE(bar->singleStep(), 104);
        // isHidden() rather than isVisible(), because the page has not been shown yet and a child
        // of a hidden window is never visible.
        QVERIFY(!bar->isHidden());
        // One bar serves both columns, although it sits in the value column. This keeps labels and
        // values at the same height when scrolling.
        QCOMPARE(page.diagram(11)->EYBALKEN(), bar);
        QCOMPARE(page.diagram(12)->EYBALKEN(), bar);
        // Along the value column's right edge, 5 mm wide.
        const QRectF place = page.picBILD12()->childRect(bar);
        // In millimetres of the picture: the bar starts at 32 and is 5 wide, which ends at 37, the
        // width of the column. The tolerance of half a millimetre allows for pixel rounding.
        QVERIFY2(near(place.left(), 32, 0.5), qPrintable(QString::number(place.left())));
        QVERIFY(near(place.width(), 5, 0.5));
        QCOMPARE(page.diagram(12)->frame().YVERSATZ, 0.0f);
    }

    void scrolledToTheBottomKeepsItsOffsetAndLeavesTheTitleStrip()
    {
        SingleSamplePage& page = f->load(SinglePageDescriptor::result());
        // Each clearing pass raises a picture's clearCount(), so differences from these starting
        // values tell how often a picture was drawn without looking at its content.
        const int titleClears = page.picBILD13()->clearCount();
        const int columnClears = page.picBILD11()->clearCount();
        // The change of value alone has to redraw both columns, once each. The checks on
        // clearCount() below fail if a column is skipped or drawn twice for one step.
        page.vscBILD11()->setValue(10000);
        QVERIFY(near(page.diagram(11)->frame().YVERSATZ, -114.76, 0.01));
        QVERIFY(near(page.diagram(12)->frame().YVERSATZ, -114.76, 0.01));
        QCOMPARE(page.picBILD11()->clearCount(), columnClears + 1);
        QCOMPARE(page.picBILD12()->clearCount(), columnClears + 1);
        // Redrawn once more, the column stays at the bottom.
        page.BILD12(PictureOutput::Screen, 0, 0);
        page.BILD11(PictureOutput::Screen, 0, 0);
        QVERIFY(near(page.diagram(12)->frame().YVERSATZ, -114.76, 0.01));
        QCOMPARE(page.vscBILD11()->value(), 10000);
        // The title strip was drawn once, at the load.
        QCOMPARE(page.picBILD13()->clearCount(), titleClears);
        QCOMPARE(page.picBILD13()->drawn(DrawPrimitive::Kind::Text).size(), 1);
        QVERIFY(near(page.diagram(13)->frame().YVERSATZ, 0, 1e-6));
        verifyNoUnexpectedBox();
    }

    void printerPassPlacesThePicturesOnPaper()
    {
        SingleSamplePage& page = f->load(SinglePageDescriptor::result());
        // Scrolls the screen to the bottom first. Without this the zero offset expected on paper
        // would hold anyway and prove nothing.
        page.vscBILD11()->setValue(10000);
        RecordingTarget paper(TargetKind::Printer);
        page.setPrinter(&paper);
        // Read after the scroll, since the scroll itself redraws the screen columns and would
        // otherwise be counted against the printer pass.
        const int screenClears = page.picBILD11()->clearCount();
        // The last argument moves the picture down in millimetres. The column stands at 36 mm on
        // the screen (2041.2 / 56.7), so 36 + 4 gives the 40 mm expected for EYDO.
        page.BILD11(PictureOutput::Printer, 0, 4);
        QCOMPARE(page.diagram(11)->EOBJEKT(), &paper);
        QVERIFY(near(page.diagram(11)->EXDL(), 15, 1e-4));
        QVERIFY(near(page.diagram(11)->EYDO(), 40, 1e-4));
        QVERIFY(near(page.diagram(11)->ELX(), 54, 1e-4));
        // On paper the column is 230 mm high instead of 124 mm, since there is no bar to scroll
        // with.
        QCOMPARE(page.diagram(11)->ELY(), 230.0f);
        QCOMPARE(page.diagram(11)->EYBALKEN(), nullptr);
        // Printed unscrolled, whatever the screen shows.
        QCOMPARE(page.diagram(11)->frame().YVERSATZ, 0.0f);
        page.BILD12(PictureOutput::Printer, 0, 4);
        QVERIFY(near(page.diagram(12)->EXDL(), 69, 1e-4));
        QVERIFY(near(page.diagram(12)->EYDO(), 40, 1e-4));
        // The value column starts at 69 mm as on the screen but is 120 mm wide on paper instead of
        // 37 mm.
        QCOMPARE(page.diagram(12)->ELX(), 120.0f);
        page.BILD13(PictureOutput::Printer, 0, 5);
        QVERIFY(near(page.diagram(13)->EXDL(), 15, 1e-4));
        QVERIFY(near(page.diagram(13)->EYDO(), 35, 1e-4));
        QVERIFY(near(page.diagram(13)->ELY(), 6, 1e-4));
        // The title at 15.5/35.5 mm of the paper; the screen pictures are untouched.
        bool title = false;
        // The target also holds the texts of both columns, so the title is searched for by its
        // wording. The flag makes the test fail if the loop never meets it.
        for (const DrawPrimitive& text : paper.texts()) {
            if (text.text == "Durchgeführte Versuche") {
                title = true;
                QVERIFY(near(text.p1.x(), 15.5, 0.01));
                QVERIFY(near(text.p1.y(), 35.5, 0.01));
            }
        }
        QVERIFY(title);
        QCOMPARE(page.picBILD11()->clearCount(), screenClears);
        // The printer target is a local object and dies at the end of this function, while the
        // page lives on until cleanup(). Taking it back avoids a dangling pointer in the page.
        page.setPrinter(nullptr);
        verifyNoUnexpectedBox();
    }

    void redrawWithTheKeptDiagram()
    {
        SingleSamplePage& page = f->load(SinglePageDescriptor::input());
        clsGRAFIK* kept = page.diagram(11);
        const int drawn = page.picBILD11()->drawn().size();
        // Mode 2 draws with the diagram the page already has and skips the clearing. The same
        // primitives are added a second time, hence twice the count, and the diagram keeps its
        // address.
        page.BILD11(2, 0, 0);
        QCOMPARE(page.diagram(11), kept);
        // Drawn over the existing content, not cleared.
        QCOMPARE(page.picBILD11()->drawn().size(), 2 * drawn);
        verifyFrameRow(7, 11, 54);
    }

    void printerPassWithoutPrinterReportsInThePicturesBox()
    {
        SingleSamplePage& page = f->load(SinglePageDescriptor::input());
        // The answer must be queued before the pass runs, because the box appears inside the call.
        // A box with a queued answer does not count as unexpected.
        f->dialogs().queueMessage(MsgResult::Cancel);
        page.BILD13(PictureOutput::Printer, 0, 5);
        QCOMPARE(f->dialogs().messages().size(), 1);
        QCOMPARE(f->dialogs().lastMessage().title, QString("Bild 13"));
        QVERIFY(f->dialogs().lastMessage().text.startsWith("VB-Error: 424"));
        verifyNoUnexpectedBox();
    }

    void sampleAboveTheSixteenBitRangeDrawsLikeAnyOther()
    {
        // 40000 lies above 32767, the largest 16-bit value; stored in 16 bits it would turn into
        // -25536 and match no rows. The sample becomes the active one in place of 7.
        f->addSample(40000, "P40000", true, {"BP"}, {Variant("B40000")});
        SingleSamplePage& page = f->load(SinglePageDescriptor::result());
        QCOMPARE(page.sample().ID, 40000);
        QCOMPARE(page.diagram(12)->EID(), 40000);
        verifyFrameRow(40000, 11, 54);
        verifyFrameRow(40000, 12, 37);
        QVERIFY(PageFixture::texts(*page.picBILD12()).contains("P40000"));
        QVERIFY(!page.picBILD11()->drawn(DrawPrimitive::Kind::Line).isEmpty());
        verifyNoUnexpectedBox();
    }

    void buildingAgainShowsTheActiveSample()
    {
        SingleSamplePage* first = &f->load(SinglePageDescriptor::result());
        QCOMPARE(first->sample().KEN, QString("P7"));
        // Nothing changed: the loaded page is shown again as it is.
        QCOMPARE(&f->load(SinglePageDescriptor::result()), first);
        QCOMPARE(f->area.subWindowList().size(), 1);

        f->addSample(8, "P8", false, {"BP"}, {Variant("B8")});
        // A further sample in the tables is no reason to rebuild as long as the active one stays
        // the same. Only activate() below changes what the page has to show.
        QCOMPARE(&f->load(SinglePageDescriptor::result()), first);
        f->activate(8);
        SingleSamplePage& second = f->load(SinglePageDescriptor::result());
        QCOMPARE(second.sample().KEN, QString("P8"));
        // The page for sample 8 takes the place of the old one. From here on the pointer to the
        // first page must not be used.
        QCOMPARE(f->area.subWindowList().size(), 1);
        QVERIFY(PageFixture::texts(*second.picBILD12()).contains("B8"));

        // The same sample with changed rows is read again as well.
        f->db().execute("UPDATE [E2] SET [BP]='B8neu' WHERE [ID]=8");
        SingleSamplePage& third = f->load(SinglePageDescriptor::result());
        QCOMPARE(third.sample().BP, QString("B8neu"));
        QCOMPARE(f->area.subWindowList().size(), 1);
        QVERIFY(findSingleSamplePage(f->area, "mdiSEITE1") == &third);
        QVERIFY(!findSingleSamplePage(f->area, "mdiESEITE1"));
        verifyNoUnexpectedBox();
    }

    void ownToggleKeepsThePageAsItIs()
    {
        SingleSamplePage* page = &f->load(SinglePageDescriptor::result());
        // Header off, scrolled down, then a test ticked on the page itself.
        page->KONTEXT(false, true, 0x00CCDDEE, page->FARBEPIC());
        page->vscBILD11()->setValue(3000);
        // The mouse position is relative to the visible part, while the row is at 69 mm of the
        // whole column. Adding the negative offset corrects for the scroll: with an offset of -30
        // the click goes to 39 mm.
        page->picBILD12_MouseDown(Qt::LeftButton, 0, 2.5f, 69.0f - (-page->diagram(12)->frame().YVERSATZ));
        QCOMPARE(f->count("SELECT COUNT(*) FROM [E5] WHERE [ID]=7 AND [SA]=1"), 1);
        // Built again: the page as it stands, with its scroll position and context settings.
        QCOMPARE(&f->load(SinglePageDescriptor::result()), page);
        QCOMPARE(page->vscBILD11()->value(), 3000);
        QVERIFY(!page->HBOKF());
        QCOMPARE(page->FARBEMDI(), 0x00CCDDEE);
        QCOMPARE(f->area.subWindowList().size(), 1);

        // Rows changed elsewhere, then a toggle on the page: built anew all the same.
        f->db().execute("UPDATE [E2] SET [BP]='B7neu' WHERE [ID]=7");
        page->picBILD12_MouseDown(Qt::LeftButton, 0, 2.5f, 69.0f - (-page->diagram(12)->frame().YVERSATZ));
        SingleSamplePage& rebuilt = f->load(SinglePageDescriptor::result());
        QCOMPARE(rebuilt.sample().BP, QString("B7neu"));
        // The header switch is back on and the bar below is back at 0, the state of a new page and
        // not of the one set up above.
        QVERIFY(rebuilt.HBOKF());
        QCOMPARE(rebuilt.vscBILD11()->value(), 0);

        // A flag changed elsewhere (the input window, another page): built anew.
        SingleSamplePage* current = &rebuilt;
        // Marks the rebuilt page in the same way again; otherwise HBOKF would be true whether or
        // not the next load built a new page.
        current->KONTEXT(false, true, current->FARBEMDI(), current->FARBEPIC());
        f->db().execute("UPDATE [E5] SET [AR]=1 WHERE [ID]=7");
        QVERIFY(f->load(SinglePageDescriptor::result()).HBOKF());
        verifyNoUnexpectedBox();
    }

    void bothPagesLoadSideBySide()
    {
        SingleSamplePage& input = f->load(SinglePageDescriptor::input());
        SingleSamplePage& result = f->load(SinglePageDescriptor::result());
        QVERIFY(&input != &result);
        QCOMPARE(f->area.subWindowList().size(), 2);
        // The input page has no E5 table at all, since it does not show results. This is also why
        // changes in E5 leave it alone in a later test.
        QVERIFY(!input.table("E5"));
        QVERIFY(result.table("E5"));
        QCOMPARE(result.table("G0")->ETABELLE(), QString("G0"));
    }

    void failedLoadLeavesNoWindowAndReachesTheCaller()
    {
        // Lets one progress step inside the load throw error 5. It applies to the next step only,
        // so the second load below succeeds without any reset.
        f->main.progress().failNextSetValue(5, "Ungültiger Prozeduraufruf");
        bool thrown = false;
        try {
            f->load(SinglePageDescriptor::result());
        } catch (const VbError& error) {
            thrown = true;
            QCOMPARE(error.number(), 5);
        }
        QVERIFY(thrown);
        // A subwindow created before the error must be gone again. One left behind could be found
        // by the next load and taken for a finished page.
        QCOMPARE(f->area.subWindowList().size(), 0);
        // A build after that loads the page.
        SingleSamplePage& page = f->load(SinglePageDescriptor::result());
        QVERIFY(page.isLoaded());
    }

    void unloadingReleasesThePage()
    {
        SingleSamplePage& page = f->load(SinglePageDescriptor::result());
        // Becomes null when the page is destroyed, which makes the deletion testable without
        // touching the freed object.
        QPointer<SingleSamplePage> guard(&page);
        page.showPage();
        f->area.closeAllSubWindows();
        // Deferred deletions normally wait for the event loop to regain control, which does not
        // happen within a test function. They are sent by hand so that the guard can be checked at
        // once.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
        QCOMPARE(f->area.subWindowList().size(), 0);
    }

    void scrollDuringAPassIsNotNested()
    {
        SingleSamplePage& page = f->load(SinglePageDescriptor::result());
        // The G0 writes let window events through; a scroll arriving then waits for the pass. The
        // row differs from the frame, so that the pass writes it.
        f->db().execute(QStringLiteral("UPDATE [G0] SET [XMAX]=1 WHERE [IDOBJEKT]=11"));
        int nestedAt = -1;
        int calls = 0;
        // Receiver for both lambdas below. They hold references to local variables, so the
        // connection and the timer must end with this function, and the receiver's destruction
        // sees to that.
        QObject context;
        connect(page.vscBILD11(), &QScrollBar::valueChanged, &context, [&] { ++calls; });
        const int clears = page.picBILD11()->clearCount();
        bool once = true;
        // A timer of zero fires as soon as events are processed, which here happens during the
        // pass when the row is written. If it never fired, nestedAt would stay at -1 and the check
        // below would fail.
        QTimer::singleShot(0, &context, [&] {
            if (once) {
                once = false;
                nestedAt = page.picBILD11()->clearCount();
                page.vscBILD11()->setValue(10000);
            }
        });
        page.BILD11(PictureOutput::Screen, 0, 0);
        // The label column's pass ran, then both columns at the new position, one after the other.
        QCOMPARE(nestedAt, clears + 1);
        // One clear comes from the interrupted pass and one from the scroll handled after it. A
        // third would mean that the scroll drew more than once.
        QCOMPARE(page.picBILD11()->clearCount(), clears + 2);
        QVERIFY(near(page.diagram(11)->frame().YVERSATZ, -114.76, 0.01));
        QVERIFY(near(page.diagram(12)->frame().YVERSATZ, -114.76, 0.01));
        QCOMPARE(calls, 1);
        verifyNoUnexpectedBox();
    }

    void hidingAndShowingKeepsTheDrawing()
    {
        SingleSamplePage& page = f->load(SinglePageDescriptor::result());
        f->area.show();
        // Drawn while hidden: the pictures hold their images already.
        const QImage before = page.picBILD12()->image();
        int inked = 0;
        // Counts the pixels that differ from the bottom left one, which stands for the background.
        // More than 100 of them show that the image holds a real drawing before it is compared
        // later.
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                inked += before.pixel(x, y) != before.pixel(0, before.height() - 1) ? 1 : 0;
        QVERIFY(inked > 100);
        const int clears = page.picBILD11()->clearCount();
        page.showPage();
        page.hidePage();
        QVERIFY(!page.parentWidget()->isVisible());
        page.showPage();
        // Delivers the paint and resize events that showing has queued. A redraw caused by them
        // would otherwise come only after the count was checked.
        QCoreApplication::processEvents();
        QCOMPARE(page.picBILD11()->clearCount(), clears);
        QCOMPARE(page.picBILD12()->image(), before);
    }

    void contextChangeRecoloursAndRedraws()
    {
        SingleSamplePage& page = f->load(SinglePageDescriptor::result());
        QCOMPARE(page.FARBEMDI(), qint32(0x00FFFFFF));
        QVERIFY(page.HBOKF());
        QVERIFY(page.HBOKFS());
        const int title = page.picBILD13()->clearCount();
        const int value = page.picBILD12()->clearCount();
        // The arguments are HBOKF, HBOKFS, the colour of the page and the colour of the pictures,
        // as the four checks that follow confirm.
        page.KONTEXT(false, true, 0x00C0C0C0, 0x00E0FFFF);
        QVERIFY(!page.HBOKF());
        QVERIFY(page.HBOKFS());
        QCOMPARE(page.FARBEMDI(), qint32(0x00C0C0C0));
        QCOMPARE(page.FARBEPIC(), qint32(0x00E0FFFF));
        for (int number : {11, 12, 13})
            QCOMPARE(page.picture(number)->backColor(), qint32(0x00E0FFFF));
        // Each picture drawn again after its new colour cleared it.
        QCOMPARE(page.picBILD13()->clearCount(), title + 2);
        QCOMPARE(page.picBILD12()->clearCount(), value + 2);
        // Still a single title: the second drawing replaced the first and was not put on top of
        // it.
        QCOMPARE(page.picBILD13()->drawn(DrawPrimitive::Kind::Text).size(), 1);
        QVERIFY(!page.picBILD12()->drawn().isEmpty());
        verifyFrameRow(7, 12, 37);

        // A click beside the pictures hands the switches and colours to the context dialog.
        page.Form_Click();
        frmKONTEXT* dialog = frmKONTEXT::loaded(f->main);
        QVERIFY(dialog);
        // The dialog holds the switches as text, 0 for off and 1 for on, so the two different
        // values also show that they were not swapped.
        QCOMPARE(dialog->rules().BOKFTag(), QString("0"));
        QCOMPARE(dialog->rules().BOKFSTag(), QString("1"));
        QVERIFY(!dialog->chkBOKF()->isChecked());
        dialog->cmdABBRECHEN_Click();
        verifyNoUnexpectedBox();
    }

    void inputPageIsNotRebuiltForResultsOfTheSample()
    {
        SingleSamplePage* input = &f->load(SinglePageDescriptor::input());
        SingleSamplePage* result = &f->load(SinglePageDescriptor::result());
        // Adds a result row for the active sample. Only the result page reads E5, so the input
        // page keeps its address while the result page is built anew with UL as its first result
        // text.
        f->insert("E5", 7, {"SA", "TSA"}, {Variant(std::int16_t(1)), Variant("UL")});
        QCOMPARE(&f->load(SinglePageDescriptor::input()), input);
        SingleSamplePage& rebuilt = f->load(SinglePageDescriptor::result());
        QCOMPARE(rebuilt.sample().resultTexts[0], QString("UL"));
        Q_UNUSED(result);
        QCOMPARE(f->area.subWindowList().size(), 2);
    }

    void cancelInAColumnsBoxEndsOnlyThatPass()
    {
        SingleSamplePage& page = f->load(SinglePageDescriptor::input());
        // A printer pass without a printer fails at the target; Cancel ends the value column's pass.
        const int frameWrites = f->count("SELECT COUNT(*) FROM [G0]");
        const int drawn = page.picBILD12()->drawn().size();
        f->dialogs().queueMessage(MsgResult::Cancel);
        page.BILD12(PictureOutput::Printer, 0, 4);
        QCOMPARE(f->dialogs().messages().size(), 1);
        QCOMPARE(f->dialogs().lastMessage().title, QString("Bild 12"));
        QCOMPARE(f->dialogs().lastMessage().buttons, MsgButtons::OkCancel);
        QCOMPARE(f->dialogs().lastMessage().icon, MsgIcon::Warning);
        // Takes only the first line of the message, because the lines after it are not part of
        // what is tested here.
        QCOMPARE(f->dialogs().lastMessage().text.section("\r\n", 0, 0), QString("VB-Error: 424"));
        QCOMPARE(page.picBILD12()->drawn().size(), drawn);
        QCOMPARE(f->count("SELECT COUNT(*) FROM [G0]"), frameWrites);
        // The other pictures draw as usual.
        page.BILD11(PictureOutput::Screen, 0, 0);
        page.BILD13(PictureOutput::Screen, 0, 0);
        QCOMPARE(page.picBILD13()->drawn(DrawPrimitive::Kind::Text).size(), 1);
        QVERIFY(PageFixture::texts(*page.picBILD11()).contains("Bodenprobe - Datensatz"));
        verifyNoUnexpectedBox();
    }

    void emptyPagesRenderedToPng()
    {
        // Uses a fixture of its own with a sample that has no description, stages or results, so
        // the pages are drawn with empty values. The one from init() stays untouched.
        PageFixture empty;
        empty.addSample(1, "LEER");
        // The list holds addresses, so the loop works with the descriptors themselves and makes no
        // copies.
        for (const SinglePageDescriptor* descriptor :
             {&SinglePageDescriptor::input(), &SinglePageDescriptor::result()}) {
            SingleSamplePage& page = empty.load(*descriptor);
            const QString file = PageFixture::savePng(page, "pages_empty_" + descriptor->name);
            // Only the existence of the file is checked; what the picture looks like is left to
            // the eye.
            QVERIFY(QFileInfo::exists(file));
        }
    }
};

// Creates the application object the widgets need and runs the private slots as tests. The moc
// file has to be included below because the Q_OBJECT class is declared in a source file and not in
// a header.
QTEST_MAIN(TestPageWindow)
#include "tst_pagewindow.moc"
