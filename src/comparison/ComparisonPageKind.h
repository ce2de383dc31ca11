#pragma once

#include "pages/ReportPage.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>

namespace plova {

// Everything in which the two comparison pages differ: page 1 (mdiMSEITE1) the planned tests, page 2
// (mdiMSEITE2) the tests carried out. The window, its drawing routines and its printing are one class
// that reads its names, numbers and texts from here.
struct ComparisonPageKind
{
    int number = 1; // 1 or 2: the page's number in the header, of 2
    QString windowName;
    // Pictures and bars, by their control names.
    QString titlePicture;  // picBILD130 / picBILD230
    QString labelPicture;  // picBILD110 / picBILD210
    QString matrixPicture; // picBILD120 / picBILD220
    QString verticalBar;   // vscBILD110 / vscBILD210
    QString horizontalBar; // hscBILD120 / hscBILD220
    // Diagram numbers (G0.IDOBJEKT) of the label column and the matrix; the title strip has no G0 row.
    qint16 labelDiagram = 110;
    qint16 matrixDiagram = 120;
    // Titles of the drawing routines' error boxes.
    QString labelErrorTitle;
    QString matrixErrorTitle;
    QString titleErrorTitle;
    QString printErrorTitle;
    QString title; // the title strip's text
    // On paper: label column and matrix 4 mm, the title strip 5 mm lower than on screen.
    QList<PrintedPicture> printedPictures;
    // Start screen's progress after the data objects, the header, the label column and the title strip.
    std::array<int, 4> progress{};
    // The carried-out flags and result texts of E5 (page 2) instead of the planned-test flags of E2.
    bool carriedOut = false;
    // The page the page key switches to, and that key (PageUp 33 / PageDown 34).
    QString otherWindowName;
    int pageKey = 0;
    // Page 1 loads page 2, hidden, at the end of its own load.
    bool loadsOtherPage = false;

    static const ComparisonPageKind& planned();
    static const ComparisonPageKind& carriedOutTests();
    // The kind of a window name, nullptr for other names.
    static const ComparisonPageKind* byWindowName(const QString& name);
};

} // namespace plova
