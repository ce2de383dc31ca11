// Prepares the demo suite: the shared databases with the user's hand-over row, a project with demo
// samples and the settings value. What is already there is kept.
#include "SuiteBuilder.h"
#include "platform/Environment.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: plova-demo-suite <suite folder>\n");
        return 2;
    }
    try {
        plova::Environment environment;
        const plova::suite::SuiteBuilder builder(QString::fromLocal8Bit(argv[1]));
        const QString report = builder.prepareDemo(environment.userName(), environment.settings());
        std::printf("%s\n", qPrintable(report));
    } catch (const plova::VbError& error) {
        std::fprintf(stderr, "plova-demo-suite: %s\n", qPrintable(error.description()));
        return 1;
    }
    return 0;
}
