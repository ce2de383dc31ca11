#include "Commands.h"

#include "EingabeCommands.h"
#include "ExpImpCommand.h"
#include "HelpMenu.h"
#include "PageListCommand.h"

namespace plova {

void installCommands(frmMAIN& main)
{
    installPageListCommand(main);
    installEingabeCommands(main);
    installExpImpCommand(main);
    installHelpMenu(main);
}

} // namespace plova
