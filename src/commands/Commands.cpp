#include "Commands.h"

#include "PageListCommand.h"

namespace plova {

void installCommands(frmMAIN& main)
{
    installPageListCommand(main);
}

} // namespace plova
