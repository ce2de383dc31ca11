#include "Commands.h"

#include "EingabeCommands.h"
#include "PageListCommand.h"

namespace plova {

void installCommands(frmMAIN& main)
{
    installPageListCommand(main);
    installEingabeCommands(main);
}

} // namespace plova
