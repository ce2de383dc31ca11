// The running program while another program keeps one of its databases: a command whose statement
// waits for that program's lock hears the end of the session. The terminate signal is sent once the
// program is seen waiting; the command stops at once, no box follows, and the program ends as at any
// end of the session, within the time the desktop gives it. Without an end, the box after the wait
// says who keeps the file and how.

#include "FileHash.h"
#include "ProcessorWait.h"
#include "ProgramFixture.h"
#include "ProjectFiles.h"
#include "SqliteClient.h"

#include "commands/EingabeCommands.h"
#include "commands/frmEXPIMP.h"
#include "frame/SessionEnd.h"
#include "frame/frmMAIN.h"
#include "input/mdiEINGABE.h"
#include "platform/Connection.h"
#include "platform/DatabaseLocks.h"
#include "platform/FolderModel.h"
#include "platform/ScriptedDialogService.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>

using namespace plova;
using namespace plova::test;

namespace {

// The started program on the demo suite with a second project beside it; the end of the process is
// recorded instead of done.
struct Program : ProgramFixture
{
    QString otherFolder;
    QString otherDatabase;
    int ended = -1;

    Program() : ProgramFixture({}, QStringLiteral("de_DE"))
    {
        otherFolder = suite.projectsFolder() + QStringLiteral("/BV-2023.11");
        otherDatabase = ProjectFiles::makeProject(otherFolder);
        ProjectFiles::addSample(*ProjectFiles::open(otherDatabase), 41, QStringLiteral("KB 1/2"),
                                Variant(QStringLiteral("Auffüllung")));
        main->setProcessEnd([this](int status) { ended = status; });
        main->resize(1280, 900);
        start();
    }

    bool over() const { return ended >= 0 || main->isUnloaded(); }

    // The first sample the only active one, evaluated: Calculate builds its page.
    void evaluatedActiveSample()
    {
        Connection& db = *main->cnnX();
        const Variant id = db.scalar(QStringLiteral("SELECT MIN([ID]) FROM [E1] WHERE [ID]<>0"));
        db.execute(QStringLiteral("UPDATE [E1] SET [AKT]=CASE WHEN [ID]=? THEN 1 ELSE 0 END"), {id});
        db.execute(QStringLiteral("DELETE FROM [A1] WHERE [ID]=?"), {id});
        db.execute(QStringLiteral("INSERT INTO [A1] ([ID],[BONEU]) VALUES (?,0)"), {id});
        // The menu sets its items' states as it drops down.
        QMenu* evaluate = main->menu(QStringLiteral("mnuAUSWERTEN"));
        evaluate->popup(QPoint(0, 0));
        evaluate->hide();
    }

    // File › Export/Import with `inside` acting in the open dialog.
    void exportImport(const std::function<void(frmEXPIMP&)>& inside)
    {
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<frmEXPIMP*>(QApplication::activeModalWidget()))
                inside(*dialog);
        });
        main->menuItem(QStringLiteral("mnuEXPIMP"))->trigger();
    }
};

bool samePath(const QString& a, const QString& b)
{
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

// The other program: a transaction it keeps open, reading the file or writing it.
const QString reads = QStringLiteral("BEGIN; SELECT COUNT(*) FROM [E1];");
const QString writes = QStringLiteral("BEGIN EXCLUSIVE;");

} // namespace

class tst_LockWaits : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void aCommandWaitingForALockHearsTheEnd_data();
    void aCommandWaitingForALockHearsTheEnd();
    void theSessionManagersEndWhileAnotherProgramHoldsTheArchive();
    void aPageBuildRefusedAfterItsWaitSaysAnotherProgramReads_data();
    void aPageBuildRefusedAfterItsWaitSaysAnotherProgramReads();
};

void tst_LockWaits::cleanup()
{
    LockWait::setWhenWaiting({});
    Connection::setStatementWaitMilliseconds(0);
}

void tst_LockWaits::aCommandWaitingForALockHearsTheEnd_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("inOtherProject");
    QTest::addColumn<QString>("other");
    QTest::newRow("the save, the working copy written by another program") << "save" << false << writes;
    QTest::newRow("a page build, the working copy read by another program") << "build" << false << reads;
    QTest::newRow("Datei › Auswahl, the working copy written by another program") << "select" << false << writes;
    QTest::newRow("saving the input window's sample, the working copy read by another program")
        << "savesample" << false << reads;
    QTest::newRow("an export into a project another program writes") << "export" << true << writes;
    QTest::newRow("choosing a project another program writes") << "choose" << true << writes;
}

void tst_LockWaits::aCommandWaitingForALockHearsTheEnd()
{
    QFETCH(QString, command);
    QFETCH(bool, inOtherProject);
    QFETCH(QString, other);
    Program p;
    QVERIFY(p.main->cnnX());
    const QString held = inOtherProject ? p.otherDatabase : p.suite.workingCopy();
    const QByteArray project = fileHash(p.suite.projectDatabase());
    const QByteArray otherProject = fileHash(p.otherDatabase);
    if (command == QLatin1String("save")) {
        p.main->cnnX()->execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (900,'NEU',0)"));
        p.main->setGEAENDERT(true);
    } else if (command == QLatin1String("build")) {
        p.evaluatedActiveSample();
        QVERIFY(p.main->menuItem(QStringLiteral("mnuBERECHNEN"))->isEnabled());
    } else if (command == QLatin1String("savesample")) {
        p.main->menuItem(QStringLiteral("mnuNEU"))->trigger();
        auto* commands = p.main->findChild<EingabeCommands*>();
        QVERIFY(commands && commands->inputWindow());
        commands->inputWindow()->txtKEN()->setText(QStringLiteral("NEU9"));
    }

    // The program is seen waiting on the file with its whole wait before it: the signal goes.
    OwnClock signalled;
    LockWait::setWhenWaiting([&](const QString& file) {
        if (!signalled.isValid() && samePath(file, held)) {
            signalled.start();
            SessionEnd::raiseTerminate();
        }
    });
    std::unique_ptr<SqliteClientSession> holder;
    const auto hold = [&] {
        holder = std::make_unique<SqliteClientSession>(held, other);
        QVERIFY2(holder->isReady(), holder->output().constData());
    };
    if (!inOtherProject)
        hold();

    if (command == QLatin1String("save")) {
        p.main->menuItem(QStringLiteral("mnuSPEICHERN"))->trigger();
    } else if (command == QLatin1String("build")) {
        p.main->menuItem(QStringLiteral("mnuBERECHNEN"))->trigger();
    } else if (command == QLatin1String("select")) {
        p.main->menuItem(QStringLiteral("mnuAUSWAHL"))->trigger();
    } else if (command == QLatin1String("savesample")) {
        p.main->stbMAIN_PanelClick(Panel::SaveInput);
    } else {
        p.exportImport([&](frmEXPIMP& dialog) {
            const QModelIndex folder = dialog.folders()->index(p.otherFolder);
            if (command == QLatin1String("export")) {
                dialog.dirEXP()->setCurrentIndex(folder);
                QCOMPARE(dialog.lstEXP()->count(), 1);
                hold();
                dialog.lstIMP()->item(0)->setSelected(true);
                dialog.cmdEXP()->click();
            } else {
                hold();
                dialog.dirEXP()->setCurrentIndex(folder);
            }
        });
    }
    QVERIFY2(signalled.isValid(), "the program did not wait for the lock");
    QTRY_VERIFY_WITH_TIMEOUT(p.over(), 60000);
    const qint64 gone = signalled.elapsed();
    QVERIFY2(gone < 3000, qPrintable(QStringLiteral("%1 ms").arg(gone)));
    QVERIFY2(p.boxes.messages().isEmpty(), qPrintable(p.boxes.messageTexts().join(QLatin1Char('|'))));
    QVERIFY2(!p.boxes.unexpected(), qPrintable(p.boxes.unexpectedDescription()));
    QVERIFY(p.ended <= 0);
    QCOMPARE(holder->end(), 0);

    // Nothing of a stopped command reached a project; the archive's row went back.
    QCOMPARE(fileHash(p.suite.projectDatabase()), project);
    QCOMPARE(fileHash(p.otherDatabase), otherProject);
    QCOMPARE(integrityCheck(p.otherDatabase), QStringLiteral("ok"));
    QCOMPARE(sqliteClient(p.suite.archiveDatabase(), QStringLiteral("SELECT [PROG] FROM [ADMIN]")),
             QStringList{QStringLiteral("KALDOR")});
    // The input window's sample is nowhere, not even in part: its write was rolled back, and a working
    // copy left with nothing unsaved goes with the run.
    if (command == QLatin1String("savesample") && QFileInfo::exists(p.suite.workingCopy())) {
        QCOMPARE(integrityCheck(p.suite.workingCopy()), QStringLiteral("ok"));
        QCOMPARE(sqliteClient(p.suite.workingCopy(), QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [KEN]='NEU9'")),
                 QStringList{QStringLiteral("0")});
    }
    // The unsaved sample stays in the working copy, which the next start offers.
    if (command == QLatin1String("save")) {
        QCOMPARE(integrityCheck(p.suite.workingCopy()), QStringLiteral("ok"));
        QCOMPARE(sqliteClient(p.suite.workingCopy(), QStringLiteral("SELECT [KEN] FROM [E1] WHERE [ID]=900")),
                 QStringList{QStringLiteral("NEU")});
    }
}

// The session manager ends the session (as at a log-off) while another program holds ARCHIV.mdb: no
// signal marks that end, the program itself does. The hand-over row waits only a moment for the lock,
// no box follows, and the rest of the end is done: the unchanged working copy goes.
void tst_LockWaits::theSessionManagersEndWhileAnotherProgramHoldsTheArchive()
{
    Program p;
    QVERIFY(p.main->cnnX());
    SqliteClientSession holder(p.suite.archiveDatabase(), writes);
    QVERIFY2(holder.isReady(), holder.output().constData());

    OwnClock clock;
    clock.start();
    p.main->endSession(UnloadMode::SessionEnd);
    QVERIFY(p.main->isUnloaded());
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
    QVERIFY2(p.boxes.messages().isEmpty(), qPrintable(p.boxes.messageTexts().join(QLatin1Char('|'))));
    QVERIFY2(!p.boxes.unexpected(), qPrintable(p.boxes.unexpectedDescription()));
    QCOMPARE(holder.end(), 0);
    QCOMPARE(sqliteClient(p.suite.archiveDatabase(), QStringLiteral("SELECT [PROG] FROM [ADMIN]")),
             QStringList{QStringLiteral("PLOVA")});
    QVERIFY(!QFileInfo::exists(p.suite.workingCopy()));
}

void tst_LockWaits::aPageBuildRefusedAfterItsWaitSaysAnotherProgramReads_data()
{
    QTest::addColumn<QString>("other");
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<QString>("expected");
    const QString read =
        QStringLiteral("Die Datenbank %1 wird gerade von einem anderen Programm gelesen und kann jetzt "
                       "nicht beschrieben werden. Bitte erneut versuchen, sobald das Programm mit dem "
                       "Lesen fertig ist.");
    const QString written = QStringLiteral("Die Datenbank %1 wird gerade von einem anderen Programm geschrieben und "
                                           "kann jetzt nicht gelesen werden.");
    QTest::newRow("another program reads, OK") << reads << MsgResult::Ok << read;
    QTest::newRow("another program reads, Cancel") << reads << MsgResult::Cancel << read;
    QTest::newRow("another program writes, OK") << writes << MsgResult::Ok << written;
}

// Another program reads or writes the working copy while Calculate builds a page, and nobody ends the
// session: the build waits for it once, and its one box names the working copy and says whether the
// other program reads it (the build's first write waited) or writes it (its first read waited),
// whatever the answer: no later read or write of the build waits for that program again or shows a
// box of its own, no later step of the command runs, and the windows take input again. The next
// command waits anew: with the other program gone it builds the page without a box.
void tst_LockWaits::aPageBuildRefusedAfterItsWaitSaysAnotherProgramReads()
{
    QFETCH(QString, other);
    QFETCH(MsgResult, answer);
    QFETCH(QString, expected);
    Connection::setStatementWaitMilliseconds(300);
    Program p;
    p.evaluatedActiveSample();
    SqliteClientSession holder(p.suite.workingCopy(), other);
    QVERIFY2(holder.isReady(), holder.output().constData());
    int waits = 0;
    LockWait::setWhenWaiting([&](const QString& file) { waits += samePath(file, p.suite.workingCopy()) ? 1 : 0; });
    p.boxes.queueMessages({answer});

    p.main->menuItem(QStringLiteral("mnuBERECHNEN"))->trigger();
    QVERIFY2(!p.boxes.unexpected(), qPrintable(p.boxes.unexpectedDescription()));
    QCOMPARE(p.boxes.messageTexts(), QStringList{QStringLiteral("VB-Error: 3000\r\n") +
                                                 expected.arg(QDir::toNativeSeparators(p.suite.workingCopy()))});
    QCOMPARE(p.boxes.messages().at(0).title, p.main->caption(QStringLiteral("mnuBERECHNEN")));
    QCOMPARE(waits, 1);
    QVERIFY(p.main->isEnabled());
    QVERIFY(!p.main->GEAENDERT());
    QCOMPARE(holder.end(), 0);

    p.main->menuItem(QStringLiteral("mnuBERECHNEN"))->trigger();
    QVERIFY2(!p.boxes.unexpected(), qPrintable(p.boxes.unexpectedDescription()));
    QCOMPARE(p.boxes.messages().size(), 1);
    QCOMPARE(waits, 1);
    QVERIFY(p.main->GEAENDERT());
}

QTEST_MAIN(tst_LockWaits)
#include "tst_lockwaits.moc"
