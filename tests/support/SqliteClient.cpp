/*
 * Drives the sqlite3 command-line client, either once per call or as a session that stays open.
 * The one-shot functions build SQL and judge the lines that sqliteClient() returns. A session
 * feeds statements to the client's standard input and follows each run() with a printed mark; the
 * mark's arrival in the gathered output shows that the statements before it are done.
 */
#include "SqliteClient.h"

namespace plova::test {

QStringList sqliteClient(const QString& database, const QString& sql, const QStringList& options)
{
    QProcess client;
    client.start(QStringLiteral("sqlite3"),
                 QStringList{QStringLiteral("-batch")} + options + QStringList{database, sql});
    // Ten minutes: a check of a large database beside other work takes minutes; longer is a hang.
    if (!client.waitForFinished(600000))
        return {QStringLiteral("sqlite3 did not answer")};
    QStringList lines = QString::fromUtf8(client.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString errors = QString::fromUtf8(client.readAllStandardError()).trimmed();
    // Anything on standard error counts as a failure, even with exit code 0.
    if (client.exitCode() != 0 || !errors.isEmpty())
        lines << QStringLiteral("error: ") + errors;
    return lines;
}

QString sampleCommit(int id, const QString& ken)
{
    QString quoted = ken;
    // SQL doubles a quote inside a literal: O'Neil becomes O''Neil.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    if (id <= 0)
        return QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[AKT]) SELECT MAX([ID])+1, '%1', 0 FROM [E1];").arg(quoted);
    return QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (%1,'%2',0);").arg(id).arg(quoted);
}

QString walCommit(int id, const QString& ken)
{
    // The checkpoint setting belongs to the connection, not the file, so it must run in the same
    // script as the insert.
    return QStringLiteral("PRAGMA journal_mode=WAL;\nPRAGMA wal_autocheckpoint=0;\n") + sampleCommit(id, ken);
}

QString integrityCheck(const QString& database)
{
    return sqliteClient(database, QStringLiteral("PRAGMA integrity_check")).join(QLatin1Char(' '));
}

bool othersCanLockExclusively(const QString& database)
{
    // Neither statement prints a row, so any line in the answer is an error, such as a lock still
    // held after 100 ms.
    const QStringList answer = sqliteClient(database, QStringLiteral("BEGIN EXCLUSIVE; ROLLBACK;"),
                                            {QStringLiteral("-cmd"), QStringLiteral(".timeout 100")});
    return answer.isEmpty();
}

SqliteClientSession::SqliteClientSession(const QString& database, const QString& sql)
{
    // Errors must arrive in the same stream as the marks, since run() searches only that.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), database});
    if (!m_process.waitForStarted(10000))
        return;
    m_ready = run(sql);
}

SqliteClientSession::~SqliteClientSession()
{
    end();
}

bool SqliteClientSession::run(const QString& sql)
{
    const qsizetype before = m_output.size();
    // A new number for each run keeps a mark already in m_output from ending the wait early; the
    // newline after it keeps mark 1 from matching mark 10.
    ++m_marks;
    m_process.write((sql + QStringLiteral("\n.print plova-mark-%1\n").arg(m_marks)).toUtf8());
    if (!waitForMark())
        return false;
    // The client says "Parse error: ...", "Runtime error: ..." or "Error: ..." where a statement fails.
    const QByteArray said = m_output.mid(before).toLower();
    // Output from an earlier send() that is read during this wait is judged too.
    return !said.contains("error");
}

void SqliteClientSession::send(const QString& sql)
{
    m_process.write((sql + QLatin1Char('\n')).toUtf8());
    m_process.waitForBytesWritten(10000);
}

bool SqliteClientSession::waitForMark()
{
    const QByteArray mark = "plova-mark-" + QByteArray::number(m_marks) + '\n';
    while (!m_output.contains(mark)) {
        if (m_process.state() != QProcess::Running || !m_process.waitForReadyRead(300000))
            return false;
        m_output += m_process.readAll();
    }
    return true;
}

int SqliteClientSession::end()
{
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitCode();
    // End of input makes the client quit once it has worked through what it was sent.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(120000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
    m_output += m_process.readAll();
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

} // namespace plova::test
