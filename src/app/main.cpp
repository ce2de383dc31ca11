#include "commands/Commands.h"
#include "frame/SessionEnd.h"
#include "frame/frmMAIN.h"

#include "platform/EndOfSession.h"
#include "platform/Environment.h"
#include "platform/QtDialogService.h"
#include "platform/Translations.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The session may end at any moment after the launch: its signals are an end of the program's
    // own from here on, before Qt is made, and no end outlasts its bound.
    plova::SessionEnd::listenFromNowOn();
    plova::EndOfSession::boundTheEnd();
    QApplication app(argc, argv);
    plova::Translations::install(app);

    plova::Environment environment;
    // The developers as the program's version information names them (the about box shows them).
    environment.setLegalTrademarks(QStringLiteral(
        "Dipl.-Ing. Jördis Marquardt, Dr.-Ing. Ubbo Heinsen, Dipl.-Inf. Tamme Rieck, Dipl.-Ing. Wiebke Lüders"));
    plova::QtDialogService dialogs;
    plova::frmMAIN window(environment, dialogs);
    plova::installCommands(window);
    const plova::StartUpResult started = window.MDIForm_Load();
    if (!started.running)
        return started.exitStatus;
    return app.exec();
}
