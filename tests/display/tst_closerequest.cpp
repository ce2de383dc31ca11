// The window manager's close request (the close box) while a command works, as the X server
// delivers it: sent by another client (as a window manager sends it) to the main window of the real
// program in the virtual X server the test runs in, or, during an export/import copy, to the
// export/import dialog, which the desktop alone lets the user close then. It ends the session as a
// terminate signal does: the command stops, no box follows, the process ends within 3 s, and the
// working copy is kept as it was. While no command works the close box keeps its question about
// unsaved changes.

#include "ProcessorWait.h"
#include "ProgramFixture.h"
#include "SqliteClient.h"

#include "commands/ProjectFiles.h"
#include "commands/frmEXPIMP.h"
#include "comparison/mdiMSEITE.h"
#include "frame/WorkingCopy.h"
#include "frame/frmKONTEXT.h"
#include "frame/frmMAIN.h"

#include "platform/DatabaseFile.h"
#include "platform/Environment.h"
#include "platform/QtDialogService.h"
#include "platform/ScriptedDialogService.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <functional>

using namespace plova;
using namespace plova::test;

namespace {

// The program on a suite, its process end recorded instead of done.
struct ClosedProgram
{
    ProgramFixture p;
    int ended = -1;
    // From the close request on, in the program's own time (it runs in this process).
    OwnClock sinceEnd;

    ClosedProgram() { p.env.setWaitEnabled(true); }

    bool start()
    {
        if (!p.start())
            return false;
        p.main->setProcessEnd([this](int status) {
            if (ended < 0)
                ended = status;
        });
        return QTest::qWaitForWindowExposed(p.main.get());
    }

    // Measured points of a lab's diagrams in the project database, a quarter of them deleted again: a
    // compaction of some seconds with free pages to drop.
    bool addMeasuredPoints()
    {
        return p.suite.isValid() &&
               sqliteClient(p.suite.projectDatabase(),
                            QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; WITH RECURSIVE n(i) AS "
                                           "(SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<1000000) INSERT INTO "
                                           "[G2_2] ([ID],[IDOBJEKT],[KEN],[LFDNR],[PKTNR],[PX],[PY]) SELECT 100000 + "
                                           "i / 4000, 20, 'P', i % 7, i % 4000, i * 0.001, random() / 1e18 FROM n; "
                                           "DELETE FROM [G2_2] WHERE [ID] >= 100000 AND [ID] % 4 = 0;"))
                   .filter(QStringLiteral("rror"))
                   .isEmpty();
    }

    // Evaluate › Calculate Multiple over every sample: the comparison pages, shown; the surface of the
    // first one outside its pictures, where a click opens the page context window. nullptr when missing.
    QWidget* comparisonPageSurface()
    {
        p.activateEverySample();
        p.boxes.queueInput(QStringLiteral("Vergleich"));
        QAction* item = p.main->menuItem(QStringLiteral("mnuMBERECHNEN"));
        item->setEnabled(true);
        item->trigger();
        auto* page = p.main->findChild<mdiMSEITE*>(QStringLiteral("mdiMSEITE1"));
        return page ? page->findChild<QWidget*>(QStringLiteral("surface")) : nullptr;
    }

    // Tools › Compact, as the user chooses it also while pages are shown.
    void compact()
    {
        QAction* item = p.main->menuItem(QStringLiteral("mnuKOMPRIMIEREN"));
        item->setEnabled(true);
        item->trigger();
    }

    // The program ended by itself (status 0, unloaded) within `milliseconds` of the close request.
    void verifyEndedWithin(qint64 milliseconds)
    {
        QTRY_VERIFY_WITH_TIMEOUT(ended >= 0, 60000);
        QVERIFY2(sinceEnd.elapsed() < milliseconds, qPrintable(sinceEnd.said()));
        QCOMPARE(ended, 0);
        QVERIFY(p.main->isUnloaded());
    }

    // The close request to a window (the main window unless another is named), sent from another
    // client now, while a command works: called where the command lets events in or from inside SQLite's
    // work, at a point of the command's own progress. The command is kept there, letting events in as
    // it does itself, until the program has taken the request in, so that it comes inside the work
    // whatever the speed of the machine.
    void closeNow(const QWidget* window = nullptr)
    {
        sendClose(window);
        QElapsedTimer held;
        held.start();
        while (!p.env.stopRequested() && held.elapsed() < 10000) {
            p.env.letWindowsPaint();
            QThread::msleep(1);
        }
        QVERIFY2(p.env.stopRequested(), "the close request was not taken in");
    }

    // The close request to a window (the main window unless another is named), sent from another client
    // now; it is with the X server when this returns, and the program takes it in as it next lets
    // events in.
    void sendClose(const QWidget* window = nullptr)
    {
        QProcess sender;
        sender.start(QStringLiteral(PLOVA_WINDOW_MANAGER_CLOSE),
                     {QString::number((window ? window : p.main.get())->winId())});
        QVERIFY(sender.waitForFinished());
        QCOMPARE(sender.exitCode(), 0);
        sinceEnd.start();
    }

    // The close request inside SQLite's compaction, once its new file holds a quarter of the working
    // copy's bytes; false when the compaction never came there.
    bool closeInsideTheCompaction()
    {
        bool sent = false;
        DatabaseFile::setWhileCompacting([&](const QString& source, const QString& target) {
            if (sent || QFileInfo(target).size() * 4 < QFileInfo(source).size())
                return;
            sent = true;
            closeNow();
        });
        compact();
        DatabaseFile::setWhileCompacting({});
        return sent;
    }
};

// Runs `at` each time the program lets events in while `during` runs, until `at` answers true.
void whenEventsLetIn(const std::function<void()>& during, const std::function<bool()>& at)
{
    QTimer asked;
    bool done = false;
    QObject::connect(&asked, &QTimer::timeout, [&] {
        if (!done)
            done = at();
    });
    asked.start(0);
    during();
}

} // namespace

class TestCloseRequest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    // Extras › Komprimieren of a working copy with free pages; the close box while SQLite works.
    void closeBoxDuringACompaction()
    {
        ClosedProgram run;
        QVERIFY2(run.p.suite.isValid(), qPrintable(run.p.suite.errorText()));
        // Measured points of a lab's diagrams, a quarter of them deleted again: a compaction of some
        // seconds with free pages to drop.
        QVERIFY(run.addMeasuredPoints());
        QVERIFY(run.start());
        const qint64 before = QFileInfo(run.p.suite.workingCopy()).size();

        QVERIFY2(run.closeInsideTheCompaction(), "the compaction did not come to its point");
        run.verifyEndedWithin(3000);
        if (QTest::currentTestFailed())
            return;
        // No report, no question; the working copy as it was, free pages included.
        QVERIFY2(run.p.boxes.messages().isEmpty(), qPrintable(run.p.boxes.messages().value(0).text));
        QCOMPARE(QFileInfo(run.p.suite.workingCopy()).size(), before);
        QVERIFY(sqliteClient(run.p.suite.workingCopy(), QStringLiteral("PRAGMA freelist_count")).value(0).toInt() > 0);
        QVERIFY(
            !QFileInfo::exists(run.p.suite.workingCopy().replace(QStringLiteral(".mdb"), QStringLiteral("TEMP.mdb"))));
        QVERIFY(!run.p.boxes.unexpected());
    }

    // Extras › Komprimieren; the close box as the compaction ends: after it let events in for the last
    // time, right before its report comes up, or while the report is shown. The report is a box modal
    // over the main window, to which Qt then gives no close event; the request ends the program all the
    // same, at once, the report goes unanswered, and nothing speaks after it.
    void closeBoxAsACompactionEnds_data()
    {
        QTest::addColumn<bool>("whileShown");
        QTest::addRow("after its last step, before its report") << false;
        QTest::addRow("while its report is shown") << true;
    }

    void closeBoxAsACompactionEnds()
    {
        QFETCH(bool, whileShown);
        ClosedProgram run;
        QVERIFY(run.start());

        bool reached = false;
        bool sent = false;
        bool shownAtTheEnd = false;
        WorkingCopy::setBeforeCompactionReport([&] {
            reached = true;
            if (!whileShown) {
                run.sendClose();
                sent = true;
            }
            // The report as the program shows it: its own box, modal over the main window. Nobody
            // answers it: it goes when the program has ended, or after 10 s when the request was lost.
            QElapsedTimer open;
            open.start();
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box)
                    return;
                if (!sent && box->windowHandle() && box->windowHandle()->isExposed()) {
                    sent = true;
                    run.sendClose();
                }
                if (run.ended >= 0 || open.elapsed() > 10000) {
                    shownAtTheEnd = run.ended >= 0;
                    box->done(0);
                }
            });
            watch.start(5);
            QtDialogService report;
            report.setParentWindow(run.p.main.get());
            report.message(QStringLiteral("Datenbank wurde komprimiert"), QStringLiteral("Komprimieren"));
        });
        const auto noHook = qScopeGuard([] { WorkingCopy::setBeforeCompactionReport({}); });
        run.compact();
        QVERIFY2(reached, "the compaction did not come to its report");
        QVERIFY(sent);
        run.verifyEndedWithin(3000);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(shownAtTheEnd);
        // No report of the program's after the end, and no question.
        QVERIFY2(run.p.boxes.messages().isEmpty(), qPrintable(run.p.boxes.messages().value(0).text));
        QVERIFY2(!run.p.boxes.unexpected(), qPrintable(run.p.boxes.unexpectedDescription()));
        // The compacted working copy stays whole for the next start.
        QVERIFY(QFileInfo::exists(run.p.suite.workingCopy()));
        QCOMPARE(sqliteClient(run.p.suite.workingCopy(), QStringLiteral("PRAGMA integrity_check")),
                 QStringList{QStringLiteral("ok")});
    }

    // Evaluate › Calculate Multiple over every sample; the close box while the command holds its full
    // progress bar.
    void closeBoxDuringCalculateMultiple()
    {
        ClosedProgram run;
        QVERIFY(run.start());
        run.p.activateEverySample();
        run.p.boxes.queueInput(QStringLiteral("Vergleich"));

        QAction* item = run.p.main->menuItem(QStringLiteral("mnuMBERECHNEN"));
        item->setEnabled(true);
        bool sent = false;
        whenEventsLetIn([&] { item->trigger(); },
                        [&] {
                            if (!run.p.env.pumping() || run.p.main->isEnabled() ||
                                run.p.main->pgbBERECHNEN().value() < 100)
                                return false;
                            sent = true;
                            run.closeNow();
                            return true;
                        });
        QVERIFY2(sent, "the command did not come to its full progress bar");
        run.verifyEndedWithin(3000);
        if (QTest::currentTestFailed())
            return;
        // The comment box came before the close; no quit question after it.
        QCOMPARE(run.p.boxes.messages().size(), 0);
        QVERIFY2(!run.p.boxes.unexpected(), qPrintable(run.p.boxes.unexpectedDescription()));
        // The pages were built on a working copy that now holds changes: it stays for the next start.
        QVERIFY(QFileInfo::exists(run.p.suite.workingCopy()));
    }

    // File › Export/Import, every sample of the project exported into another project; the close box
    // of the export/import dialog while the samples are copied. The copy stops after the sample in
    // hand: every sample in the other project is whole.
    void closeBoxOfTheExportDialogDuringACopy()
    {
        ClosedProgram run;
        QVERIFY2(run.p.suite.isValid(), qPrintable(run.p.suite.errorText()));
        // 300 samples of 2000 measured points each: a copy of some seconds.
        QVERIFY(sqliteClient(run.p.suite.projectDatabase(),
                             QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE "
                                            "i<299) INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT]) SELECT 1000 + i, 'EX' "
                                            "|| i, 'Messpunkte', 0 FROM n; WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL "
                                            "SELECT i+1 FROM n WHERE i<599999) INSERT INTO [G2_2] ([ID],[IDOBJEKT],"
                                            "[KEN],[LFDNR],[PKTNR],[PX],[PY]) SELECT 1000 + i / 2000, 20, 'P', i % 7, "
                                            "i % 2000, i * 0.001, i * 0.002 FROM n;"))
                    .filter(QStringLiteral("rror"))
                    .isEmpty());
        const QString otherFolder = run.p.suite.projectsFolder() + QStringLiteral("/BV-2023.11");
        const QString other = ProjectFiles::makeProject(otherFolder);
        QVERIFY(run.start());

        bool copied = false;
        bool sent = false;
        qint64 copyReturned = -1;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<frmEXPIMP*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            dialog->setFolder(otherFolder);
            dialog->lstIMP()->selectAll();
            // The close request once the copy has let events in 30 times: it does so between two
            // samples.
            int letIn = 0;
            whenEventsLetIn([&] { dialog->cmdEXP()->click(); },
                            [&] {
                                if (!run.p.env.pumping() || ++letIn < 30)
                                    return false;
                                sent = true;
                                run.closeNow(dialog);
                                return true;
                            });
            copied = true;
            copyReturned = run.sinceEnd.elapsed();
        });
        run.p.main->menuItem(QStringLiteral("mnuEXPIMP"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(run.ended >= 0, 60000);
        const qint64 gone = run.sinceEnd.elapsed();
        QVERIFY2(gone < 3000, qPrintable(run.sinceEnd.said()));
        QVERIFY(copied);
        QVERIFY2(sent, "the copy did not let events in 30 times");
        QVERIFY2(copyReturned >= 0 && copyReturned < 3000, qPrintable(QString::number(copyReturned)));
        QCOMPARE(run.ended, 0);
        QVERIFY(run.p.main->isUnloaded());
        QVERIFY2(run.p.boxes.messages().isEmpty(), qPrintable(run.p.boxes.messages().value(0).text));
        QVERIFY2(!run.p.boxes.unexpected(), qPrintable(run.p.boxes.unexpectedDescription()));

        // Some samples went over, not all of them, and each of those whole.
        const int exported =
            sqliteClient(other, QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [KEN] LIKE 'EX%'")).value(0).toInt();
        qInfo("process gone %lld ms after the close request to the export/import dialog, %d of 300 samples "
              "exported",
              gone, exported);
        QVERIFY2(exported > 0 && exported < 300, qPrintable(QString::number(exported)));
        QCOMPARE(sqliteClient(other, QStringLiteral("SELECT COUNT(*) FROM [E1] JOIN [G2_2] USING ([ID]) WHERE "
                                                    "[E1].[KEN] LIKE 'EX%'")),
                 QStringList{QString::number(exported * 2000)});
        QCOMPARE(sqliteClient(other, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
        // The export changed the project: the working copy stays for the next start.
        QVERIFY(QFileInfo::exists(run.p.suite.workingCopy()));
    }

    // A click on a comparison page during a compaction, while every window is disabled, reaches no
    // code of the program: no context window opens in the middle of the command.
    void clickOnAPageDuringACompactionOpensNothing()
    {
        ClosedProgram run;
        QVERIFY(run.addMeasuredPoints());
        QVERIFY(run.start());
        QWidget* surface = run.comparisonPageSurface();
        QVERIFY(surface);

        // The click comes as soon as the compaction has disabled the windows and lets events in.
        bool clicked = false;
        bool openedMeanwhile = true;
        QTimer clicker;
        QObject::connect(&clicker, &QTimer::timeout, [&] {
            if (clicked || run.p.main->isEnabled())
                return;
            clicked = true;
            QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(10, 10));
            openedMeanwhile = frmKONTEXT::loaded(*run.p.main) != nullptr;
        });
        clicker.start(0);
        run.p.boxes.queueMessage(MsgResult::Ok); // the compaction's report
        run.compact();
        QVERIFY2(clicked, "the click did not come while the compaction ran");
        QVERIFY(!openedMeanwhile);
        QVERIFY(!frmKONTEXT::loaded(*run.p.main));
        QCOMPARE(run.p.boxes.messages().size(), 1);
        QVERIFY2(!run.p.boxes.unexpected(), qPrintable(run.p.boxes.unexpectedDescription()));
        QVERIFY(run.p.main->isEnabled());
    }

    // The page context window was open when the compaction began: it belongs to the main window and
    // is disabled with it, so it holds no input back, and the close box ends the program within 3 s.
    void closeBoxDuringACompactionWithTheContextWindowOpen()
    {
        ClosedProgram run;
        QVERIFY(run.addMeasuredPoints());
        QVERIFY(run.start());
        QWidget* surface = run.comparisonPageSurface();
        QVERIFY(surface);
        QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(10, 10));
        frmKONTEXT* dialog = frmKONTEXT::loaded(*run.p.main);
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));

        QVERIFY2(run.closeInsideTheCompaction(), "the compaction did not come to its point");
        run.verifyEndedWithin(3000);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(run.p.boxes.messages().isEmpty(), qPrintable(run.p.boxes.messages().value(0).text));
    }

    // No command works: the close box asks about the unsaved changes, and Cancel keeps the program.
    void closeBoxWhileIdleAsks()
    {
        ClosedProgram run;
        QVERIFY(run.start());
        run.p.main->setGEAENDERT(true);
        run.p.boxes.queueMessage(MsgResult::Cancel);
        QProcess sender;
        sender.start(QStringLiteral(PLOVA_WINDOW_MANAGER_CLOSE), {QString::number(run.p.main->winId())});
        QVERIFY(sender.waitForFinished());
        QTRY_COMPARE(run.p.boxes.messages().size(), 1);
        QCOMPARE(run.p.boxes.lastMessage().text,
                 QStringLiteral("Sollen die Änderungen in Projekt BV-2024.07 gespeichert werden?"));
        QCOMPARE(run.p.boxes.lastMessage().title, QStringLiteral("&Beenden"));
        QTest::qWait(200);
        QVERIFY(!run.p.main->isUnloaded());
        QCOMPARE(run.ended, -1);
        QVERIFY(run.p.main->isVisible());
    }
};

QTEST_MAIN(TestCloseRequest)
#include "tst_closerequest.moc"
