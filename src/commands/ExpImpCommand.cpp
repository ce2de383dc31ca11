#include "ExpImpCommand.h"

#include "frmEXPIMP.h"

#include "frame/frmMAIN.h"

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
    if (main.tag() == QLatin1String("OK"))
        main.setGEAENDERT(true);
    enableTopMenus(main, true);
}

void installExpImpCommand(frmMAIN& main)
{
    main.setMenuCommand(QStringLiteral("mnuEXPIMP"), [&main] { mnuEXPIMP_Click(main); });
}

} // namespace plova
