#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace plova::test {

// Another program committing into a database (database_writer), back to back or with a pause after
// each commit, for as long as the object lives or the time given runs: started by the constructor,
// which waits for its first commit. How it writes is database_writer's: a hold keeps the exclusive
// lock that long in each transaction; spread rewrites every row of the table [SPREAD] each time.
// With a sample prefix each commit also adds a sample to [E1], identified <prefix><n>.
struct WritingManner
{
    int holdMilliseconds = 0;
    bool spread = false;
    QString samplePrefix = {};
};

class SecondWriter
{
public:
    explicit SecondWriter(const QString& database, int milliseconds = 60000, int pauseMilliseconds = 0,
                          WritingManner manner = {});
    ~SecondWriter();
    SecondWriter(const SecondWriter&) = delete;
    SecondWriter& operator=(const SecondWriter&) = delete;

    // It has committed at least once and is still at it.
    bool isWriting() const { return m_writing && m_process.state() == QProcess::Running; }
    // Ends it between two commits (it is told to stop; a kill only when it does not) and answers
    // how many commits it made; -1 when that is not known.
    int stop();
    // The samples it committed, once it has stopped (with a sample prefix).
    QStringList samples() const;

private:
    QProcess m_process;
    bool m_writing = false;
    int m_commits = -1;
    QString m_samplePrefix;
};

} // namespace plova::test
