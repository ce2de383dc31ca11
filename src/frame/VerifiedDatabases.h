#pragma once

#include <QString>

#include <optional>

namespace plova {

// The project databases this user's runs last knew to be sound, each by the checksum of its bytes:
// a project database the start found to pass SQLite's check, or one the save wrote from the
// working copy. A file with the same bytes is as sound as it was, so the start need not have SQLite
// walk every page of it again; the checksum of the start's copy tells whether the bytes are the same.
//
// The record lives in the user's own folder and is a hint, never the only copy of anything: it is
// written without a sync, and a record lost, cut short or from another file matches no checksum,
// which only costs the start SQLite's check.
class VerifiedDatabases
{
public:
    explicit VerifiedDatabases(QString recordFile);

    // The checksum the record holds for the database at `path`; nullopt when nothing.
    std::optional<quint64> find(const QString& path) const;
    // Records that the database at `path` holds the bytes of `checksum` and that these are sound. A
    // record that cannot be written is left as it was.
    void remember(const QString& path, quint64 checksum) const;

    // Databases kept in the record; the one used longest ago goes first.
    static constexpr int Kept = 16;

private:
    QString m_recordFile;
};

} // namespace plova
