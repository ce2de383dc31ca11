#pragma once

#include "platform/Variant.h"

#include <QSizeF>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace plova {

class DrawTarget;
class MainServices;
class clsKOPFFUSS;

// What a report page puts into its header and footer besides what the program knows of itself.
struct PageHeaderFooterValues
{
    Variant KENNZEICHNUNG; // one identification, or an array of them
    QString KOMMENTAR;
    qint16 SEITE = 1;
    qint16 SEITENANZAHL = 2;
    bool EBOKFS = true; // the page number is shown
};

// Where a page's header and footer go: the page window's own surface, laid out within the main window's
// client area (given in the surface's units), or the printer, laid out within the printable page.
struct PageHeaderFooterTargets
{
    DrawTarget* surface = nullptr;
    std::function<QSizeF()> clientArea;
    DrawTarget* printer = nullptr;
};

// KOPFFUSSAUSGABE(OBJ) of a report page. OBJ 0 clears the surface and draws there, with 7.5 mm above and
// below and 15 mm at the sides; OBJ 1 draws on the printer 15 mm from every edge; both make the page's
// component anew. Any other OBJ draws again with the component of the previous call and its target.
// The editor, the project, the program's title, developers and copyright, and the date and time of the
// call (the program's clock) complete the values. Failures show the "Kopffusszeile" box: OK goes on with
// the next value, Cancel leaves the routine.
void drawPageHeaderFooter(MainServices& main, std::unique_ptr<clsKOPFFUSS>& component, qint16 OBJ,
                          const PageHeaderFooterTargets& targets, const PageHeaderFooterValues& values);

} // namespace plova
