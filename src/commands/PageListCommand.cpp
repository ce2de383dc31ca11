#include "PageListCommand.h"

#include "frame/frmANZEIGEN.h"
#include "frame/frmMAIN.h"

namespace plova {

void installPageListCommand(frmMAIN& main)
{
    main.setPanelCommand(10, [&main] { frmANZEIGEN::showDialog(main, main, &main); });
}

} // namespace plova
