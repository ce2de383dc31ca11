/*
 * Sets up a suite, an environment and a main window with its commands, in that order, then leaves
 * start-up to start(). activateEverySample() edits the project through the window's own
 * connection.
 */
#include "ProgramFixture.h"

#include "commands/Commands.h"
#include "frame/frmMAIN.h"
#include "platform/Connection.h"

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

// Defined here because unique_ptr needs the complete frmMAIN. As the last member, main goes first,
// while boxes, env and suite still exist.
ProgramFixture::~ProgramFixture() = default;

bool ProgramFixture::start()
{
    return main->MDIForm_Load().running;
}

void ProgramFixture::activateEverySample()
{
    Connection& db = *main->cnnX();
    db.execute(QStringLiteral("UPDATE [E1] SET [AKT]=1 WHERE [ID]<>0"));
    // An existing record 0 is kept as it is; only its A1 row is always replaced.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [ID]=0")).toLong() == 0)
        db.execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT]) VALUES (0,'M','Mehrfachauswertung',0)"));
    db.execute(QStringLiteral("DELETE FROM [A1] WHERE [ID]=0"));
    db.execute(QStringLiteral("INSERT INTO [A1] ([ID],[BONEU]) VALUES (0,1)"));
    db.execute(QStringLiteral("DELETE FROM [M1]"));
}

} // namespace plova::test
