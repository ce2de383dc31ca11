#pragma once

#include "InstanceLock.h"

#include "platform/FileSystem.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace plova {

class MainServices;
class PrivateCopy;

// The per-user working copy of the project database. The program never edits the project
// database sample by sample: the start makes (or keeps) the working copy, every read and write of
// the run goes through cnnX on it, the save writes it back into the live project database, the
// compaction shrinks it and the shutdown deletes it. The working copy is replaced only by a complete,
// checked file, and the project database is written only through SQLite, with a checked copy, under
// its write lock and after a look at what it holds (DatabaseFile), so no failure at any moment costs
// the project database or the changes in the working copy.
class WorkingCopy
{
public:
    // What the commands need of the main window beyond MainServices.
    struct Host
    {
        // The current caption of a menu item, "&" included; the titles of its command's boxes.
        std::function<QString(const QString& item)> caption;
        // Closes and releases cnnX.
        std::function<void()> closeConnection;
        // Opens a new cnnX on the working copy; throws VbError when it cannot.
        std::function<void()> openConnection;
        // Takes input from the program's windows while SQLite compacts, or the save copies and
        // writes (true), and gives it back (false): no command may start meanwhile, and the window
        // system's close request gets through to end the session.
        std::function<void(bool refuse)> refuseInput;
    };

    WorkingCopy(MainServices& main, Host host);
    ~WorkingCopy();

    // PLOVA.mdb in the project folder.
    QString projectDatabase() const;
    // XMDBPFAD: PLOVA.mdb in the user's folder (made when missing).
    QString path() const;
    // The compaction's temporary file: the working copy's name with TEMP before ".mdb", beside it.
    static QString compactionPath(const QString& workingCopy);
    // The name the save's private copy is made under beside the working copy, its "XXXXXX" made new
    // (PrivateCopy): the name is gone again as soon as SQLite has the file open. It bears the program's
    // mark (PLOVA.mdb.save.~plovaXXXXXX), a form no user gives a file: a run killed in that moment
    // leaves it, and the next start tells it by its form (isSaveCopyName) from the user's own files.
    static QString saveCopyPattern(const QString& workingCopy);
    static bool isSaveCopyName(const QString& fileName, const QString& workingCopy);
    // Where the start writes a fresh working copy before it takes its place, under the program's mark
    // (PLOVA.mdb.~plova.tmp): the next start removes what a killed start left there.
    static QString freshTemporaryPath(const QString& workingCopy);
    // Beside the working copy: the project database the working copy was made from.
    static QString projectMarkPath(const QString& workingCopy);
    // The names a damaged working copy left by an interrupted run is put aside under: number 1 is
    // PLOVA.mdb.damaged, the next PLOVA.mdb.damaged.2 and so on up to DamagedNames.
    static QString damagedPath(const QString& workingCopy, int number = 1);
    static constexpr int DamagedNames = 99;
    // The first of these names that nothing stands at; empty when none is free.
    static QString freeDamagedPath(const QString& workingCopy);
    // Beside the working copy: the project databases this user's runs last knew to be sound.
    static QString verifiedRecordPath(const QString& workingCopy);
    // Beside the working copy: what the project database held (its checksum, as DatabaseFile::writeInto
    // reads it) when this working copy was copied from it or last saved into it, and, while a save
    // writes, also what that save writes. The save overwrites nothing else without asking. Beside the
    // checksums, the record numbers the project held then (RecordDifferences::records; while a save
    // writes, those of both states), by which the question tells a sample another program removed
    // from one the working copy added; none are known from a record without them. For a run that
    // takes up an interrupted run's working copy; a running run keeps its own.
    static QString stateRecordPath(const QString& workingCopy);
    static QList<quint64> recordedState(const QString& workingCopy, const QString& projectDatabase);
    static QList<qint64> recordedRecords(const QString& workingCopy, const QString& projectDatabase);
    static void recordState(const QString& workingCopy, const QString& projectDatabase, const QList<quint64>& states,
                            const QList<qint64>& records = {});

    // Beside the project database (through a link, beside the file it names): the register of the
    // runs that have a working copy of it, one file "*.run" per working copy naming it. A start
    // enters its run before it copies, the shutdown takes it out once the working copy is gone.
    static QString runRegisterPath(const QString& projectDatabase);

    // Everyone but the user of `workingCopy` whose working copy of the project database will be
    // saved back over it: the runs in its register, from any suite folder, and (for runs that
    // predate the register) the user folders beside the one of `workingCopy`.
    struct Unjudged
    {
        enum class Kind
        {
            Unreadable,     // the register, an entry or a user's folder cannot be read
            EmptyEntry,     // an entry names no working copy
            RegisterIsFile, // a file stands where the register belongs
            OtherMachine,   // an entry names a working copy in a folder this machine does not have
        };
        Kind kind = Kind::Unreadable;
        QString path;        // what cannot be judged, in native separators
        QString workingCopy; // OtherMachine: the working copy the entry names
        bool operator==(const Unjudged&) const = default;
    };
    struct OtherRuns
    {
        QStringList running;      // users whose running program has it open
        QStringList kept;         // users whose interrupted run left a working copy of it
        QList<Unjudged> unjudged; // what could not be judged: a run may hide behind each
        bool any() const { return !running.isEmpty() || !kept.isEmpty() || !unjudged.isEmpty(); }
    };
    static OtherRuns otherRuns(const QString& workingCopy, const QString& projectDatabase);

    // Takes the instance lock beside the working copy. false (after telling the user) when the
    // working copy is not this run's to take: another run of the program for this user holds it,
    // the lock cannot be taken at all, or an interrupted run of another project left it with that
    // project's data. This run is to end.
    bool lock();
    // After a refused lock(): true when another run of the program holds the working copy.
    bool heldByAnotherRun() const { return m_heldByAnotherRun; }
    bool isLocked() const;
    void unlock();

    // Start-up: enters the run in the project's register, then makes a fresh working copy, or asks
    // whether to go on with the one an interrupted run left (checked first: a damaged one is put aside
    // with a box and a fresh copy made; one that cannot be put aside stays where it is, with a box,
    // and the start is refused). Answers the changed flag the start is to set. Throws VbError.
    bool prepare();
    // After prepare(): the start is refused and this run is to end (the lock is released).
    bool startRefused() const { return m_startRefused; }

    // mnuSPEICHERN_Click: offers the compaction above 10 MB, then writes the working copy into the
    // project database (asking first where another user or program changed it) and clears the
    // changed flag. Answers whether the project database now holds the working copy; on false the
    // flag stays set.
    bool save();

    // mnuKOMPRIMIEREN_Click: compacts the working copy and reopens cnnX. The working copy is
    // replaced only by a compacted file that SQLite finished and synced; whatever fails, cnnX is open again
    // on the working copy afterwards. Answers whether the working copy was compacted.
    bool compact();

    // For the tests of an end that comes in the compaction's last phase: runs once SQLite has
    // written the compacted file and the compaction has let events in, just before the file replaces
    // the working copy. Empty: nothing runs.
    static void setBeforeCompactionReplace(std::function<void()> hook);
    // For the tests of an end that comes as the compaction ends: runs once the compacted file has
    // replaced the working copy and the compaction has let events in for the last time, just before
    // its report. Empty: nothing runs.
    static void setBeforeCompactionReport(std::function<void()> hook);
    // For the tests of a run killed between the save's write and its record of what it wrote: runs
    // once the project database holds the working copy, before the record says so. Empty: nothing runs.
    static void setAfterProjectWritten(std::function<void()> hook);

    // Deletes the working copy with its journals and the records beside it, and takes the run out of
    // the project's register: the end of a run whose copy holds nothing to keep. cnnX may still be open
    // on it (the end without a display leaves it open): the names go, the connection's descriptor and
    // its locks stay with the process, and nothing writes through it any more. Throws VbError when
    // the working copy stays.
    void remove();
    // Takes the run out of the project's register, whatever became of its working copy (a user folder
    // removed under the run takes the copy with it, and nothing of the run is left to be offered). Only
    // the entry this run wrote goes: one another run wrote under the same name since stays.
    void leaveRegister();

    // Megabytes of 10^6 bytes, one decimal, halves to even.
    static float megabytes(qint64 bytes);
    // The compaction's saving in percent of the size before, one decimal, halves to even; 0 for an empty file.
    static float savingPercent(qint64 before, qint64 after);

    // The texts of the boxes, by language (1 English, 3 German).
    static QString interruptedQuestion(int language);
    static QString compactionQuestion(int language, float megabytes);
    static QString compactionReport(int language, float percent, float megabytes);
    static QString alreadyOpenMessage(int language);
    static QString damagedCopyMessage(int language, const QString& problem, const QString& aside);
    static QString damagedCopyKeptMessage(int language, const QString& problem, const QString& reason,
                                          const QString& workingCopy);
    static QString otherProjectMessage(int language, const QString& project);
    // The compaction refused: the file at the working copy's path is no longer the one cnnX has open.
    static QString replacedCopyMessage(int language, const QString& workingCopy);
    // What the save found in the project database it is about to overwrite (RecordDifferences).
    struct ProjectFindings
    {
        // A sample of the project whose record number the working copy gives another sample.
        struct Replaced
        {
            QString project; // the project's sample, by name: it would go
            QString copy;    // the working copy's, by name: it would take its place
            bool operator==(const Replaced&) const = default;
        };
        QStringList missing;      // the samples it holds and the working copy lacks, by name: they would go
        QList<Replaced> replaced; // the samples the working copy holds another sample in place of
        QStringList differing;    // the samples both hold, differently: they would be changed
        bool absent = false;      // no project database is there (nothing, or a folder at its path)
        QString unreadable;       // why it cannot be read (the error's description); empty when it could
        QStringList restored;     // the samples another removed that the working copy holds: they would be back
    };
    // Asked by the save before it overwrites a project database that changed since this run copied
    // it or last saved into it: it says by record what Yes would remove from the project (and what
    // would take a removed sample's place), what it would change there and what another removed that
    // it would put back, or that the project database `database` does not exist or cannot be read.
    static QString changedProjectQuestion(int language, const QString& project, const QString& database,
                                          const ProjectFindings& found);
    static QString notEnteredMessage(int language, const QString& register_);

private:
    void removeLeftovers(const QString& workingCopy);
    void copyFresh(const QString& workingCopy);
    enum class KeptCopy
    {
        Sound,
        PutAside,
        Stays
    };
    KeptCopy checkKeptCopy(const QString& workingCopy);
    bool belongsToProject();
    std::function<bool()> untilTheSessionEnds();
    void markProject(const QString& workingCopy);
    // false when the entry could not be written.
    bool enterRun(const QString& workingCopy);
    bool copyBack();
    ProjectFindings projectFindings(const PrivateCopy& copy, const QString& target, const QList<qint64>& before,
                                    const std::function<bool()>& keepGoing);
    bool overwriteConfirmed(const QString& target, const ProjectFindings& found);
    qint64 workingCopySize() const;
    bool reopen();

    MainServices& m_main;
    Host m_host;
    std::unique_ptr<InstanceLock> m_lock;
    bool m_heldByAnotherRun = false;
    bool m_startRefused = false;
    // What the project database held when this run copied it or last saved into it (checksums the
    // save accepts without asking); empty: unknown, every save asks.
    QList<quint64> m_projectStates;
    // The record numbers the project database held then; empty: unknown, no sample is said to be put back.
    QList<qint64> m_projectRecords;
    // The entry of this run in the project's register, and what tells it from one another run writes
    // under the same name later.
    QString m_runEntry;
    std::optional<FileSystem::Identity> m_runEntryIdentity;
};

} // namespace plova
