// A run of the program for the fault matrix: the real main window on a suite, driven by a list of
// steps instead of a user, with every box answered as a careful user would and written to the
// standard output. The matrix kills it at chosen points and looks at the files afterwards.
//
//     faults_driver <program folder> <settings file> <user> <step>,<step>,...
//
// Steps: start, add:<identification>, save, compact, quit, hold:<file> (waits until the file
// exists), compactonsave (the save's compaction question is answered Yes from then on). Before each
// step it prints "phase <step>"; afterwards "typed <identification>" once the sample is committed
// to the working copy, "started <0|1>", "saved", "compacted", "ended". Every box is printed as
// "box <text>". PLOVA_FAULT_FSIZE limits the size of the files it writes;
// PLOVA_FAULT_DAMAGE=<folder> overwrites a page in the middle of every copy made into that folder,
// after the copy is written and before it is checked and goes into its target ("damaged <file>").
// PLOVA_FAULT_SAY_COPIED=1 prints "copied <file>" once a copy is written, before it is read back and
// checked; with PLOVA_FAULT_HOLD_COPIED=<file> it then holds until that file exists.
// PLOVA_FAULT_SAY_WAITING=1 prints "waiting <file>" each time the program begins to wait for another
// program's lock on a database. PLOVA_FAULT_STATEMENT_WAIT=<ms> shortens how long a statement of the
// program's own connections waits for such a lock.
//
// Moments of the save: PLOVA_FAULT_SAY_LOCKING=1 prints "locking <file>" once the save has the project
// database open and is about to ask for its write lock (and wait for another program's); with
// PLOVA_FAULT_HOLD_WRITTEN=1 the save prints "written" once the project database holds the working
// copy and holds there, before the record beside the working copy says so, until it is killed. With
// PLOVA_FAULT_KEEP_ASKING=1 the save's question whether to overwrite what others changed is the
// program's own box, which nobody answers: it prints "asking" and stays open in its event loop until
// the process is ended from outside; "asking shown" follows from inside that loop once the box is shown.
//
// Steps through the program's own commands, for an end that comes while they run:
// stages:<identification>:<n> (a sample with n stages of the direct shear test, the only active
// one), open (File › Open on it), savesample (panel 8 "OK", overwriting it), build (Evaluate ›
// Calculate; build:<file> prints "holding" once the menu has dropped down and holds until that file
// exists, before the command), run (the program's event loop, as after a start), multiple (Evaluate › Calculate
// Multiple over every sample), print (panel 2: every page of a build into the PDF file
// PLOVA_FAULT_PRINT_FILE names, in PLOVA_FAULT_PRINT_COPIES copies). With PLOVA_FAULT_X11=1 the
// program runs on the X display it is given instead of offscreen. "returned <step>" follows each of
// these commands, and an end of the process by the program itself prints "ended"; one that the end's
// bound made, where the program's own end had not finished in time, "bounded".
// PLOVA_FAULT_WAITS=1 keeps the program's pauses. export:<project folder> exports every sample of the
// working copy into that project through the export/import dialog's rules (a command, which arm
// reaches too) and prints "exported <identification>" for each sample the target then holds.
// PLOVA_FAULT_XGONE_IN_CHECK=1 (with PLOVA_FAULT_X11=1) holds SQLite's check of a copy on its
// thread until it is interrupted (prints "checking <database>", and "check stopped" once let go);
// meanwhile, from inside the event processing of the program's next pump, it kills that X server
// (prints "xgone beside <the files in the working copy's folder>") and hands Qt the events that
// follow, so that Qt finds the broken connection itself and takes its own way out.
//
// dialog:<auswahl|expimp> opens File › Auswahl (the program's own sample list) or File › Export-Import
// and prints "showing <dialog>" once the dialog waits for its user, "returned dialog" once the command
// has returned; dialog:expimp:<project folder> first imports every sample of that project through the
// dialog and prints "imported". With PLOVA_FAULT_PRINT_HOLD=<folder> a print into a file prints "print
// document" as the document of its file begins to be made and "print file" as the file begins to be
// written, and holds at each until a file of that name ("document", "file") exists in the folder; one
// that holds "display" holds it on until the program's connection to the X server is found broken.
//
// arm:<way>:<point> places a fault at a point of the next command's own progress (start, save,
// compact and the commands above): not after a time, but where the work has come to.
// - Points: <n> or begin:<n>, the n-th time the command lets events in (a command that works row by
//   row lets them in once a row, a copy once a stretch of pages); locked:<n>, copied:<n> and
//   locking:<n>, the n-th time after the copy under way holds its source's lock (the start's copy;
//   the save's write into the project database), after a copy has been written (it is read back and
//   checked) and after the save's write has asked for the project's lock, 0 for the moment itself;
//   check:<n>, the n-th time while SQLite checks a copy on its thread; compaction:<per cent>, inside
//   SQLite's compaction once the new file holds that share of the working copy's bytes; report:0, once
//   the compaction's report is shown, which is then the program's own box, modal over the main
//   window, that nobody answers (the work is not kept there: the program is in the box). A point that
//   is no time of letting events in (a moment, the compaction's) brings the fault at the next such
//   time, as the program takes an end in then; a hold comes at once.
// - Ways: term (a terminate signal to the process; prints "signal"), hup (a hang-up signal; prints
//   "signal" too), close (a close of the main
//   window; "closing"), wmclose (the window manager's close request to the main window from another
//   client through the X server; "closing"), xgone (the X server, the process PLOVA_FAULT_X_SERVER
//   names, killed; "xgone"). The work is then kept at that point, letting events in, until the program
//   has taken the end in, so that the end comes inside the work whatever the speed of the machine.
//   hold prints "held" and keeps the work there, letting events in where the point does, until the
//   program has taken an end in that came from outside, or the file PLOVA_FAULT_RELEASE names exists.
// With PLOVA_FAULT_SAY_EVENTS=1 each of these commands prints, as it returns, how often it let events
// in at each stage: "events begin=<n> locked=<n> copied=<n> locking=<n> check=<n>" (the count of a
// stage's last time; check: while SQLite checked a copy).

// Output files: limit:<bytes> limits the size of the files the program writes from then on (a full
// disk); word (panel 13, the active page to the word processor; "opened <file>" for a document handed
// on) and copy (panel 12, the screen copy, named "Kopie") each print "returned <step>".

#include "commands/Commands.h"
#include "commands/EingabeCommands.h"
#include "commands/ExpImpRules.h"
#include "commands/frmEXPIMP.h"
#include "frame/SessionEnd.h"
#include "frame/WorkingCopy.h"
#include "frame/frmAUSWAHL.h"
#include "frame/frmMAIN.h"

#include "platform/BackgroundWork.h"
#include "platform/Connection.h"
#include "platform/DatabaseFile.h"
#include "platform/DatabaseLocks.h"
#include "platform/DialogService.h"
#include "platform/DisplayConnection.h"
#include "platform/EndOfSession.h"
#include "platform/Environment.h"
#include "platform/PrinterTarget.h"
#include "platform/QtDialogService.h"
#include "platform/RecordSet.h"
#include "platform/Variant.h"
#include "platform/VbError.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <utility>

#include <sys/resource.h>
#include <unistd.h>

namespace {

void say(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Yes to going on with an interrupted run's copy and to saving when quitting, No to compacting
// before a save and to overwriting what others changed in the project since the start, OK to every
// report.
class AnsweringDialogs : public plova::DialogService
{
public:
    plova::MsgResult message(const plova::MessageRequest& request) override
    {
        say(QStringLiteral("box ") + QString(request.text).replace(QStringLiteral("\r\n"), QStringLiteral(" | ")));
        switch (request.buttons) {
        case plova::MsgButtons::YesNo:
            // What another user or program committed since the start is not overwritten, unless the
            // matrix has put the project in place itself (PLOVA_FAULT_OVERWRITE=1).
            if (request.text.contains(QStringLiteral("von einem anderen Benutzer oder Programm geändert"))) {
                if (qEnvironmentVariableIntValue("PLOVA_FAULT_KEEP_ASKING") == 1) {
                    say(QStringLiteral("asking"));
                    QTimer shown;
                    QObject::connect(&shown, &QTimer::timeout, [&shown] {
                        const QWidget* box = QApplication::activeModalWidget();
                        if (qobject_cast<const QMessageBox*>(box) && box->isVisible()) {
                            shown.stop();
                            say(QStringLiteral("asking shown"));
                        }
                    });
                    shown.start(5);
                    plova::QtDialogService unanswered;
                    unanswered.setParentWindow(parentWindow());
                    return unanswered.message(request);
                }
                return qEnvironmentVariableIntValue("PLOVA_FAULT_OVERWRITE") == 1 ? plova::MsgResult::Yes
                                                                                  : plova::MsgResult::No;
            }
            return request.helpContext == 34 && !compactBeforeSave ? plova::MsgResult::No : plova::MsgResult::Yes;
        case plova::MsgButtons::YesNoCancel:
            return plova::MsgResult::Yes;
        default:
            if (whenReportShown && request.text.contains(QStringLiteral("komprimiert"))) {
                QTimer shown;
                QObject::connect(&shown, &QTimer::timeout, [this, &shown] {
                    const QWidget* box = QApplication::activeModalWidget();
                    if (qobject_cast<const QMessageBox*>(box) && box->windowHandle() &&
                        box->windowHandle()->isExposed()) {
                        shown.stop();
                        std::exchange(whenReportShown, {})();
                    }
                });
                shown.start(5);
                plova::QtDialogService unanswered;
                unanswered.setParentWindow(parentWindow());
                return unanswered.message(request);
            }
            return plova::MsgResult::Ok;
        }
    }
    // The screen copy's name; every other input box is cancelled.
    std::optional<QString> input(const plova::InputRequest& request) override
    {
        if (request.title == QLatin1String("KOPIE"))
            return QStringLiteral("Kopie");
        return std::nullopt;
    }
    std::optional<qint32> chooseColor(qint32, const QString&) override { return std::nullopt; }
    // Cancelled, unless a file to print into is named.
    bool choosePrinter(plova::PrintRequest& request) override
    {
        const QString file = qEnvironmentVariable("PLOVA_FAULT_PRINT_FILE");
        if (file.isEmpty() || !request.printer)
            return false;
        request.printer->setOutputFormat(QPrinter::PdfFormat);
        request.printer->setOutputFileName(file);
        request.copies = std::max(1, qEnvironmentVariableIntValue("PLOVA_FAULT_PRINT_COPIES"));
        return true;
    }
    // Yes to the compaction the save offers above 10 MB.
    bool compactBeforeSave = false;
    // When set, the compaction's report is the program's own box, and this runs once, as it is shown.
    std::function<void()> whenReportShown;
    std::optional<QString> chooseFolder(const plova::FileRequest&) override { return std::nullopt; }
    std::optional<QString> chooseOpenFile(const plova::FileRequest&) override { return std::nullopt; }
    std::optional<QString> chooseSaveFile(const plova::FileRequest&) override { return std::nullopt; }
};

// The X server the program runs on, as a crash or a dropped remote session ends it: the process
// PLOVA_FAULT_X_SERVER names.
void killXServer()
{
    const pid_t server = pid_t(qEnvironmentVariableIntValue("PLOVA_FAULT_X_SERVER"));
    if (server > 0)
        ::kill(server, SIGKILL);
}

// SQLite's check of a copy is held on its thread (PLOVA_FAULT_XGONE_IN_CHECK).
std::atomic<bool> g_checkHeld = false;

// A fault armed for a point of the next command's progress: arm:<way>:<point> (see above).
struct FaultPoint
{
    bool armed = false;
    QString way;
    // begin, locked, copied, locking, check or compaction
    QString stage;
    // How often the command has let events in at that stage (0: the stage's moment itself), or the
    // share of the working copy the compaction's new file holds, in per cent.
    int at = 0;

    static FaultPoint parse(const QString& value)
    {
        FaultPoint point;
        point.armed = true;
        point.way = value.section(QLatin1Char(':'), 0, 0);
        const QString where = value.section(QLatin1Char(':'), 1);
        point.stage =
            where.contains(QLatin1Char(':')) ? where.section(QLatin1Char(':'), 0, 0) : QStringLiteral("begin");
        point.at = where.section(QLatin1Char(':'), -1).toInt();
        return point;
    }
};

// A sample with a long stage list, committed to the working copy as the only active sample and
// already evaluated (so that Calculate builds its page).
void addSampleWithStages(plova::frmMAIN& window, const QString& ken, int stages)
{
    plova::Connection& db = *window.cnnX();
    const plova::Variant id(std::int32_t(db.scalar(QStringLiteral("SELECT MAX([ID]) FROM [E1]")).toLong() + 1));
    db.beginTransaction();
    db.execute(QStringLiteral("UPDATE [E1] SET [AKT]=0"));
    db.execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT]) VALUES (?,?,?,1)"),
               {id, plova::Variant(ken), plova::Variant(QStringLiteral("Scherversuch"))});
    db.execute(QStringLiteral("INSERT INTO [E2] ([ID],[RSVEA]) VALUES (?,1)"), {id});
    db.execute(QStringLiteral("INSERT INTO [E5] ([ID]) VALUES (?)"), {id});
    db.execute(QStringLiteral("INSERT INTO [A1] ([ID],[BONEU]) VALUES (?,0)"), {id});
    for (int nr = 0; nr < stages; ++nr)
        db.execute(QStringLiteral("INSERT INTO [E3] ([ID],[NR],[SI]) VALUES (?,?,?)"),
                   {id, plova::Variant(std::int32_t(nr)), plova::Variant(double(50 + nr))});
    db.commitTransaction();
    window.setGEAENDERT(true);
}

} // namespace

int main(int argc, char* argv[])
{
    // As the program's own main() begins; an end its bound ends prints "bounded".
    plova::SessionEnd::listenFromNowOn();
    plova::EndOfSession::boundTheEnd([] {
        const char line[] = "bounded\n";
        [[maybe_unused]] const auto written = ::write(STDOUT_FILENO, line, sizeof line - 1);
    });
    const bool onDisplay = qEnvironmentVariableIntValue("PLOVA_FAULT_X11") == 1;
    qputenv("QT_QPA_PLATFORM", onDisplay ? "xcb" : "offscreen");
    if (const qint64 limit = qEnvironmentVariableIntValue("PLOVA_FAULT_FSIZE"); limit > 0) {
        // A full disk, as `ulimit -f` makes one: the program itself lets writes beyond the limit fail
        // instead of being ended by the signal that comes with them.
        const rlimit size{rlim_t(limit), rlim_t(limit)};
        ::setrlimit(RLIMIT_FSIZE, &size);
    }
    const bool sayCopied = qEnvironmentVariableIntValue("PLOVA_FAULT_SAY_COPIED") == 1;
    const bool sayLocking = qEnvironmentVariableIntValue("PLOVA_FAULT_SAY_LOCKING") == 1;
    const QString damaged = qEnvironmentVariable("PLOVA_FAULT_DAMAGE");
    const QString holdCopied = qEnvironmentVariable("PLOVA_FAULT_HOLD_COPIED");
    const auto damageOrSay = [&damaged, &holdCopied, sayCopied](const QString& copy) {
        if (sayCopied)
            say(QStringLiteral("copied ") + copy);
        while (!holdCopied.isEmpty() && !QFileInfo::exists(holdCopied))
            QThread::msleep(10);
        // The save's copy has no name of its own: it is reached through the process's descriptor,
        // whose link names the folder it was made in.
        const QFileInfo made(QFileInfo(copy).isSymLink() ? QFileInfo(copy).symLinkTarget() : copy);
        if (damaged.isEmpty() ||
            QDir::cleanPath(made.absolutePath()) != QDir::cleanPath(QFileInfo(damaged).absoluteFilePath()))
            return;
        QFile file(copy);
        const qint64 page = 4096;
        if (!file.open(QIODevice::ReadWrite) || file.size() < 2 * page || !file.seek(file.size() / 2 / page * page))
            return;
        file.write(QByteArray(page, '\x5a'));
        say(QStringLiteral("damaged ") + copy);
    };
    if (qEnvironmentVariableIntValue("PLOVA_FAULT_HOLD_WRITTEN") == 1) {
        plova::WorkingCopy::setAfterProjectWritten([] {
            say(QStringLiteral("written"));
            for (;;)
                QThread::msleep(100);
        });
    }
    if (const int wait = qEnvironmentVariableIntValue("PLOVA_FAULT_STATEMENT_WAIT"); wait > 0)
        plova::Connection::setStatementWaitMilliseconds(wait);
    if (qEnvironmentVariableIntValue("PLOVA_FAULT_SAY_WAITING") == 1)
        plova::LockWait::setWhenWaiting([](const QString& file) { say(QStringLiteral("waiting ") + file); });
    const bool xGoneInCheck = qEnvironmentVariableIntValue("PLOVA_FAULT_XGONE_IN_CHECK") == 1;
    if (xGoneInCheck) {
        plova::DatabaseFile::setWhileChecking([](const QString& checked, const std::function<bool()>& interrupted) {
            say(QStringLiteral("checking ") + checked);
            g_checkHeld = true;
            while (!interrupted())
                QThread::msleep(1);
            say(QStringLiteral("check stopped"));
        });
    }
    if (const QString folder = qEnvironmentVariable("PLOVA_FAULT_PRINT_HOLD"); !folder.isEmpty()) {
        plova::PrinterTarget::setLastPhaseStep([folder](const QString& step) {
            say(QStringLiteral("print ") + step);
            const QString release = QDir(folder).filePath(step);
            while (!QFileInfo::exists(release))
                QThread::msleep(10);
            QFile file(release);
            if (file.open(QIODevice::ReadOnly) && file.readAll() == "display") {
                while (!plova::DisplayConnection::lost())
                    QThread::msleep(10);
            }
        });
    }
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        say(QStringLiteral("usage: faults_driver <program folder> <settings file> <user> <steps>"));
        return 2;
    }

    plova::Environment environment;
    environment.setProgramFolder(args.at(1));
    environment.settings().setFile(args.at(2));
    environment.setUserName(args.at(3));
    environment.setRecordStartsOnly(true);
    environment.setWaitEnabled(false);
    environment.setWaitEnabled(qEnvironmentVariableIntValue("PLOVA_FAULT_WAITS") == 1);
    AnsweringDialogs dialogs;
    plova::frmMAIN window(environment, dialogs);
    plova::installCommands(window);
    window.setProcessEnd([](int status) {
        say(QStringLiteral("ended"));
        ::_exit(status);
    });
    if (auto* commands = window.findChild<plova::EingabeCommands*>())
        commands->setSampleList([&window] { window.setTag(QStringLiteral("OK")); });

    // Where the next command is, by its own progress, and the fault armed for a point of it.
    FaultPoint fault;
    QString stage;
    QMap<QString, int> events;
    bool commandRuns = false;
    const bool sayEvents = qEnvironmentVariableIntValue("PLOVA_FAULT_SAY_EVENTS") == 1;
    const QString release = qEnvironmentVariable("PLOVA_FAULT_RELEASE");
    // The work stays at the point until the program has taken the end in (or, held, until it is
    // released), letting events in where the point is one at which the work does so itself.
    const auto keepTheWorkHere = [&](bool lettingEventsIn) {
        QElapsedTimer held;
        held.start();
        while (!environment.stopRequested() && held.elapsed() < 60000) {
            if (!release.isEmpty() && QFileInfo::exists(release))
                return;
            if (lettingEventsIn)
                environment.letWindowsPaint();
            else if (fault.way != QLatin1String("hold"))
                return;
            QThread::msleep(lettingEventsIn ? 1 : 5);
        }
    };
    const auto fire = [&](bool lettingEventsIn) {
        fault.armed = false;
        if (fault.way == QLatin1String("term")) {
            say(QStringLiteral("signal"));
            plova::SessionEnd::raiseTerminate();
        } else if (fault.way == QLatin1String("hup")) {
            say(QStringLiteral("signal"));
            ::raise(SIGHUP);
        } else if (fault.way == QLatin1String("xgone")) {
            say(QStringLiteral("xgone"));
            killXServer();
        } else if (fault.way == QLatin1String("wmclose")) {
            say(QStringLiteral("closing"));
            QProcess::startDetached(QStringLiteral(PLOVA_WINDOW_MANAGER_CLOSE), {QString::number(window.winId())});
        } else if (fault.way == QLatin1String("close")) {
            say(QStringLiteral("closing"));
            window.close();
        } else {
            say(QStringLiteral("held"));
        }
        keepTheWorkHere(lettingEventsIn);
    };
    // The point is reached. A fault that the program takes in while it lets events in, as it takes in
    // a close of its window, comes at the next time it does (a hold keeps the work here at once).
    bool due = false;
    const auto reached = [&](bool lettingEventsIn) {
        if (lettingEventsIn || fault.way == QLatin1String("hold"))
            fire(lettingEventsIn);
        else
            due = true;
    };
    // A stage of the work begins (a hook of the program): a point at its moment comes now.
    const auto enter = [&](const QString& name) {
        if (!commandRuns)
            return;
        stage = name;
        events[name] = 0;
        if (fault.armed && fault.stage == name && fault.at == 0)
            reached(false);
    };
    // Each time the command lets events in.
    QTimer inside;
    inside.setInterval(0);
    QObject::connect(&inside, &QTimer::timeout, [&] {
        if (!environment.pumping())
            return;
        ++events[stage];
        const bool checking = plova::BackgroundWork::running() > 0;
        if (checking)
            ++events[QStringLiteral("check")];
        if (!fault.armed)
            return;
        if (due) {
            due = false;
            fire(true);
            return;
        }
        const QString counted = fault.stage == QLatin1String("check") ? fault.stage : stage;
        if (fault.stage == counted && fault.at > 0 && events.value(counted) >= fault.at &&
            (checking || counted != QLatin1String("check")))
            fire(true);
    });
    plova::DatabaseFile::setWhileLocked([&](const QString&) { enter(QStringLiteral("locked")); });
    plova::DatabaseFile::setBeforeWriteLock([&](const QString& target) {
        if (sayLocking)
            say(QStringLiteral("locking ") + target);
        enter(QStringLiteral("locking"));
    });
    plova::DatabaseFile::setBeforeCheck([&](const QString& copy) {
        damageOrSay(copy);
        enter(QStringLiteral("copied"));
    });
    plova::DatabaseFile::setWhileCompacting([&](const QString& source, const QString& target) {
        if (!commandRuns || !fault.armed || fault.stage != QLatin1String("compaction"))
            return;
        const QFileInfo made(target);
        if (!due && made.exists() && made.size() * 100 >= QFileInfo(source).size() * fault.at)
            reached(false);
    });
    QTimer whileChecked;
    whileChecked.setInterval(5);
    QObject::connect(&whileChecked, &QTimer::timeout, [&] {
        if (!g_checkHeld)
            return;
        whileChecked.stop();
        say(QStringLiteral("xgone beside ") +
            QDir(QFileInfo(window.XMDBPFAD()).path()).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')));
        killXServer();
        // xcb's reader thread finds the connection gone; then Qt's event processing does.
        QElapsedTimer waited;
        waited.start();
        while (!plova::DisplayConnection::lost() && waited.elapsed() < 20000)
            QThread::msleep(1);
        while (waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    });
    if (xGoneInCheck)
        whileChecked.start();
    const auto command = [&](const std::function<void()>& body) {
        // The fonts the main window loads on a thread of their own are in: a thread at work is then
        // SQLite's check of a copy.
        QElapsedTimer loading;
        loading.start();
        while (plova::BackgroundWork::running() > 0 && loading.elapsed() < 10000)
            QThread::msleep(5);
        stage = QStringLiteral("begin");
        events.clear();
        events[stage] = 0;
        commandRuns = true;
        due = false;
        if (fault.armed || sayEvents)
            inside.start();
        body();
        inside.stop();
        commandRuns = false;
        fault.armed = false;
        if (sayEvents) {
            QStringList counts;
            for (const char* name : {"begin", "locked", "copied", "locking", "check"})
                counts << QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(events.value(QLatin1String(name)));
            say(QStringLiteral("events ") + counts.join(QLatin1Char(' ')));
        }
    };

    for (const QString& step : args.at(4).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = step.section(QLatin1Char(':'), 0, 0);
        const QString value = step.section(QLatin1Char(':'), 1);
        say(QStringLiteral("phase ") + name);
        try {
            if (name == QLatin1String("start")) {
                plova::StartUpResult started;
                command([&] { started = window.MDIForm_Load(); });
                say(QStringLiteral("started %1").arg(started.running ? 1 : 0));
                if (!started.running)
                    return started.exitStatus;
                QCoreApplication::processEvents();
            } else if (name == QLatin1String("add")) {
                plova::Connection* cnnX = window.cnnX();
                if (!cnnX)
                    return 3;
                const int id = cnnX->scalar(QStringLiteral("SELECT MAX([ID]) FROM [E1]")).toLong() + 1;
                cnnX->execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT]) VALUES (?,?,?,0)"),
                              {plova::Variant(id), plova::Variant(value),
                               plova::Variant(QStringLiteral("O'Brien \"Ä\"; DROP TABLE [E1];--"))});
                window.setGEAENDERT(true);
                say(QStringLiteral("typed ") + value);
            } else if (name == QLatin1String("save")) {
                command([&] { window.mnuSPEICHERN_Click(); });
                say(QStringLiteral("saved"));
            } else if (name == QLatin1String("compact")) {
                command([&] { window.menuItem(QStringLiteral("mnuKOMPRIMIEREN"))->trigger(); });
                say(QStringLiteral("compacted"));
            } else if (name == QLatin1String("compactonsave")) {
                dialogs.compactBeforeSave = true;
            } else if (name == QLatin1String("hold")) {
                say(QStringLiteral("holding"));
                while (!QFileInfo::exists(value))
                    QThread::msleep(20);
            } else if (name == QLatin1String("stages")) {
                addSampleWithStages(window, value.section(QLatin1Char(':'), 0, 0),
                                    value.section(QLatin1Char(':'), 1).toInt());
                say(QStringLiteral("typed ") + value.section(QLatin1Char(':'), 0, 0));
            } else if (name == QLatin1String("arm")) {
                fault = FaultPoint::parse(value);
                if (fault.stage == QLatin1String("report"))
                    dialogs.whenReportShown = [&fire] { fire(false); };
            } else if (name == QLatin1String("open")) {
                command([&] { window.menuItem(QStringLiteral("mnuOEFFNEN"))->trigger(); });
                say(QStringLiteral("returned open"));
            } else if (name == QLatin1String("savesample")) {
                command([&] { window.stbMAIN_PanelClick(plova::Panel::SaveInput); });
                say(QStringLiteral("returned savesample"));
            } else if (name == QLatin1String("build")) {
                // The menu sets its items' states as it drops down.
                QMenu* evaluate = window.menu(QStringLiteral("mnuAUSWERTEN"));
                evaluate->popup(QPoint(0, 0));
                evaluate->hide();
                // build:<file>: once the menu has read what it shows, the build holds until that file
                // exists (another program takes a lock on a database meanwhile).
                if (!value.isEmpty()) {
                    say(QStringLiteral("holding"));
                    while (!QFileInfo::exists(value))
                        QThread::msleep(20);
                }
                command([&] { window.menuItem(QStringLiteral("mnuBERECHNEN"))->trigger(); });
                say(QStringLiteral("returned build"));
            } else if (name == QLatin1String("limit")) {
                rlimit size{};
                ::getrlimit(RLIMIT_FSIZE, &size);
                size.rlim_cur = rlim_t(value.toLongLong());
                ::setrlimit(RLIMIT_FSIZE, &size);
            } else if (name == QLatin1String("word")) {
                command([&] { window.stbMAIN_PanelClick(plova::Panel::WordProcessor); });
                for (const QString& document : environment.openedDocuments())
                    say(QStringLiteral("opened ") + document);
                say(QStringLiteral("returned word"));
            } else if (name == QLatin1String("print")) {
                command([&] { window.stbMAIN_PanelClick(plova::Panel::Print); });
                say(QStringLiteral("returned print"));
            } else if (name == QLatin1String("copy")) {
                command([&] { window.stbMAIN_PanelClick(plova::Panel::ScreenCopy); });
                say(QStringLiteral("returned copy"));
            } else if (name == QLatin1String("multiple")) {
                plova::Connection& db = *window.cnnX();
                db.execute(QStringLiteral("UPDATE [E1] SET [AKT]=1 WHERE [ID]<>0"));
                if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [ID]=0")).toLong() == 0)
                    db.execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT]) VALUES (0,'M','M',0)"));
                if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM [A1] WHERE [ID]=0")).toLong() == 0)
                    db.execute(QStringLiteral("INSERT INTO [A1] ([ID],[BONEU]) VALUES (0,1)"));
                window.menuItem(QStringLiteral("mnuMBERECHNEN"))->setEnabled(true);
                command([&] { window.menuItem(QStringLiteral("mnuMBERECHNEN"))->trigger(); });
                say(QStringLiteral("returned multiple"));
            } else if (name == QLatin1String("export")) {
                plova::ExpImpRules rules(window);
                rules.Form_Load();
                if (!rules.dirEXP_Change(value))
                    return 5;
                QList<int> all;
                for (int row = 0; row < rules.lstIMP().size(); ++row)
                    all << row;
                command([&] { rules.cmdEXP_Click(all); });
                if (plova::Connection* target = rules.external()) {
                    plova::RecordSet kens = target->openRecordSet(QStringLiteral("SELECT [KEN] FROM [E1]"));
                    for (; !kens.atEnd(); kens.moveNext())
                        say(QStringLiteral("exported ") + kens.field(0).toMessageText());
                }
                rules.Form_Unload();
            } else if (name == QLatin1String("dialog")) {
                const bool sampleList = value == QLatin1String("auswahl");
                const QString importFrom = value.section(QLatin1Char(':'), 1);
                if (auto* commands = window.findChild<plova::EingabeCommands*>(); commands && sampleList)
                    commands->setSampleList([&window] {
                        plova::frmAUSWAHL list(window, &window);
                        list.exec();
                    });
                QTimer shown;
                shown.setInterval(10);
                QObject::connect(&shown, &QTimer::timeout, [&shown, importFrom] {
                    QWidget* dialog = QApplication::activeModalWidget();
                    if (!dialog || !dialog->isVisible())
                        return;
                    shown.stop();
                    if (auto* expimp = qobject_cast<plova::frmEXPIMP*>(dialog); expimp && !importFrom.isEmpty()) {
                        expimp->setFolder(importFrom);
                        expimp->lstEXP()->selectAll();
                        expimp->cmdIMP_Click();
                        say(QStringLiteral("imported"));
                    }
                    say(QStringLiteral("showing ") + dialog->objectName());
                });
                shown.start();
                command([&] {
                    window.menuItem(sampleList ? QStringLiteral("mnuAUSWAHL") : QStringLiteral("mnuEXPIMP"))->trigger();
                });
                say(QStringLiteral("returned dialog"));
            } else if (name == QLatin1String("run")) {
                const int status = app.exec();
                say(QStringLiteral("ended"));
                return status;
            } else if (name == QLatin1String("quit")) {
                window.mnuBEENDEN_Click();
                say(window.isUnloaded() ? QStringLiteral("ended") : QStringLiteral("still running"));
                return window.isUnloaded() ? 0 : 4;
            }
        } catch (const plova::VbError& error) {
            say(QStringLiteral("failed ") + name + QLatin1Char(' ') + error.description());
        }
    }
    return 0;
}
