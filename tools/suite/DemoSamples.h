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
};

} // namespace plova::suite
