// Prepares the demo suite: the shared databases with the user's hand-over row, a project with demo
// samples and the settings value. What is already there is kept.
//
// With --bench it makes one project database for measuring the program instead: that many samples,
// all active, every per-sample table filled, at least the given size in megabytes (10^6 bytes).
#include "BenchProject.h"
#include "SuiteBuilder.h"
#include "platform/Environment.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool bench = !args.isEmpty() && args.first() == QStringLiteral("--bench");
    bool countOk = bench && (args.size() == 3 || args.size() == 4);
    const int samples = countOk ? args.at(2).toInt(&countOk) : 0;
    bool sizeOk = true;
    const double megabytes = bench && args.size() == 4 ? args.at(3).toDouble(&sizeOk) : 0.0;
    // An option it does not know (--help, -h) is no folder name: it would make that folder and point the
    // user's settings at it.
    const bool option = !bench && args.size() == 1 && args.first().startsWith(QLatin1Char('-'));
    if (option || (bench ? !countOk || !sizeOk || samples < 1 || samples > 7992 || megabytes < 0 : args.size() != 1)) {
        const bool help = option && (args.first() == QStringLiteral("--help") || args.first() == QStringLiteral("-h"));
        std::fprintf(help ? stdout : stderr,
                     "usage: plova-demo-suite <suite folder>\n"
                     "       plova-demo-suite --bench <project folder> <samples> [<megabytes>]\n");
        return help ? 0 : 2;
    }
    try {
        if (bench) {
            plova::suite::BenchProject::create(args.at(1), samples, static_cast<qint64>(megabytes * 1e6));
            std::printf("bench project with %d samples made in %s\n", samples, qPrintable(args.at(1)));
            return 0;
        }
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
