#include "SecondWriter.h"

#include <QRegularExpression>

#include <csignal>

namespace plova::test {

SecondWriter::SecondWriter(const QString& database, int milliseconds, int pauseMilliseconds, WritingManner manner)
{
    QStringList arguments{database, QString::number(milliseconds), QString::number(pauseMilliseconds),
                          QString::number(manner.holdMilliseconds)};
    if (manner.spread)
        arguments << QStringLiteral("spread");
    else if (!manner.samplePrefix.isEmpty())
        arguments << QStringLiteral("samples:") + manner.samplePrefix;
    m_samplePrefix = manner.samplePrefix;
    m_process.start(QStringLiteral(PLOVA_DATABASE_WRITER), arguments);
    if (!m_process.waitForStarted(10000))
        return;
    while (m_process.state() == QProcess::Running && !m_process.canReadLine())
        m_process.waitForReadyRead(10000);
    m_writing = m_process.readLine().trimmed() == "writing";
}

SecondWriter::~SecondWriter()
{
    stop();
}

int SecondWriter::stop()
{
    if (m_commits >= 0)
        return m_commits;
    // The writer ends after the commit under way when it is told to; one whose time ran out has ended
    // by itself and still says how many it committed.
    if (m_process.state() != QProcess::NotRunning) {
        ::kill(pid_t(m_process.processId()), SIGTERM);
        // Its commit may wait for a lock up to its busy timeout (10 s) first, on a loaded machine longer.
        if (!m_process.waitForFinished(120000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    const QString output = QString::fromUtf8(m_process.readAllStandardOutput());
    const QRegularExpressionMatch commits = QRegularExpression(QStringLiteral("commits (\\d+)")).match(output);
    m_commits = commits.hasMatch() ? commits.captured(1).toInt() : -1;
    return m_commits;
}

QStringList SecondWriter::samples() const
{
    QStringList result;
    if (!m_samplePrefix.isEmpty())
        for (int n = 1; n <= m_commits; ++n)
            result << m_samplePrefix + QString::number(n);
    return result;
}

} // namespace plova::test
