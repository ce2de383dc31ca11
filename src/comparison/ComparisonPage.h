#pragma once

#include "comparison/ComparisonPageKind.h"
#include "comparison/ComparisonSurfaces.h"
#include "comparison/MatrixGeometry.h"
#include "comparison/SampleColumn.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace plova {

class DrawTarget;
class GuardedSteps;
class MainServices;
class clsDATEN;
class clsGRAFIK;
class clsKOPFFUSS;

// A comparison page's state and drawing: the sample lists taken at load, the evaluation comment, the
// two switches, the data objects, and the routines that draw header and footer, label column, matrix
// and title strip on its surfaces or on the printer. The page window (mdiMSEITE) owns one and gives it
// its widgets as surfaces.
//
// The picture routines take OBJ: 0 the screen picture (cleared, new diagram), 1 the printer (new
// diagram at the picture's place plus XDL, YDO mm), any other value again with the kept diagram.
class ComparisonPage
{
public:
    ComparisonPage(MainServices& main, const ComparisonPageKind& kind, ComparisonSurfaces& surfaces);
    ~ComparisonPage();
    ComparisonPage(const ComparisonPage&) = delete;
    ComparisonPage& operator=(const ComparisonPage&) = delete;

    const ComparisonPageKind& kind() const { return m_kind; }

    // The load after the window has laid itself out: switches, data objects, sample lists, comment,
    // header, label column, matrix and title strip, advancing the start screen's progress bar. With no
    // active sample it fails (VbError) and the loading command reports it.
    void Form_Load();

    // The header and footer on screen (0) or on the printer (1). Box "Kopffusszeile".
    void KOPFFUSSAUSGABE(qint16 OBJ);
    // Label column (BILD110 / BILD210), matrix (BILD120 / BILD220), title strip (BILD130 / BILD230).
    void labelColumn(qint16 OBJ, float XDL, float YDO);
    void matrix(qint16 OBJ, float XDL, float YDO);
    void titleStrip(qint16 OBJ, float XDL, float YDO);
    // The routine of a picture number (110, 120, 130 on page 1; 210, 220, 230 on page 2).
    void BILD(int picture, qint16 OBJ, float XDL, float YDO);
    // A 3-mm check box with its lower left corner at (X, Y) of the matrix; ticked for FLAG 1. Box "CHECK".
    void CHECK(float X, float Y, qint16 FLAG);

    // Context: colours, switches, then header (while switched on) and the three pictures anew.
    void KONTEXT(bool HBOKF, bool HBOKFS, qint32 FARBEMDI, qint32 FARBEPIC);
    // The scroll bars moved: the vertical one scrolls label column and matrix, the horizontal one the
    // matrix.
    void verticalBarChanged();
    void horizontalBarChanged();

    bool HBOKF() const { return m_HBOKF; }
    bool HBOKFS() const { return m_HBOKFS; }

    // The printer surface of a print job; passes with OBJ 1 draw on it. Not owned.
    void setPrinter(DrawTarget* printer) { m_printer = printer; }
    DrawTarget* printer() const { return m_printer; }

    // The samples in column order (active samples without record 0, by identification).
    const QList<qint32>& IDLISTE() const { return m_IDLISTE; }
    const QStringList& KENLISTE() const { return m_KENLISTE; }
    // The evaluation comment (M1.KOM).
    const QString& comment() const { return m_comment; }
    MatrixGeometry geometry() const { return MatrixGeometry(qint32(m_IDLISTE.size())); }
    // Of the last screen pass of the matrix: the page's horizontal offset and first printed column.
    float horizontalOffset() const { return m_offset; }
    float firstPrintedColumn() const { return m_firstPrinted; }
    // The kept diagrams and header component (nullptr before the first pass).
    clsGRAFIK* diagram(ComparisonPicture picture) const;
    clsKOPFFUSS* header() const { return m_header.get(); }

private:
    // Sets a diagram up for a pass: new diagram for OBJ 0 or 1, its target and offsets.
    clsGRAFIK* beginPass(GuardedSteps& g, ComparisonPicture picture, qint16 OBJ, float XDL, float YDO,
                         float printedWidth, float printedHeight);
    // Writes a picture's coordinate frame into its G0 row.
    void writeFrame(GuardedSteps& g, qint16 diagram, float xmax);
    void writeFrameValues(GuardedSteps& g, qint16 diagram, float xmax);
    // Axes and automatic ranges off, thinnest black line, default font, frame from G0.
    void setUpFrame(GuardedSteps& g, clsGRAFIK& diagram, float xmax);
    void drawColumn(GuardedSteps& g, clsGRAFIK& diagram, qint32 sample, qint32 c);

    MainServices& m_main;
    const ComparisonPageKind& m_kind;
    ComparisonSurfaces& m_surfaces;
    DrawTarget* m_printer = nullptr;

    bool m_HBOKF = true;
    bool m_HBOKFS = true;
    QList<qint32> m_IDLISTE;
    QStringList m_KENLISTE;
    QString m_comment;
    float m_offset = 0.0f;
    float m_firstPrinted = 0.0f;

    std::unique_ptr<clsDATEN> m_E1;
    std::unique_ptr<clsDATEN> m_E2;
    std::unique_ptr<clsDATEN> m_E3;
    std::unique_ptr<clsDATEN> m_E4;
    std::unique_ptr<clsDATEN> m_E5;
    std::unique_ptr<clsDATEN> m_G0;
    std::unique_ptr<clsDATEN> m_M1;
    std::unique_ptr<SampleColumnReader> m_reader;
    SampleColumn m_column;

    std::unique_ptr<clsKOPFFUSS> m_header;
    std::unique_ptr<clsGRAFIK> m_title;
    std::unique_ptr<clsGRAFIK> m_label;
    std::unique_ptr<clsGRAFIK> m_matrix;
};

} // namespace plova
