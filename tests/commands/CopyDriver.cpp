// Another user's export into the same project, as a program of its own: copies samples from one
// project database into another with the copier of the export/import dialog.
//
//     commands_copydriver <source> <target> <ready-file> <go-file> <id>...
//
// It opens both databases, creates the ready file, waits for the go file (so that the test can
// start its own copy at the same moment), copies and prints "copied <n>".

#include "commands/SampleCopier.h"
#include "platform/Connection.h"
#include "platform/ScriptedDialogService.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>

using namespace plova;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6) {
        std::fprintf(stderr, "usage: %s source target ready go id...\n", argv[0]);
        return 2;
    }
    Connection source(args.at(1), Connection::projectTables(), QStringLiteral("source"));
    Connection target(args.at(2), Connection::projectTables(), QStringLiteral("target"));
    QList<qint32> ids;
    for (qsizetype i = 5; i < args.size(); ++i)
        ids << args.at(i).toInt();
    {
        QFile ready(args.at(3));
        if (!ready.open(QIODevice::WriteOnly))
            return 2;
    }
    for (int waited = 0; !QFile::exists(args.at(4)); ++waited) {
        if (waited > 30000)
            return 3;
        QThread::msleep(1);
    }
    ScriptedDialogService boxes;
    SampleCopier copier(boxes, QStringLiteral("PLOVA"));
    const QList<SampleCopier::Copied> copied = copier.KOPIEREN(source, ids, target);
    for (const QString& box : boxes.messageTexts())
        std::printf("box %s\n", qPrintable(box));
    std::printf("copied %d\n", int(copied.size()));
    return 0;
}
