#pragma once

#include "pages/ReportPage.h"
#include "pages/SampleData.h"

#include <QString>

namespace plova {

// What tells the input page from the result page. Everything else of the two windows is the same.
struct SinglePageDescriptor
{
    QString name;            // window name: "mdiESEITE1" or "mdiSEITE1"
    int pageNumber;          // in the header: page 1 or 2 of 2
    SampleReading reading;   // planned flags (input page) or result texts (result page)
    bool resultPage;         // E5 data object, carried-out flags read at every draw, clickable boxes
    QString title;           // the title strip
    QString row13Label;      // the label column's wording of the Atterberg limits row
    int lastProgress;        // the start screen's progress value at the end of the load
    QString otherPage;       // the page the page key switches to
    int pageKey;             // key code of that key: PageUp 33 on the input page, PageDown 34 on the result page
    QString printErrorTitle; // title of the print error box
    // On paper: label column and value column 4 mm, the title strip 5 mm lower than on screen.
    QList<PrintedPicture> printedPictures;

    static const SinglePageDescriptor& input();
    static const SinglePageDescriptor& result();
    // The descriptor of a window name; nullptr for any other name.
    static const SinglePageDescriptor* byName(const QString& name);
};

} // namespace plova
