#pragma once

namespace plova {
class Connection;
}

namespace plova::suite {

// Fills a project database with the samples of a small building-ground survey, as a laboratory
// enters them: identification and comment, sampling data, visual assessment, planned tests with
// their parameters and stage lists, and for some samples the tests carried out with their results.
// Exactly one sample is active.
class DemoSamples
{
public:
    static void fill(Connection& project);
    // The identification of the sample that fill() leaves active.
    static const char* activeSample();
    static int count();
    // A larger project for measurements: count samples numbered from 1, the demo samples in turn, each
    // with its own identification (the borehole number counts on). Every sample is active when allActive,
    // else only the first.
    static void fillSeries(Connection& project, int count, bool allActive);
};

} // namespace plova::suite
