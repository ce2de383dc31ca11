/*
 * Takes the folder from PLOVA_TEST_OUTPUT, else the system's temporary folder, and creates it.
 */
#include "TestOutput.h"

#include <QDir>

namespace plova::test {

QString testOutputDir()
{
    QString dir = qEnvironmentVariable("PLOVA_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = QDir::temp().filePath(QStringLiteral("plova-test-output"));
    QDir().mkpath(dir);
    return dir;
}

} // namespace plova::test
