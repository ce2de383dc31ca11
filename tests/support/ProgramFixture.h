#pragma once

#include "SuiteFixture.h"

#include "platform/Environment.h"
#include "platform/ScriptedDialogService.h"

#include <QString>

#include <memory>

namespace plova {
class frmMAIN;
}

namespace plova::test {

// The program as a test drives it: a suite on files, a test environment pointed at it in a locale,
// scripted boxes and the main window with every command installed, started or not.
//
//     ProgramFixture p(ProgramFixture::developerSuite());
//     QVERIFY(p.start());
//     p.main->menuItem("mnuINFO")->trigger();
struct ProgramFixture
{
    SuiteFixture suite;
    Environment env = Environment::forTests();
    ScriptedDialogService boxes;
    std::unique_ptr<frmMAIN> main;

    // A developer-mode suite with empty sample tables.
    static SuiteFixture::Options developerSuite();

    explicit ProgramFixture(const SuiteFixture::Options& options = {}, const QString& locale = QStringLiteral("de_DE"));
    ~ProgramFixture();

    // Runs the main window's start-up; true when the program runs on.
    bool start();
    // On the started program: every sample active, and the multi-sample record 0 as the Evaluate menu
    // leaves it (its E1 row, its A1 row not yet evaluated) without a header row, so that Calculate
    // Multiple asks for the comment.
    void activateEverySample();
};

} // namespace plova::test
