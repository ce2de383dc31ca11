#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace plova {

// The bytes of a database file as the whole-file steps read them: what SQLite's header says of the
// file, and the one checksum by which the program tells whether two files hold the same database.

// The buffer of one read: fresh memory costs a page fault per page on its first use, which for a
// small database is more than its read.
constexpr qint64 CopyChunk = 256 << 10;

// What a read of a whole file found.
struct FileContent
{
    // The checksum of its bytes, with the header fields left out that SQLite's online backup writes
    // anew into its copy: the file format numbers (bytes 18 and 19, which say whether the file is in
    // WAL mode), the change counter (24 to 27), the schema cookie (40 to 43), and the
    // version-valid-for number and the library version (92 to 99). So a copy and the file it came
    // from, or was written into, read alike in every journal mode. They are not without meaning:
    // where the change counter equals the version-valid-for number SQLite trusts the page count at
    // 28, so two files of one checksum may differ in whether their page count counts, and a copy's
    // header is therefore checked against its size whatever its checksum says (headerProblem).
    quint64 checksum = 0;
    // Its first 100 bytes, unmasked.
    QByteArray header;
    qint64 size = 0;
};

// Reads the file behind `fd` from its first byte to its end (positioned reads; the descriptor's
// offset stays). keepGoing is asked after every chunk and stops the read with VbError 0. nullopt when
// the file cannot be read; errno says why.
std::optional<FileContent> readContent(int fd, const std::function<bool()>& keepGoing = {});
// The same through `read`, which puts up to `size` bytes from offset `at` into `into` and answers how
// many it put (0 at the end, negative when the file cannot be read).
using ContentReader = std::function<qint64(char* into, qint64 size, qint64 at)>;
std::optional<FileContent> readContent(const ContentReader& read, const std::function<bool()>& keepGoing = {});

// What SQLite's file header says about the whole file, without reading more than its first 100
// bytes: the magic text, a page size SQLite can have, and (where SQLite kept the page count in the
// header up to date, which every writer since 2010 does) that the file holds exactly that many
// pages. It finds a foreign, empty, cut-short or grown file; not a damaged page inside. Empty when
// nothing is wrong; worded in the program's language.
QString headerProblem(const QByteArray& header, qint64 fileSize);
// The page size the header gives; 0 for no SQLite header.
int headerPageSize(const QByteArray& header);

// Writes `size` bytes at `offset` of the file behind fd, as many system calls as it takes. Answers 0, or
// the errno of the failure (ENOSPC where the system wrote nothing and said nothing).
int writeAt(int fd, const char* data, qint64 size, qint64 offset);

// Copies the bytes of the file behind `from`, from offset `at` on, to the same place in the file behind
// `to`, up to `size` of them (positioned reads and writes, as many as it takes). Answers how many it
// copied: fewer than `size` only where `from` ends. Throws naming `fromName` when `from` cannot be read
// and `toName` when `to` cannot be written.
qint64 copyBytes(int from, int to, qint64 at, qint64 size, const QString& fromName, const QString& toName);

// The stretch of a copy that may wait in the system's cache to be written: the sync that makes a copy
// durable waits for what is still unwritten, and nothing asks whether to go on meanwhile. A copy
// starts writing each stretch out as it is complete and lets at most two wait, so that the sync at
// its end takes a moment at any size of the file.
constexpr qint64 WriteBackStretch = 16 << 20;
// After `written` bytes of a copy through fd: starts the writing of every whole stretch not yet
// started (`started` counts the bytes started) and waits for the one before it.
void writeBack(int fd, qint64 written, qint64& started);

// A descriptor of a whole-file step, closed when the object goes. Declared before the connections on
// the same file, so that it is closed only after them: closing any descriptor of a file drops every
// POSIX lock the process holds on it, SQLite's included.
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    void reset(int fd = -1);
    int get() const { return m_fd; }
    // Hands the descriptor over: the object closes nothing then.
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd = -1;
};

} // namespace plova
