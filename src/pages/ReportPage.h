#pragma once

#include "frame/PageWindow.h"

#include <QList>
#include <QtGlobal>

namespace plova {

class DrawTarget;

// The OBJ argument of a picture routine: where the pass draws.
namespace PictureOutput {
// The page's own picture box, cleared first, with a new diagram object.
inline constexpr qint16 Screen = 0;
// The printer surface the page was given for the print job, with a new diagram object.
inline constexpr qint16 Printer = 1;
// Any other value draws again with the picture's kept diagram: same surface, offsets and scroll bar.
} // namespace PictureOutput

// A report page as the page-building commands, the print command, the page list and the context dialog
// drive it: the single-sample pages (mdiESEITE1, mdiSEITE1) and the comparison pages (mdiMSEITE1,
// mdiMSEITE2). Each page draws its pictures with picture routines named after the picture number
// (BILD11, BILD12, BILD13 on the single-sample pages; BILD110, BILD120, BILD130 and BILD210, ... on the
// comparison pages) that take OBJ (see PictureOutput) and the shift XDL, YDO in millimetres that a
// printer pass adds to the picture's own position.
class ReportPage : public PageWindow
{
public:
    // The page's picture numbers in the order the page draws them on screen (load, context change,
    // redraw after printing), e.g. 11, 12, 13.
    virtual QList<int> pictureNumbers() const = 0;

    // Runs the picture routine of the given picture number (BILD11 for 11, ...). A number the page does
    // not have draws nothing. The routines report their own failures in their own boxes.
    virtual void BILD(int picture, qint16 OBJ, float XDL, float YDO) = 0;

    // The header and footer of the page on screen (OBJ 0) or on the printer (OBJ 1).
    virtual void KOPFFUSSAUSGABE(qint16 OBJ) = 0;

    // The printer surface that passes with OBJ 1 draw on; the print job sets it for its duration and
    // clears it afterwards. The page does not own it.
    DrawTarget* printer() const { return m_printer; }
    void setPrinter(DrawTarget* printer) { m_printer = printer; }

private:
    DrawTarget* m_printer = nullptr;
};

} // namespace plova
