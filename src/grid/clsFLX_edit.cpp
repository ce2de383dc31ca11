#include "grid/clsFLX.h"

// In-place editing, validation, copy, paste, fill, rows and the row filter of the grid editor.

namespace plova {

void clsFLX::BEARBEITEN(int BOB, float X)
{
    Q_UNUSED(BOB);
    Q_UNUSED(X);
}

void clsFLX::EINFUEGEN(int BOE)
{
    Q_UNUSED(BOE);
}

void clsFLX::ZEILEEINFUEGEN() {}

void clsFLX::ZEILEENTFERNEN() {}

void clsFLX::ZEILENFILTER() {}

} // namespace plova
