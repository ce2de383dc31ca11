/*
 * Supplies the two constant descriptions that turn the one comparison window class into page 1 or
 * page 2. Each is built on first use and then shared by reference. A window name leads back to its
 * description through byWindowName, and the number found there picks the page's slot in
 * ComparisonWindows.
 */
#include "comparison/ComparisonPageKind.h"

namespace plova {

const ComparisonPageKind& ComparisonPageKind::planned()
{
    // The lambda runs once, on the first call, so a reference or pointer to the object stays valid
    // until the program ends.
    static const ComparisonPageKind kind = [] {
        ComparisonPageKind k;
        k.number = 1;
        k.windowName = QStringLiteral("mdiMSEITE1");
        k.titlePicture = QStringLiteral("picBILD130");
        k.labelPicture = QStringLiteral("picBILD110");
        k.matrixPicture = QStringLiteral("picBILD120");
        k.verticalBar = QStringLiteral("vscBILD110");
        k.horizontalBar = QStringLiteral("hscBILD120");
        k.labelDiagram = 110;
        k.matrixDiagram = 120;
        k.labelErrorTitle = QStringLiteral("Bild 110");
        k.matrixErrorTitle = QStringLiteral("Bild 120");
        k.titleErrorTitle = QStringLiteral("Bild 130");
        k.printErrorTitle = QStringLiteral("Drucken von Seite 1");
        k.title = QStringLiteral("Vorgesehene Versuche");
        k.printedPictures = {{110, 0, 4}, {120, 0, 4}, {130, 0, 5}};
        // Page 2 carries this scale on from 50, because it is loaded at the end of page 1's load.
        k.progress = {5, 10, 20, 40};
        k.carriedOut = false;
        k.otherWindowName = QStringLiteral("mdiMSEITE2");
        k.pageKey = 33;
        k.loadsOtherPage = true;
        return k;
    }();
    return kind;
}

const ComparisonPageKind& ComparisonPageKind::carriedOutTests()
{
    static const ComparisonPageKind kind = [] {
        ComparisonPageKind k;
        k.number = 2;
        k.windowName = QStringLiteral("mdiMSEITE2");
        k.titlePicture = QStringLiteral("picBILD230");
        k.labelPicture = QStringLiteral("picBILD210");
        k.matrixPicture = QStringLiteral("picBILD220");
        k.verticalBar = QStringLiteral("vscBILD210");
        k.horizontalBar = QStringLiteral("hscBILD220");
        k.labelDiagram = 210;
        k.matrixDiagram = 220;
        k.labelErrorTitle = QStringLiteral("Bild 210");
        k.matrixErrorTitle = QStringLiteral("Bild 220");
        k.titleErrorTitle = QStringLiteral("Bild 230");
        k.printErrorTitle = QStringLiteral("Drucken von Seite 2");
        k.title = QStringLiteral("Durchgeführte Versuche");
        k.printedPictures = {{210, 0, 4}, {220, 0, 4}, {230, 0, 5}};
        k.progress = {50, 55, 70, 95};
        k.carriedOut = true;
        k.otherWindowName = QStringLiteral("mdiMSEITE1");
        k.pageKey = 34;
        // False ends the chain: page 1 loads page 2, which loads nothing further.
        k.loadsOtherPage = false;
        return k;
    }();
    return kind;
}

// Names must match exactly, including case. The result points at the shared object, so callers
// must not delete it.
const ComparisonPageKind* ComparisonPageKind::byWindowName(const QString& name)
{
    if (name == planned().windowName)
        return &planned();
    if (name == carriedOutTests().windowName)
        return &carriedOutTests();
    return nullptr;
}

} // namespace plova
