#include "ExpImpCommand.h"

#include "frmEXPIMP.h"

#include "frame/frmMAIN.h"
#include "platform/Environment.h"

#include <QAction>

namespace plova {

namespace {

void enableTopMenus(frmMAIN& main, bool enabled)
{
    for (const char* name : {"mnuDATEI", "mnuAUSWERTEN", "mnuEXTRAS"}) {
        if (QAction* menu = main.menuItem(QString::fromLatin1(name)))
            menu->setEnabled(enabled);
    }
}

} // namespace

void mnuEXPIMP_Click(frmMAIN& main)
{
    enableTopMenus(main, false);
    main.setTag(QString());
    {
        frmEXPIMP dialog(main, &main);
        dialog.exec();
    }
    // Closed for the end of the session, the dialog says only that another project was open in it:
    // whether the working copy changed is for the end to judge, by what the command wrote into it.
    if (main.tag() == QLatin1String("OK") && !main.environment().stopRequested())
        main.setGEAENDERT(true);
    enableTopMenus(main, true);
}

void installExpImpCommand(frmMAIN& main)
{
    main.setMenuCommand(QStringLiteral("mnuEXPIMP"), [&main] { mnuEXPIMP_Click(main); });
}

} // namespace plova
