#pragma once

#include "frame/PageWindow.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace plova {

class DrawTarget;
class MainServices;

// The OBJ argument of a picture routine: where the pass draws.
namespace PictureOutput {
// The page's own picture box, cleared first, with a new diagram object.
inline constexpr qint16 Screen = 0;
// The printer surface the page was given for the print job, with a new diagram object.
inline constexpr qint16 Printer = 1;
// Any other value draws again with the picture's kept diagram: same surface, offsets and scroll bar.
} // namespace PictureOutput

// A picture as a print puts it on paper: its number and the shift in millimetres added to its place on the
// page (the columns 4 mm lower than on screen, the title strip 5 mm).
struct PrintedPicture
{
    int picture = 0;
    float XDL = 0.0f;
    float YDO = 0.0f;

    bool operator==(const PrintedPicture& other) const = default;
};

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

    // Prints the page, one A4 portrait page as one job: the paper set up, header and footer while switched
    // on, the pictures of printedPictures() in their order with their shifts, the job ended; then the page
    // is drawn on screen again. On the printer the print command hands in, or on the system's printer.
    // Failures of its own steps show the box titled printErrorTitle(): OK goes on, Cancel throws the job
    // away and leaves the screen as it is. Asked for while a screen pass draws (which lets events through)
    // the page refuses aloud: the printer passes would wait behind the screen pass and come out on screen.
    bool DRUCKEN() final;

protected:
    virtual MainServices& services() const = 0;
    virtual QString printErrorTitle() const = 0;
    virtual QList<PrintedPicture> printedPictures() const = 0;
    // A drawing pass of the page is running.
    virtual bool isDrawing() const = 0;

private:
    DrawTarget* m_printer = nullptr;
};

} // namespace plova
