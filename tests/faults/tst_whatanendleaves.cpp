// What an end of the program leaves behind, through the real program (the fault driver on a suite):
// the file of a print into a PDF file ended in its last phase, the working copy of a run ended while
// a dialog waits for its user, the run's entry in the register of runs once its user folder was
// removed under it, and the files of the user's folder that a start clears away.

#include "SqliteClient.h"
#include "SuiteFixture.h"

#include "EndedRun.h"
#include "XServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>

#include <unistd.h>

using namespace plova::test;

namespace {

const QString interruptedRunQuestion = QStringLiteral("Programm wurde während der Ausführung unterbrochen!");

void touch(const QString& path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList userFiles(const SuiteFixture& suite)
{
    QStringList files =
        QFileInfo(suite.workingCopy()).dir().entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    files.removeAll(QStringLiteral("PLOVA.verified"));
    return files;
}

QStringList registerEntries(const SuiteFixture& suite)
{
    return QDir(suite.projectFolder() + QStringLiteral("/PLOVA.users"))
        .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TestWhatAnEndLeaves : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void endInTheLastPhaseOfAPrint_data();
    void endInTheLastPhaseOfAPrint();
    void endWhileADialogWaits_data();
    void endWhileADialogWaits();
    void registerEntryGoesWithItsRun_data();
    void registerEntryGoesWithItsRun();
    void startClearsOnlyWhatARunMade();

private:
    QString m_driver;
};

void TestWhatAnEndLeaves::initTestCase()
{
    // The program speaks its locale's language; the boxes looked for here are German.
    qputenv("LC_ALL", "de_DE.UTF-8");
    qunsetenv("LANGUAGE");
    m_driver = QStringLiteral(PLOVA_FAULT_DRIVER);
    QVERIFY2(QFileInfo(m_driver).isExecutable(), qPrintable(m_driver));
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty(), "the sqlite3 client is needed");
}

void TestWhatAnEndLeaves::endInTheLastPhaseOfAPrint_data()
{
    QTest::addColumn<QString>("way");
    // The step of the last phase the end comes in: the document of the file is made, or it is written.
    QTest::addColumn<QString>("step");
    // A file of that name was there before the print.
    QTest::addColumn<bool>("before");
    QTest::newRow("terminate signal while the document is made, a file there") << "term"
                                                                               << "document" << true;
    QTest::newRow("terminate signal while the file is written, none there") << "term"
                                                                            << "file" << false;
    QTest::newRow("X server gone while the document is made, none there") << "xgone"
                                                                          << "document" << false;
    QTest::newRow("X server gone while the file is written, a file there") << "xgone"
                                                                           << "file" << true;
}

// A print of thousands of pages into a PDF file makes its document and writes it for seconds after the
// last page was drawn. An end in that last phase stops it there: the process is gone within 3 s, with no
// box, and the file is the one that was there before (or there is none), with nothing beside it. The
// driver holds the print at the step until the end has come, so that the end lands in that step.
void TestWhatAnEndLeaves::endInTheLastPhaseOfAPrint()
{
    QFETCH(QString, way);
    QFETCH(QString, step);
    QFETCH(bool, before);
    if (way == QLatin1String("xgone") && QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is needed for the program on an X server");
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const QString folder = suite.root() + QStringLiteral("/Ausdrucke");
    const QString hold = suite.root() + QStringLiteral("/hold");
    QVERIFY(QDir().mkpath(folder) && QDir().mkpath(hold));
    const QString printed = folder + QStringLiteral("/Bericht.pdf");
    const QByteArray earlier("%PDF-1.4\n% the report printed yesterday\n");
    if (before) {
        QFile file(printed);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(earlier), earlier.size());
    }
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PLOVA_FAULT_PRINT_FILE"), printed);
    environment.insert(QStringLiteral("PLOVA_FAULT_PRINT_COPIES"), QStringLiteral("300"));
    environment.insert(QStringLiteral("PLOVA_FAULT_PRINT_HOLD"), hold);

    const EndedRun ended = runDriver(suite, QStringLiteral("start,stages:STUFEN:10,build,print,run"), way, environment,
                                     [&](const QString& line, DriverEnd& end) {
                                         if (!line.startsWith(QLatin1String("print ")))
                                             return;
                                         const QString release = QDir(hold).filePath(line.mid(6));
                                         if (line.mid(6) != step) {
                                             touch(release);
                                             return;
                                         }
                                         end();
                                         // The print goes on once the program can have seen the end:
                                         // the signal sent, or the display connection found broken.
                                         // Whole before it has its name: the driver reads it once it sees it.
                                         QFile file(release + QStringLiteral(".part"));
                                         QVERIFY(file.open(QIODevice::WriteOnly));
                                         if (way == QLatin1String("xgone"))
                                             file.write("display");
                                         file.close();
                                         QVERIFY(file.rename(release));
                                     });
    endedAtOnce(ended);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(ended.lines.last(), QStringLiteral("ended"));
    // The file as it was, or none, and nothing of the print beside it.
    if (before)
        QCOMPARE(contents(printed), earlier);
    else
        QVERIFY(!QFileInfo::exists(printed));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
             before ? QStringList{QStringLiteral("Bericht.pdf")} : QStringList());
    // The typed sample was not saved: its working copy stays for the next start.
    QVERIFY(QFileInfo::exists(suite.workingCopy()));
}

void TestWhatAnEndLeaves::endWhileADialogWaits_data()
{
    QTest::addColumn<QString>("way");
    // The driver's dialog step: the sample list, or the export/import dialog (with the samples of
    // another project imported first, after ":").
    QTest::addColumn<QString>("dialog");
    // A project database beside the project folder, which the export/import dialog opens at once.
    QTest::addColumn<bool>("besideProject");
    // The working copy holds what was not saved: it is kept and offered at the next start.
    QTest::addColumn<bool>("kept");
    for (const char* way : {"term", "xgone"}) {
        QTest::addRow("%s, Datei › Auswahl open", way) << way << "auswahl" << false << false;
        QTest::addRow("%s, Datei › Export-Import open", way) << way << "expimp" << false << false;
        QTest::addRow("%s, Datei › Export-Import open on another project", way) << way << "expimp" << true << false;
        QTest::addRow("%s, Datei › Export-Import open after an import", way) << way << "expimp:%1" << false << true;
    }
}

// A run in which nothing changed, ended while a dialog waits for its user: the dialog is no change,
// and the fresh working copy goes with its entry in the register; the next start asks nothing. What a
// command wrote into the working copy before it came to wait (an import) is a change, and the copy
// stays for the next start, which offers it.
void TestWhatAnEndLeaves::endWhileADialogWaits()
{
    QFETCH(QString, way);
    QFETCH(QString, dialog);
    QFETCH(bool, besideProject);
    QFETCH(bool, kept);
    if (way == QLatin1String("xgone") && QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is needed for the program on an X server");
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    SuiteFixture::Options options;
    options.user = QStringLiteral("ANNA");
    SuiteFixture other(options);
    QVERIFY2(other.isValid(), qPrintable(other.errorText()));
    if (dialog.contains(QLatin1String("%1"))) {
        // A sample only the other project holds; the others are skipped as already there.
        QVERIFY(sqliteClient(other.projectDatabase(),
                             QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT]) VALUES (900,'ZUGANG','',0)"))
                    .isEmpty());
        dialog = dialog.arg(other.projectFolder());
    }
    if (besideProject)
        QVERIFY(QFile::copy(other.projectDatabase(), suite.projectsFolder() + QStringLiteral("/PLOVA.mdb")));

    const QString shown = dialog.startsWith(QLatin1String("auswahl")) ? QStringLiteral("showing frmAUSWAHL")
                                                                      : QStringLiteral("showing frmEXPIMP");
    const EndedRun ended = runDriver(suite, QStringLiteral("start,dialog:%1,run").arg(dialog), way, {},
                                     [&](const QString& line, DriverEnd& end) {
                                         if (line == shown)
                                             end();
                                     });
    endedAtOnce(ended);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(ended.lines.last(), QStringLiteral("ended"));
    const QString said = ended.said();
    if (kept)
        QVERIFY2(said.contains(QStringLiteral("imported")), qPrintable(said));

    QCOMPARE(userFiles(suite), kept ? (QStringList{QStringLiteral("PLOVA.lock"), QStringLiteral("PLOVA.mdb"),
                                                   QStringLiteral("PLOVA.project"), QStringLiteral("PLOVA.state")})
                                    : QStringList{QStringLiteral("PLOVA.lock")});
    QCOMPARE(registerEntries(suite).size(), kept ? 1 : 0);
    if (kept)
        QCOMPARE(sqliteClient(suite.workingCopy(), QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [KEN]='ZUGANG'")),
                 QStringList{QStringLiteral("1")});
    QCOMPARE(sqliteClient(suite.archiveDatabase(), QStringLiteral("SELECT [PROG] FROM [ADMIN]")),
             QStringList{QStringLiteral("KALDOR")});

    const EndedRun next = runDriver(suite, QStringLiteral("start,quit"));
    QCOMPARE(next.status(), 0);
    QCOMPARE(next.lines.filter(interruptedRunQuestion).size(), kept ? 1 : 0);
}

void TestWhatAnEndLeaves::registerEntryGoesWithItsRun_data()
{
    // How the run whose user folder was removed ends: "&Beenden", a terminate signal, the X server gone.
    QTest::addColumn<QString>("way");
    QTest::newRow("quit") << "quit";
    QTest::newRow("terminate signal") << "term";
    QTest::newRow("X server gone") << "xgone";
}

// A user folder removed while the run works takes the working copy with it; the run's entry in the
// register goes at its end all the same, and another user's export into the project is not refused
// for a run that is over. Another run of the same user that started meanwhile (its folder made anew)
// wrote its own entry under the same name: that one stays until that run quits.
void TestWhatAnEndLeaves::registerEntryGoesWithItsRun()
{
    QFETCH(QString, way);
    if (way == QLatin1String("xgone") && QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is needed for the program on an X server");
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    SuiteFixture::Options options;
    options.user = QStringLiteral("ANNA");
    SuiteFixture annas(options);
    QVERIFY2(annas.isValid(), qPrintable(annas.errorText()));
    const QString userFolder = QFileInfo(suite.workingCopy()).absolutePath();

    // A run that holds until it is released, then quits or waits in its event loop for the end.
    const auto startHolding = [&](QProcess& driver, const QString& release, const QString& then,
                                  const QString& display) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!display.isEmpty()) {
            environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);
            environment.insert(QStringLiteral("PLOVA_FAULT_X11"), QStringLiteral("1"));
        }
        driver.setProcessEnvironment(environment);
        driver.setProcessChannelMode(QProcess::MergedChannels);
        driver.start(m_driver, {suite.programFolder(), suite.settingsFile(), suite.options().user,
                                QStringLiteral("start,hold:%1,%2").arg(release, then)});
        QVERIFY(driver.waitForStarted());
        while (!driver.peek(driver.bytesAvailable()).contains("holding") && driver.state() == QProcess::Running)
            driver.waitForReadyRead(100);
        QVERIFY2(driver.peek(driver.bytesAvailable()).contains("holding"),
                 driver.peek(driver.bytesAvailable()).constData());
    };
    const auto ended = [&](QProcess& driver) {
        // Ten minutes: no run's length on the busiest machine, a hang.
        QVERIFY(driver.waitForFinished(600000));
        const QString said = QString::fromUtf8(driver.readAll());
        QVERIFY2(driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 0, qPrintable(said));
        QVERIFY2(said.trimmed().endsWith(QLatin1String("ended")), qPrintable(said));
    };
    // Anna exports into the project: no run stands in her way.
    const auto annaExports = [&](const QString& ken) {
        const EndedRun sheSaw =
            runDriver(annas, QStringLiteral("start,add:%1,export:%2,quit").arg(ken, suite.projectFolder()));
        QCOMPARE(sheSaw.status(), 0);
        QVERIFY2(sheSaw.lines.contains(QStringLiteral("exported ") + ken), qPrintable(sheSaw.said()));
        QCOMPARE(sqliteClient(suite.projectDatabase(),
                              QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [KEN]='%1'").arg(ken)),
                 QStringList{QStringLiteral("1")});
    };

    for (const bool another : {false, true}) {
        const QString releaseFirst = suite.root() + QStringLiteral("/first-%1").arg(another);
        const QString releaseLater = suite.root() + QStringLiteral("/later-%1").arg(another);
        QProcess xServer;
        const auto noServer = qScopeGuard([&] {
            xServer.kill();
            xServer.waitForFinished();
        });
        QString display;
        if (way == QLatin1String("xgone")) {
            display = startXServer(xServer);
            QVERIFY2(!display.isEmpty(), "Xvfb does not tell its display");
        }
        QProcess first;
        startHolding(first, releaseFirst, way == QLatin1String("quit") ? QStringLiteral("quit") : QStringLiteral("run"),
                     display);
        QCOMPARE(registerEntries(suite).size(), 1);
        QVERIFY(QDir(userFolder).removeRecursively());
        QProcess later;
        if (another) {
            startHolding(later, releaseLater, QStringLiteral("quit"), {});
            QCOMPARE(registerEntries(suite).size(), 1);
        }
        if (QTest::currentTestFailed())
            return;
        touch(releaseFirst);
        if (way != QLatin1String("quit")) {
            // In its event loop once it has begun the step after the hold.
            while (!first.peek(first.bytesAvailable()).contains("phase run") && first.state() == QProcess::Running)
                first.waitForReadyRead(100);
            if (way == QLatin1String("term"))
                ::kill(pid_t(first.processId()), SIGTERM);
            else
                xServer.kill();
        }
        ended(first);
        if (QTest::currentTestFailed())
            return;
        // The later run's entry is the one left, the first run's is gone.
        QCOMPARE(registerEntries(suite).size(), another ? 1 : 0);
        if (another) {
            QVERIFY(QFileInfo::exists(suite.workingCopy()));
            touch(releaseLater);
            ended(later);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(registerEntries(suite), QStringList());
            QVERIFY(!QFileInfo::exists(suite.workingCopy()));
        }
        annaExports(another ? QStringLiteral("ANNA2") : QStringLiteral("ANNA1"));
        if (QTest::currentTestFailed())
            return;
    }
}

// The start clears what a killed run of the user left beside the working copy, under the names the
// program makes: the name the save's private copy has for a moment (read from the running save
// itself) and the temporary file of a record written whole. A file of the user's own, named alike,
// stays.
void TestWhatAnEndLeaves::startClearsOnlyWhatARunMade()
{
    SuiteFixture suite;
    QVERIFY2(suite.isValid(), qPrintable(suite.errorText()));
    const QDir userFolder = QFileInfo(suite.workingCopy()).dir();

    // A save held once it has written the project, its private copy still open: the name it was made
    // under is the one its descriptor names.
    QProcess saving;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PLOVA_FAULT_HOLD_WRITTEN"), QStringLiteral("1"));
    saving.setProcessEnvironment(environment);
    saving.setProcessChannelMode(QProcess::MergedChannels);
    saving.start(m_driver, {suite.programFolder(), suite.settingsFile(), suite.options().user,
                            QStringLiteral("start,add:B9,save")});
    QVERIFY(saving.waitForStarted());
    while (!saving.peek(saving.bytesAvailable()).contains("written") && saving.state() == QProcess::Running)
        saving.waitForReadyRead(100);
    QVERIFY2(saving.peek(saving.bytesAvailable()).contains("written"),
             saving.peek(saving.bytesAvailable()).constData());
    QString privateCopy;
    const QString descriptors = QStringLiteral("/proc/%1/fd").arg(saving.processId());
    for (const QString& descriptor : QDir(descriptors).entryList(QDir::AllEntries | QDir::System)) {
        char link[4096] = {};
        const QByteArray path = QFile::encodeName(QDir(descriptors).filePath(descriptor));
        if (::readlink(path.constData(), link, sizeof link - 1) <= 0)
            continue;
        const QString target = QFile::decodeName(link).remove(QStringLiteral(" (deleted)"));
        if (QFileInfo(target).absolutePath() == userFolder.absolutePath() &&
            QFileInfo(target).fileName().startsWith(QLatin1String("PLOVA.mdb.save.")))
            privateCopy = QFileInfo(target).fileName();
    }
    // Killed in the moment that name still stood.
    saving.kill();
    saving.waitForFinished();
    QVERIFY2(!privateCopy.isEmpty(), qPrintable(descriptors));

    const QStringList made{privateCopy, QStringLiteral("PLOVA.state.~plova4711.tmp")};
    const QStringList users{QStringLiteral("PLOVA.mdb.save.1"),      QStringLiteral("PLOVA.mdb.save.alt"),
                            QStringLiteral("PLOVA.mdb.save.aB3dE9"), QStringLiteral("PLOVA.mdb.save.~plova"),
                            QStringLiteral("PLOVA.state.4711.tmp"),  QStringLiteral("PLOVA.state.alt.tmp"),
                            QStringLiteral("PLOVA.mdb.tmp")};
    QVERIFY2(!users.contains(privateCopy), qPrintable(privateCopy));
    for (const QString& name : made + users) {
        QFile file(userFolder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'u'));
    }

    const EndedRun next = runDriver(suite, QStringLiteral("start,quit"));
    QCOMPARE(next.status(), 0);
    QVERIFY2(next.lines.filter(interruptedRunQuestion).size() == 1, qPrintable(next.said()));
    for (const QString& name : made)
        QVERIFY2(!userFolder.exists(name), qPrintable(name));
    for (const QString& name : users) {
        QVERIFY2(userFolder.exists(name), qPrintable(name));
        QCOMPARE(contents(userFolder.filePath(name)), QByteArray(4096, 'u'));
    }
}

QTEST_GUILESS_MAIN(TestWhatAnEndLeaves)
#include "tst_whatanendleaves.moc"
