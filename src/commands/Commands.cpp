/*
 * Puts the commands of the menus and panels on the main window by calling the install function of
 * one command after another, all on the same frmMAIN instance.
 */
#include "Commands.h"

#include "EingabeCommands.h"
#include "EvaluateMenu.h"
#include "ExpImpCommand.h"
#include "HelpMenu.h"
#include "MultipleCalculationCommand.h"
#include "PageBuildingCommands.h"
#include "PageListCommand.h"
#include "PageOutputCommands.h"

namespace plova {

void installCommands(frmMAIN& main)
{
    installPageListCommand(main);
    installEingabeCommands(main);
    installExpImpCommand(main);
    installHelpMenu(main);
    installEvaluateMenu(main);
    installPageBuildingCommands(main);
    installMultipleCalculationCommand(main);
    installPageOutputCommands(main);
}

} // namespace plova
