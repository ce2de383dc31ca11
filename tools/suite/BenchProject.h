#pragma once

#include <QString>

namespace plova::suite {

// Project databases for measuring the program: the demo samples repeated to the wanted number, all
// active, and with every per-sample table filled as a laboratory's project fills it over the years
// (the pictures' coordinate frames, diagram texts, measured curves and arcs, the carried-along rows).
// Throws VbError on failure.
class BenchProject
{
public:
    // PLOVA.mdb in the folder (which must not hold one yet) with that many samples. With minimumBytes
    // the samples' measured curves grow until the file has at least that size.
    static void create(const QString& projectFolder, int samples, qint64 minimumBytes = 0);
};

} // namespace plova::suite
