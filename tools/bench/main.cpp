// Measures the paths a user waits on, each beside the floor it cannot beat, measured in the same run:
//
//     plova-bench [--large] <data folder> <csv file>
//     plova-bench --suite <suite folder> <project file>     then, e.g. under perf record:
//     plova-bench --group comparison <suite folder> <work folder> 500
//
// The data folder holds the projects the demo suite builder made with --bench: p10mb and p100mb
// (about 10 and 100 MB, p500mb with --large), f10mb and f100mb (the same with a quarter of one
// diagram table deleted, so that a compaction has free pages to drop), s100, s500 and s1000. Every
// group of figures runs in a fresh copy of this program on a fresh suite, so that no group inherits
// another's caches or memory; start-up is timed from the outside, to the main window mapped on a
// display (an X server: the user's platform) and, apart, to the start screen painted offscreen.
// Every figure runs through the command the user gives (the menu item's handler), not an inner
// routine. Fixed waits of the program (the progress bar's pauses) are switched off: the figures are
// net of them.
#include "SuiteBuilder.h"
#include "commands/Commands.h"
#include "commands/MultipleCalculationCommand.h"
#include "commands/PageOutputCommands.h"
#include "comparison/ComparisonWindows.h"
#include "comparison/mdiMSEITE.h"
#include "frame/WorkingCopy.h"
#include "frame/frmMAIN.h"
#include "pages/PageBuilder.h"
#include "pages/SingleSamplePage.h"
#include "platform/Environment.h"
#include "platform/PrinterTarget.h"
#include "platform/ScriptedDialogService.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QMdiArea>
#include <QProcess>
#include <QScrollBar>
#include <QTextStream>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

using namespace plova;

namespace {

const int Runs = 5;
// Start-ups are short and vary more: each kind is started this many times.
const int StartRounds = 10;
const unsigned long StartPauseMs = 150;
// First starts on a project database no record knows: each checks it in full.
const int FirstStarts = 3;
const QString User = QStringLiteral("BENCH");

double medianOf(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

double milliseconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// The system's monotonic clock, which a started process shares with its starter.
double monotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// One figure's measurements, as a group prints them for the driver: "<key> <value> <value> ...". The
// numbers are written with a point whatever the user's locale, which printf would follow: the driver
// reads them back with Qt's C-locale conversion.
void report(const QByteArray& key, const QList<double>& values)
{
    QByteArray line = key;
    for (double value : values)
        line += ' ' + QByteArray::number(value, 'f', 3);
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

// A suite as the frame program leaves it, on a copy of a bench project.
QString settingsFile(const QString& suite)
{
    return suite + QStringLiteral("/settings.ini");
}

void makeSuite(const QString& suite, const QString& project)
{
    QDir(suite).removeRecursively();
    Environment env;
    env.settings().setFile(settingsFile(suite));
    const suite::SuiteBuilder builder(suite);
    QDir().mkpath(suite);
    suite::SuiteBuilder::createTemplate(builder.programFolder());
    builder.prepareDemo(User, env.settings());
    const QString target = builder.projectDatabase(suite::SuiteBuilder::demoProject());
    QFile::remove(target);
    if (!QFile::copy(project, target))
        throw VbError(ErrorNumber::FileNotFound, QStringLiteral("%1 cannot be copied").arg(project));
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
}

// The program started on a suite: its environment without fixed waits, scripted boxes, the main window.
struct Program
{
    explicit Program(const QString& suite)
    {
        env.setProgramFolder(suite + QStringLiteral("/PLOVA"));
        env.settings().setFile(settingsFile(suite));
        env.setUserName(User);
        env.setWaitEnabled(false);
        main = std::make_unique<frmMAIN>(env, boxes);
        installCommands(*main);
        if (!main->MDIForm_Load().running)
            throw VbError(ErrorNumber::InternalError, QStringLiteral("the program did not start"));
        QApplication::processEvents();
    }
    Environment env;
    ScriptedDialogService boxes;
    std::unique_ptr<frmMAIN> main;
};

void settle()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int runProcess(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    return process.exitCode();
}

// The least work that puts a copy of a file safely on disk: read and write in 1 MB pieces, fsync the
// copy, rename it over the target and fsync the folder. The floor of the save (target given) and,
// without the rename, the copy within the start-up's floor.
void safeCopy(const QString& source, const QString& target, bool rename)
{
    const QString temporary = rename ? target + QStringLiteral(".floor") : target;
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (in < 0 || out < 0)
        throw VbError(ErrorNumber::PathFileAccessError, QStringLiteral("%1 cannot be copied").arg(source));
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (ssize_t got; (got = ::read(in, buffer.data(), size_t(buffer.size()))) > 0;) {
        if (::write(out, buffer.constData(), size_t(got)) != got)
            throw VbError(ErrorNumber::PathFileAccessError, QStringLiteral("%1 cannot be written").arg(temporary));
    }
    ::fsync(out);
    ::close(out);
    ::close(in);
    if (!rename)
        return;
    ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData());
    const int folder = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    ::fsync(folder);
    ::close(folder);
}

// SQLite's full check of a file by the sqlite3 client, the one the program runs on a copy about to
// be used or put in place: the quick check does not compare the indexes with their tables.
void clientIntegrityCheck(const QString& database)
{
    if (runProcess(QStringLiteral("sqlite3"), {database, QStringLiteral("PRAGMA integrity_check")}) != 0)
        throw VbError(ErrorNumber::PathFileAccessError, QStringLiteral("sqlite3 cannot check %1").arg(database));
}

// --- groups, each in its own process

// Saves through the menu item, each beside the floors of the same working copy to the same folder: a
// copy put in place unchecked, a checked copy renamed into place, and the floor that does the save's
// work: a checked copy written into the live database by the sqlite3 client's online backup.
void groupSave(const QString& suite, const QString& work, const QByteArray& size)
{
    Program p(suite);
    const QString workingCopy = p.main->workingCopy().path();
    const QString floorTarget =
        QFileInfo(p.main->workingCopy().projectDatabase()).absolutePath() + QStringLiteral("/floor.mdb");
    QList<double> save, floor, checkedFloor, backupFloor;
    for (int i = 0; i < Runs; ++i) {
        p.boxes.clear();
        if (WorkingCopy::megabytes(QFileInfo(workingCopy).size()) > 10)
            p.boxes.queueMessage(MsgResult::No); // no compaction before the save
        p.main->setGEAENDERT(true);
        save << milliseconds([&] { p.main->mnuSPEICHERN_Click(); });
        if (p.main->GEAENDERT())
            throw VbError(ErrorNumber::InternalError, QStringLiteral("the save failed"));
        floor << milliseconds([&] { safeCopy(workingCopy, floorTarget, true); });
        // The sound save's floor: the copy checked before its rename.
        const QString checkedCopy = floorTarget + QStringLiteral(".floor");
        checkedFloor << milliseconds([&] {
            safeCopy(workingCopy, checkedCopy, false);
            clientIntegrityCheck(checkedCopy);
            ::rename(QFile::encodeName(checkedCopy).constData(), QFile::encodeName(floorTarget).constData());
            const int folder =
                ::open(QFile::encodeName(QFileInfo(floorTarget).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
            ::fsync(folder);
            ::close(folder);
        });
        backupFloor << milliseconds([&] {
            safeCopy(workingCopy, checkedCopy, false);
            clientIntegrityCheck(checkedCopy);
            if (runProcess(QStringLiteral("sqlite3"), {checkedCopy, QStringLiteral(".backup '%1'").arg(floorTarget)}) !=
                0)
                throw VbError(ErrorNumber::PathFileAccessError,
                              QStringLiteral("sqlite3 cannot back up into %1").arg(floorTarget));
            QFile::remove(checkedCopy);
        });
    }
    QFile::remove(floorTarget);
    Q_UNUSED(work);
    report("save-" + size, save);
    report("save-floor-" + size, floor);
    report("save-checked-floor-" + size, checkedFloor);
    report("save-backup-floor-" + size, backupFloor);
}

// One compaction through the menu item on a working copy with free pages, beside the sqlite3
// client's VACUUM INTO of the same file made just before; also the sizes both give.
void groupCompact(const QString& suite, const QString& work, const QByteArray& size)
{
    Program p(suite);
    const QString workingCopy = p.main->workingCopy().path();
    const QString source = work + QStringLiteral("/client-source.mdb");
    const QString target = work + QStringLiteral("/client-vacuum.mdb");
    QFile::remove(source);
    QFile::remove(target);
    safeCopy(workingCopy, source, false);
    const double vacuum = milliseconds([&] {
        runProcess(QStringLiteral("sqlite3"), {source, QStringLiteral("VACUUM INTO '%1'").arg(target)});
    });
    p.boxes.clear();
    p.boxes.queueMessage(MsgResult::Ok); // the compaction's report
    const double compact = milliseconds([&] { p.main->mnuKOMPRIMIEREN_Click(); });
    report("compact-" + size, {compact});
    report("vacuum-into-" + size, {vacuum});
    report("compacted-mb-" + size, {QFileInfo(workingCopy).size() / 1e6});
    report("vacuum-mb-" + size, {QFileInfo(target).size() / 1e6});
    QFile::remove(source);
    QFile::remove(target);
}

SingleSamplePage& buildSinglePage(Program& p, const SinglePageDescriptor& descriptor)
{
    SingleSamplePage& page = loadSingleSamplePage(*p.main, *p.main->mdiArea(), descriptor);
    page.setMaximized();
    page.showPage();
    QApplication::processEvents();
    return page;
}

void groupSinglePage(const QString& suite, const QString& work)
{
    Program p(suite);
    QList<double> build, scroll, print;
    // The first build of the process counts too: it is the one a user waits for after the start.
    for (int i = 0; i < Runs; ++i) {
        build << milliseconds([&] { buildSinglePage(p, SinglePageDescriptor::result()); });
        if (i + 1 < Runs) {
            delete findSingleSamplePage(*p.main->mdiArea(), SinglePageDescriptor::result().name)->parentWidget();
            settle();
        }
    }
    SingleSamplePage* page = findSingleSamplePage(*p.main->mdiArea(), SinglePageDescriptor::result().name);
    QScrollBar* bar = page->vscBILD11();
    for (int i = 0; i < 2 * Runs; ++i) {
        const int step = i % 2 ? -bar->singleStep() : bar->singleStep();
        scroll << milliseconds([&] {
            bar->setValue(bar->value() + step);
            QApplication::processEvents();
        });
    }
    // Four pages on paper: input and result page, both comparison pages.
    buildSinglePage(p, SinglePageDescriptor::input());
    auto windows = makeComparisonWindows(*p.main);
    windows->loadPage(QStringLiteral("mdiMSEITE1"));
    settle();
    for (int i = 0; i < Runs; ++i) {
        const QString pdf = work + QStringLiteral("/four-pages.pdf");
        QFile::remove(pdf);
        p.boxes.clear();
        p.boxes.queuePrinter({true, 1, 4, false});
        print << milliseconds([&] {
            PrinterTarget printer(pdf);
            printLoadedPages(*p.main, p.boxes, printer);
        });
    }
    report("result-page", build);
    report("result-scroll", scroll);
    report("print-4", print);
}

void groupComparison(const QString& suite, int samples)
{
    Program p(suite);
    const double started = residentMegabytes();
    auto windows = makeComparisonWindows(*p.main);
    QList<double> build, scroll;
    for (int i = 0; i < Runs; ++i) {
        build << milliseconds([&] {
            PageWindow* page = windows->loadPage(QStringLiteral("mdiMSEITE1"));
            page->setMaximized();
            page->showPage();
            QApplication::processEvents();
        });
        if (i + 1 < Runs) {
            for (const char* name : {"mdiMSEITE1", "mdiMSEITE2"})
                delete windows->page(QString::fromLatin1(name))->parentWidget();
            settle();
        }
    }
    // A page step: at 1000 samples a small step moves the picture by less than a column.
    QScrollBar* bar = windows->page(QStringLiteral("mdiMSEITE1"))->horizontalBar();
    for (int i = 0; i < 2 * Runs; ++i) {
        const int step = i % 2 ? -bar->pageStep() : bar->pageStep();
        scroll << milliseconds([&] {
            bar->setValue(bar->value() + step);
            QApplication::processEvents();
        });
    }
    const QByteArray n = QByteArray::number(samples);
    report(("comparison-" + n).constData(), build);
    report(("comparison-scroll-" + n).constData(), scroll);
    if (samples == 1000) {
        report("rss-1000", {residentMegabytes()});
        report("rss-started", {started});
    }
}

// In a start-up child: when the first window was mapped, as the window system's first expose of it
// tells (on an X server the map comes just before).
class MapWatch : public QObject
{
public:
    double mapped = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (mapped < 0 && event->type() == QEvent::Expose) {
            const auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isExposed())
                mapped = monotonicMilliseconds();
        }
        return false;
    }
};

// Start-up children: the window is shown and painted, then the process ends at once, telling the
// driver when its window was mapped.
[[noreturn]] void endShown(const MapWatch& watch)
{
    QApplication::processEvents();
    std::printf("mapped %s\n", QByteArray::number(watch.mapped, 'f', 3).constData());
    std::fflush(stdout);
    _exit(0);
}

// --- the driver

struct Figure
{
    QString name;
    QString key;
    QString floorKey; // empty: the goal is absolute
    QString goal;
    std::function<bool(double value, double ratio)> met;
};

QMap<QString, QList<double>> runGroup(const QStringList& arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    child.waitForFinished(-1);
    QMap<QString, QList<double>> values;
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() < 2)
            continue;
        const QString key = parts.takeFirst();
        for (const QString& part : parts)
            values[key] << part.toDouble();
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        std::fprintf(stderr, "plova-bench: group %s failed\n", qPrintable(arguments.join(QLatin1Char(' '))));
    return values;
}

struct StartTimes
{
    double mapped = -1;  // from the process start to its window mapped
    double painted = -1; // to everything shown and painted, and the process ended
};

// A start-up child on the given platform ("xcb" on the display, "offscreen").
StartTimes timedStart(const QStringList& arguments, const QString& platform)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    child.setProcessEnvironment(environment);
    const double started = monotonicMilliseconds();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    child.waitForFinished(-1);
    StartTimes times;
    times.painted = monotonicMilliseconds() - started;
    double mapped = -1;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("mapped "))
            mapped = line.mid(7).toDouble();
    }
    if (child.exitCode() != 0 || mapped < 0)
        std::fprintf(stderr, "plova-bench: start-up child %s did not map its window\n",
                     qPrintable(arguments.join(QLatin1Char(' '))));
    else
        times.mapped = mapped - started;
    return times;
}

int drive(const QString& data, const QString& csvFile, bool large)
{
    const QString work = QFileInfo(csvFile).absolutePath() + QStringLiteral("/bench-work");
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    const QString suite = work + QStringLiteral("/suite");
    const QString users = suite + QStringLiteral("/BENUTZER");
    auto project = [&](const QString& name) { return data + QLatin1Char('/') + name + QStringLiteral("/PLOVA.mdb"); };

    QMap<QString, QList<double>> values;
    auto merge = [&](const QMap<QString, QList<double>>& more) {
        for (auto it = more.begin(); it != more.end(); ++it)
            values[it.key()] << it.value();
    };
    QStringList sizes = {QStringLiteral("10"), QStringLiteral("100")};
    if (large)
        sizes << QStringLiteral("500");

    // Start-up: the program against a bare window that also copies the same project with an fsync,
    // both started the same way, each on a suite without a working copy as a session's end leaves
    // it: the user's folder keeps its lock and the record of the project databases known to be
    // sound. The goal's figure is the time to the main window mapped on a display, the X server a
    // user starts the program on; the same start offscreen, to the start screen painted and the
    // process ended, is shown apart, and so is the first start on a project database changed
    // elsewhere (here: with no user folder at all), which SQLite checks in full.
    const QString display = qEnvironmentVariableIsSet("DISPLAY") ? QStringLiteral("xcb") : QStringLiteral("offscreen");
    if (display != QLatin1String("xcb"))
        std::fprintf(stderr, "plova-bench: no display; the start-ups are mapped offscreen\n");
    const QString floorCopy = work + QStringLiteral("/floor-copy.mdb");
    const auto sessionEnded = [&] {
        QDirIterator files(users, {QStringLiteral("*.mdb"), QStringLiteral("*.project"), QStringLiteral("*.tmp")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            QFile::remove(files.next());
    };
    struct Start
    {
        QString key;
        QStringList arguments;
        QString platform;
        bool painted; // to the start screen painted, else to the window mapped
    };
    auto startUps = [&](const QString& name, const QString& key) {
        makeSuite(suite, project(name));
        const QString projectFile =
            suite + QStringLiteral("/PROJEKTE/") + suite::SuiteBuilder::demoProject() + QStringLiteral("/PLOVA.mdb");
        for (int i = 0; i < FirstStarts; ++i) {
            QDir(users).removeRecursively();
            QThread::msleep(StartPauseMs);
            values[QStringLiteral("startup-first-") + key]
                << timedStart({QStringLiteral("--start"), suite}, display).mapped;
        }
        const QStringList program = {QStringLiteral("--start"), suite};
        const QStringList bare = {QStringLiteral("--bare"), projectFile, floorCopy};
        // The first start's floor: the same window and copy, the copy checked by the sqlite3 client.
        for (int i = 0; i < FirstStarts; ++i) {
            QFile::remove(floorCopy);
            QThread::msleep(StartPauseMs);
            values[QStringLiteral("startup-checked-floor-") + key]
                << timedStart({QStringLiteral("--bare-checked"), projectFile, floorCopy}, display).mapped;
        }
        QList<Start> starts = {
            {QStringLiteral("startup-") + key, program, display, false},
            {QStringLiteral("startup-floor-") + key, bare, display, false},
            {QStringLiteral("painted-") + key, program, QStringLiteral("offscreen"), true},
            {QStringLiteral("painted-floor-") + key, bare, QStringLiteral("offscreen"), true},
        };
        if (key == QLatin1String("small"))
            starts.append({QStringLiteral("startup-text-floor-") + key,
                           {QStringLiteral("--bare-text"), projectFile, floorCopy},
                           display,
                           false});
        // Each round starts every kind once, in an order of its own: a start right after another can
        // run slower (the X server and the disk may still be busy with the last one), which must
        // favour no kind, and each start begins after a pause, as a user's would. The first round
        // only warms up.
        std::mt19937 shuffle(20261213);
        for (int round = 0; round <= StartRounds; ++round) {
            std::shuffle(starts.begin(), starts.end(), shuffle);
            for (const Start& start : starts) {
                sessionEnded();
                QFile::remove(floorCopy);
                QThread::msleep(StartPauseMs);
                const StartTimes times = timedStart(start.arguments, start.platform);
                if (round > 0)
                    values[start.key] << (start.painted ? times.painted : times.mapped);
            }
        }
        QFile::remove(floorCopy);
    };
    startUps(QStringLiteral("s100"), QStringLiteral("small"));
    QDir(users).removeRecursively();
    merge(runGroup({QStringLiteral("--group"), QStringLiteral("single"), suite, work}));
    for (const QString& size : sizes) {
        startUps(QStringLiteral("p%1mb").arg(size), size);
        QDir(users).removeRecursively();
        merge(runGroup({QStringLiteral("--group"), QStringLiteral("save"), suite, work, size}));
    }
    for (const QString& size : sizes) {
        makeSuite(suite, project(QStringLiteral("f%1mb").arg(size)));
        for (int i = 0; i < Runs; ++i) {
            QDir(users).removeRecursively();
            merge(runGroup({QStringLiteral("--group"), QStringLiteral("compact"), suite, work, size}));
        }
    }
    for (int samples : {100, 500, 1000}) {
        makeSuite(suite, project(QStringLiteral("s%1").arg(samples)));
        merge(
            runGroup({QStringLiteral("--group"), QStringLiteral("comparison"), suite, work, QString::number(samples)}));
    }

    auto below = [](double limit) { return [limit](double value, double) { return value >= 0 && value <= limit; }; };
    auto ratioBelow = [](double limit) {
        return [limit](double, double ratio) { return ratio > 0 && ratio <= limit; };
    };
    const auto shown = [](double, double) { return true; };
    QList<Figure> figures = {
        {QStringLiteral("start-up, 100 samples [ms]"), QStringLiteral("startup-small"),
         QStringLiteral("startup-floor-small"), QStringLiteral("<= 1.3 x bare window + copy"), ratioBelow(1.3)},
    };
    for (const QString& size : sizes) {
        figures.append({QStringLiteral("start-up, %1 MB project [ms]").arg(size), QStringLiteral("startup-") + size,
                        QStringLiteral("startup-floor-") + size, QStringLiteral("<= 2 x bare window + copy"),
                        ratioBelow(2)});
    }
    figures.append({QStringLiteral("start-up, 100 samples, floor with text [ms]"), QStringLiteral("startup-small"),
                    QStringLiteral("startup-text-floor-small"), QStringLiteral("shown (the floor loads fonts)"),
                    shown});
    const auto projectName = [](const QString& key) {
        return key == QLatin1String("small") ? QStringLiteral("100 samples") : QStringLiteral("%1 MB project").arg(key);
    };
    for (const QString& key : QStringList{QStringLiteral("small")} + sizes) {
        figures.append({QStringLiteral("first start, %1 [ms]").arg(projectName(key)),
                        QStringLiteral("startup-first-") + key, QStringLiteral("startup-checked-floor-") + key,
                        QStringLiteral("<= 1.3 x bare window + copy + integrity_check"), ratioBelow(1.3)});
    }
    for (const QString& key : QStringList{QStringLiteral("small")} + sizes) {
        figures.append({QStringLiteral("start-up painted offscreen, %1 [ms]").arg(projectName(key)),
                        QStringLiteral("painted-") + key, QStringLiteral("painted-floor-") + key,
                        QStringLiteral("shown (start screen painted)"), shown});
    }
    for (const QString& size : sizes) {
        figures.append({QStringLiteral("save, %1 MB project [ms]").arg(size), QStringLiteral("save-") + size,
                        QStringLiteral("save-floor-") + size, QStringLiteral("shown (a copy put in place unchecked)"),
                        shown});
        figures.append({QStringLiteral("save, %1 MB project, against a checked copy renamed [ms]").arg(size),
                        QStringLiteral("save-") + size, QStringLiteral("save-checked-floor-") + size,
                        QStringLiteral("shown (copy+fsync+integrity_check+rename)"), shown});
        figures.append({QStringLiteral("save, %1 MB project, against a checked copy backed up [ms]").arg(size),
                        QStringLiteral("save-") + size, QStringLiteral("save-backup-floor-") + size,
                        QStringLiteral("<= 1.3 x copy+fsync+integrity_check+.backup"), ratioBelow(1.3)});
    }
    for (const QString& size : sizes) {
        figures.append({QStringLiteral("compact, %1 MB with free pages [ms]").arg(size),
                        QStringLiteral("compact-") + size, QStringLiteral("vacuum-into-") + size,
                        QStringLiteral("<= 1.3 x sqlite3 VACUUM INTO"), ratioBelow(1.3)});
        figures.append({QStringLiteral("compacted file, %1 MB project [MB]").arg(size),
                        QStringLiteral("compacted-mb-") + size, QStringLiteral("vacuum-mb-") + size,
                        QStringLiteral("<= 1.01 x sqlite3 VACUUM INTO"), ratioBelow(1.01)});
    }
    figures += QList<Figure>{
        {QStringLiteral("result page, one sample [ms]"),
         QStringLiteral("result-page"),
         {},
         QStringLiteral("<= 50 ms"),
         below(50)},
        {QStringLiteral("result page scroll step [ms]"),
         QStringLiteral("result-scroll"),
         {},
         QStringLiteral("<= 16 ms"),
         below(16)},
        {QStringLiteral("comparison pages, 100 samples [ms]"),
         QStringLiteral("comparison-100"),
         {},
         QStringLiteral("linear"),
         below(1e9)},
        {QStringLiteral("comparison pages, 500 samples [ms]"),
         QStringLiteral("comparison-500"),
         {},
         QStringLiteral("<= 500 ms"),
         below(500)},
        {QStringLiteral("comparison pages, 1000 samples [ms]"), QStringLiteral("comparison-1000"),
         QStringLiteral("comparison-100"), QStringLiteral("<= 12 x 100 samples (linear)"), ratioBelow(12)},
        {QStringLiteral("comparison page step, 100 samples [ms]"),
         QStringLiteral("comparison-scroll-100"),
         {},
         QStringLiteral("<= 16 ms"),
         below(16)},
        {QStringLiteral("comparison page step, 500 samples [ms]"),
         QStringLiteral("comparison-scroll-500"),
         {},
         QStringLiteral("<= 16 ms"),
         below(16)},
        {QStringLiteral("comparison page step, 1000 samples [ms]"), QStringLiteral("comparison-scroll-1000"),
         QStringLiteral("comparison-scroll-100"), QStringLiteral("<= 16 ms"), below(16)},
        {QStringLiteral("four pages to PDF [ms]"),
         QStringLiteral("print-4"),
         {},
         QStringLiteral("<= 1000 ms"),
         below(1000)},
        {QStringLiteral("resident memory, comparison pages of 1000 [MB]"), QStringLiteral("rss-1000"),
         QStringLiteral("rss-started"), QStringLiteral("<= 150 MB"), below(150)},
    };

    QFile csv(csvFile);
    if (!csv.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "plova-bench: cannot write %s\n", qPrintable(csvFile));
        return 1;
    }
    QTextStream out(&csv);
    out << "figure,runs,median,floor,floor_median,ratio,goal,met\n";
    std::printf("%-48s %5s %10s %10s %7s  %-30s %s\n", "figure", "runs", "median", "floor", "ratio", "goal", "met");
    bool allMet = true;
    for (const Figure& f : figures) {
        const QList<double> runs = values.value(f.key);
        const double median = medianOf(runs);
        const double floor = f.floorKey.isEmpty() ? -1 : medianOf(values.value(f.floorKey));
        const double ratio = floor > 0 && median >= 0 ? median / floor : -1;
        if (runs.isEmpty()) {
            std::printf("%-48s not available\n", qPrintable(f.name));
            out << '"' << f.name << "\",0,,,,,\"" << f.goal << "\",not available\n";
            allMet = false;
            continue;
        }
        const bool met = f.met(median, ratio);
        allMet = allMet && met;
        const QString floorText = floor >= 0 ? QString::number(floor, 'f', 1) : QStringLiteral("-");
        const QString ratioText = ratio >= 0 ? QString::number(ratio, 'f', 2) : QStringLiteral("-");
        std::printf("%-48s %5lld %10s %10s %7s  %-30s %s\n", qPrintable(f.name), static_cast<long long>(runs.size()),
                    qPrintable(QString::number(median, 'f', 1)), qPrintable(floorText), qPrintable(ratioText),
                    qPrintable(f.goal), met ? "yes" : "NO");
        out << '"' << f.name << "\"," << runs.size() << ',' << median << ',' << f.floorKey << ','
            << (floor >= 0 ? QString::number(floor) : QString()) << ','
            << (ratio >= 0 ? QString::number(ratio) : QString()) << ",\"" << f.goal << "\"," << (met ? "yes" : "no")
            << '\n';
    }
    std::printf("CSV: %s\n", qPrintable(csvFile));
    QDir(work).removeRecursively();
    return allMet ? 0 : 3;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        // The start-up's floor: a bare main window shown, and a copy of the project synced to disk.
        // --bare-text: the same window with one line of text, which needs the fonts loaded.
        // --bare-checked: the copy checked by the sqlite3 client, the floor of a start on bytes not
        // known to be sound.
        MapWatch mapWatch;
        if ((args.value(0) == QStringLiteral("--bare") || args.value(0) == QStringLiteral("--bare-text") ||
             args.value(0) == QStringLiteral("--bare-checked")) &&
            args.size() == 3) {
            app.installEventFilter(&mapWatch);
            safeCopy(args.at(1), args.at(2), false);
            if (args.value(0) == QStringLiteral("--bare-checked"))
                clientIntegrityCheck(args.at(2));
            QMainWindow window;
            window.resize(1024, 768);
            if (args.value(0) == QStringLiteral("--bare-text"))
                window.setCentralWidget(new QLabel(QStringLiteral("PLOVA"), &window));
            window.show();
            endShown(mapWatch);
        }
        if (args.value(0) == QStringLiteral("--start") && args.size() == 2) {
            app.installEventFilter(&mapWatch);
            Program p(args.at(1));
            endShown(mapWatch);
        }
        // A suite on a bench project, for running one group under a profiler.
        if (args.value(0) == QStringLiteral("--suite") && args.size() == 3) {
            makeSuite(args.at(1), args.at(2));
            return 0;
        }
        if (args.value(0) == QStringLiteral("--group") && args.size() >= 4) {
            const QString group = args.at(1);
            if (group == QStringLiteral("single"))
                groupSinglePage(args.at(2), args.at(3));
            else if (group == QStringLiteral("save") && args.size() == 5)
                groupSave(args.at(2), args.at(3), args.at(4).toLatin1());
            else if (group == QStringLiteral("compact") && args.size() == 5)
                groupCompact(args.at(2), args.at(3), args.at(4).toLatin1());
            else if (group == QStringLiteral("comparison") && args.size() == 5)
                groupComparison(args.at(2), args.at(4).toInt());
            else
                return 2;
            std::fflush(stdout);
            _exit(0); // the windows' teardown is not measured
        }
        if (args.size() == 2)
            return drive(args.at(0), args.at(1), false);
        if (args.size() == 3 && args.at(0) == QStringLiteral("--large"))
            return drive(args.at(1), args.at(2), true);
    } catch (const VbError& error) {
        std::fprintf(stderr, "plova-bench: %s\n", qPrintable(error.description()));
        return 1;
    }
    std::fprintf(stderr, "usage: plova-bench [--large] <data folder> <csv file>\n");
    return 2;
}
