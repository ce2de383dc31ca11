/*
 * Reads, judges, writes and copies the raw bytes of a database file beneath SQLite's own
 * interface. A whole read runs chunk by chunk into a running checksum, once the first chunk has
 * handed over its header bytes and had its volatile fields zeroed; the header functions then work
 * on those saved bytes alone. Reads and writes name their offset and carry on after a partial
 * result or EINTR, so the descriptor's own position plays no part. Plain readers and writers
 * answer failure with nullopt or an errno, while copyBytes and a refused keepGoing throw.
 */
#include "DatabaseBytes.h"

#include "DatabaseFailure.h"
#include "LanguageText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace plova {

namespace {

// A running checksum of a byte stream, to tell whether two files hold the same bytes. Four
// independent lanes over 8-byte words: each step is a bijection of the lane for a fixed word, so any
// single changed word always changes the result, and it costs little beside the read itself. It
// guards against damage and change, not against intent.
class Checksum
{
public:
    // The result does not depend on how the stream is cut up. With 20 bytes pending, an add of 50
    // takes 12 to complete the block, mixes the next 32 straight from the caller's memory and
    // leaves 6 pending.
    void add(const char* data, qint64 size)
    {
        m_length += quint64(size);
        while (size > 0) {
            if (m_pending == 0 && size >= qint64(sizeof(m_block))) {
                const qint64 whole = size - size % qint64(sizeof(m_block));
                for (qint64 at = 0; at < whole; at += qint64(sizeof(m_block)))
                    mix(data + at);
                data += whole;
                size -= whole;
                continue;
            }
            const qint64 take = std::min<qint64>(size, qint64(sizeof(m_block)) - m_pending);
            std::memcpy(m_block + m_pending, data, size_t(take));
            m_pending += take;
            data += take;
            size -= take;
            if (m_pending == qint64(sizeof(m_block))) {
                mix(m_block);
                m_pending = 0;
            }
        }
    }
    // Finishes on a copy, so the running sum stays as it is and more bytes can still be added.
    quint64 value() const
    {
        Checksum last = *this;
        if (last.m_pending > 0) {
            // Padding alone would make a short tail equal to the same tail followed by real zeros.
            // The length that starts the result below tells the two apart.
            std::memset(last.m_block + last.m_pending, 0, sizeof(m_block) - size_t(last.m_pending));
            last.mix(last.m_block);
        }
        quint64 result = last.m_length;
        for (quint64 lane : last.m_lanes)
            result = (result ^ lane) * Prime + 0x9e3779b97f4a7c15ULL;
        return result;
    }

private:
    static constexpr quint64 Prime = 0x9e3779b97f4a7c15ULL; // odd: multiplying by it loses nothing
    void mix(const char* block)
    {
        for (int lane = 0; lane < 4; ++lane) {
            quint64 word;
            // Copied rather than cast, because a block taken straight from the caller's data need
            // not be aligned for a 64-bit read.
            std::memcpy(&word, block + 8 * lane, sizeof(word));
            m_lanes[lane] = (m_lanes[lane] ^ word) * Prime;
            // A multiplication carries changes only towards the higher bits; this brings them back
            // down. Xor with a right shift of itself can be undone, so the step stays a bijection.
            m_lanes[lane] ^= m_lanes[lane] >> 29;
        }
    }
    quint64 m_lanes[4] = {1, 2, 3, 4};
    char m_block[32] = {};
    // Bytes waiting in m_block: 0 to 31 between calls, since a full block is mixed at once.
    qint64 m_pending = 0;
    quint64 m_length = 0;
};

// A field is zeroed only where it lies wholly within the bytes read: a file of 30 bytes loses 18
// to 19 and 24 to 27, and the later fields are left alone.
void maskVolatileHeader(char* header, qint64 size)
{
    for (const auto& [at, length] : {std::pair{18, 2}, std::pair{24, 4}, std::pair{40, 4}, std::pair{92, 8}}) {
        if (size >= at + length)
            std::memset(header + at, 0, size_t(length));
    }
}

// SQLite stores header numbers with the high byte first: 0x10 0x00 gives 4096. The cast to quint8
// keeps bytes above 0x7f from being sign-extended. The caller must make sure that at + size lies
// within bytes.
quint32 bigEndian(const QByteArray& bytes, int at, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | quint8(bytes.at(at + i));
    return value;
}

} // namespace

std::optional<FileContent> readContent(int fd, const std::function<bool()>& keepGoing)
{
    return readContent(
        [fd](char* into, qint64 size, qint64 at) -> qint64 {
            // A signal may interrupt the read before it has any data; only that is tried again.
            // Any other failure goes out negative with errno untouched for the caller.
            for (;;) {
                const ssize_t got = ::pread(fd, into, size_t(size), off_t(at));
                if (got >= 0 || errno != EINTR)
                    return got;
            }
        },
        keepGoing);
}

std::optional<FileContent> readContent(const ContentReader& read, const std::function<bool()>& keepGoing)
{
    QByteArray data(CopyChunk, Qt::Uninitialized);
    FileContent result;
    Checksum sum;
    for (;;) {
        // The bytes counted so far are the next offset, so a reader may answer less than a full
        // chunk; only 0 ends the file.
        const qint64 got = read(data.data(), CopyChunk, result.size);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        if (result.size == 0) {
            // Saved before the masking below, because headerProblem needs the real change counter
            // and version-valid-for number. A first read under 100 bytes gives a shorter header,
            // which headerPageSize refuses.
            result.header = QByteArray(data.constData(), int(std::min<qint64>(got, 100)));
            maskVolatileHeader(data.data(), got);
        }
        result.size += got;
        sum.add(data.constData(), got);
        askToGoOn(keepGoing);
    }
    result.checksum = sum.value();
    return result;
}

int headerPageSize(const QByteArray& header)
{
    // The length 16 is given so that the zero byte ending the text is compared as well.
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return 0;
    const int pageSize = int(bigEndian(header, 16, 2));
    // The two-byte field cannot hold 65536, so the format writes 1 for it. Other values go back
    // unjudged; headerProblem tests them.
    return pageSize == 1 ? 65536 : pageSize;
}

QString headerProblem(const QByteArray& header, qint64 fileSize)
{
    const int language = programLanguage();
    const qint64 pageSize = headerPageSize(header);
    if (pageSize == 0)
        return germanUnlessEnglish(language, QStringLiteral("no SQLite header"),
                                   QStringLiteral("kein SQLite-Dateikopf"));
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 1000 & 999 is
    // 992. With pages of 4096, a file of 10000 bytes leaves 1808 over and is refused.
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || fileSize % pageSize != 0)
        return germanUnlessEnglish(language, QStringLiteral("file size %1 is no whole number of pages"),
                                   QStringLiteral("die Dateigröße %1 ist keine ganze Zahl von Seiten"))
            .arg(fileSize);
    // SQLite trusts the page count only while the version-valid-for number equals the change
    // counter; a file where they differ was last written by a program that did not keep the count.
    const quint32 changeCounter = bigEndian(header, 24, 4);
    const quint32 pages = bigEndian(header, 28, 4);
    const quint32 validFor = bigEndian(header, 92, 4);
    // A count of 0 means that none was kept, so there is nothing to compare.
    if (pages != 0 && validFor == changeCounter && qint64(pages) * pageSize != fileSize)
        return germanUnlessEnglish(language, QStringLiteral("%1 pages of %2 bytes expected, the file has %3 bytes"),
                                   QStringLiteral("%1 Seiten zu %2 Bytes erwartet, die Datei hat %3 Bytes"))
            .arg(pages)
            .arg(pageSize)
            .arg(fileSize);
    return {};
}

int writeAt(int fd, const char* data, qint64 size, qint64 offset)
{
    // A write cut short goes on where it stopped: if 6 of 10 bytes went out, the next call writes
    // 4 at offset + 6. A size of 0 makes no call and succeeds.
    for (qint64 done = 0; done < size;) {
        const ssize_t put = ::pwrite(fd, data + done, size_t(size - done), off_t(offset + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return put < 0 ? errno : ENOSPC;
        done += put;
    }
    return 0;
}

qint64 copyBytes(int from, int to, qint64 at, qint64 size, const QString& fromName, const QString& toName)
{
    QByteArray data(qsizetype(std::min(size, CopyChunk)), Qt::Uninitialized);
    qint64 copied = 0;
    while (copied < size) {
        // Asks for no more than is still wanted, so nothing past at + size is touched: 300 KiB go
        // as 256 and then 44.
        const ssize_t got =
            ::pread(from, data.data(), size_t(std::min<qint64>(data.size(), size - copied)), off_t(at + copied));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            failOnSystemError(fromName, errno);
        if (got == 0)
            break;
        if (const int error = writeAt(to, data.constData(), got, at + copied); error != 0)
            failOnSystemError(toName, error);
        copied += got;
    }
    return copied;
}

// The caller keeps `started` from call to call, beginning at 0. With 40 MiB written, the first
// round starts 0 to 16, the second starts 16 to 32 and waits for 0 to 16; the last 8 MiB stay for
// a later call or the final sync.
void writeBack(int fd, qint64 written, qint64& started)
{
    while (written - started >= WriteBackStretch) {
        // Only to make the sync at the end short: where the file system cannot do it, the sync does all.
        ::sync_file_range(fd, started, WriteBackStretch, SYNC_FILE_RANGE_WRITE);
        if (started >= WriteBackStretch)
            ::sync_file_range(fd, started - WriteBackStretch, WriteBackStretch,
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        started += WriteBackStretch;
    }
}

Descriptor::~Descriptor()
{
    reset();
}

// Takes over fd and closes the one held before, so fd must not be the descriptor already held.
// After release() there is nothing to close.
void Descriptor::reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

} // namespace plova
