#include "ProgramFixture.h"

#include "commands/Commands.h"
#include "frame/frmMAIN.h"

namespace plova::test {

SuiteFixture::Options ProgramFixture::developerSuite()
{
    SuiteFixture::Options options;
    options.developerMode = true;
    options.demoSamples = false;
    return options;
}

ProgramFixture::ProgramFixture(const SuiteFixture::Options& options, const QString& locale) : suite(options)
{
    suite.configure(env);
    env.setLocale(QLocale(locale));
    main = std::make_unique<frmMAIN>(env, boxes);
    installCommands(*main);
}

ProgramFixture::~ProgramFixture() = default;

bool ProgramFixture::start()
{
    return main->MDIForm_Load().running;
}

} // namespace plova::test
