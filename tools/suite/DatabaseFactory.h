#pragma once

#include <QString>

namespace plova::suite {

// The three kinds of database file of the suite, each made from its schema script.
enum class Schema
{
    Project,
    Archive,
    Presets
};

// Makes new, empty database files from the schema scripts (the same scripts the build makes the
// empty template from). Throws VbError on failure.
class DatabaseFactory
{
public:
    static QString script(Schema schema);
    // Creates the file; an existing file is never overwritten (that is an error).
    static void create(const QString& path, Schema schema);
    // The file name of each kind: PLOVA.mdb, ARCHIV.mdb, VORGABE.mdb.
    static QString fileName(Schema schema);
};

} // namespace plova::suite
