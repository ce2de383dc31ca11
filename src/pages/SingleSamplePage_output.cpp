// Header and footer, and printing, of a single-sample page.

#include "pages/SingleSamplePage.h"

namespace plova {

void SingleSamplePage::KOPFFUSSAUSGABE(qint16 OBJ)
{
    Q_UNUSED(OBJ);
}

bool SingleSamplePage::DRUCKEN()
{
    return false;
}

} // namespace plova
