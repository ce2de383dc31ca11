/*
 * Binds the panel to the page list; main is captured by reference and must outlive the binding.
 */
#include "PageListCommand.h"

#include "frame/frmANZEIGEN.h"
#include "frame/frmMAIN.h"

namespace plova {

void installPageListCommand(frmMAIN& main)
{
    main.setPanelCommand(Panel::ShowPage, [&main] { frmANZEIGEN::showDialog(main, main, &main); });
}

} // namespace plova
