#pragma once

#include "AxisRanges.h"
#include "MarkupText.h"
#include "platform/DrawTarget.h"
#include "platform/ErrorBox.h"
#include "platform/Variant.h"

#include <QPointF>
#include <QString>

#include <array>
#include <optional>

class QScrollBar;

namespace plova {

class MainServices;

// The diagram object: one diagram drawn in millimetres on a picture box or the printer. A page creates one
// for every drawing pass of a picture, sets its properties, attaches its target, lets SKALEN set up the
// coordinate frame from G0 and draws texts, polylines and lines through it.
class clsGRAFIK
{
public:
    // The coordinate frame as SKALEN reads it from G0 and adjusts it, and the scroll offsets it sets (mm).
    struct CoordinateFrame
    {
        qint16 OX = 0;
        qint16 OY = 0;
        float RL = 0.0f;
        float RR = 0.0f;
        float RO = 0.0f;
        float RU = 0.0f;
        float XMIN = 0.0f;
        float XMAX = 0.0f;
        float YMIN = 0.0f;
        float YMAX = 0.0f;
        float MX = 0.0f;
        float MY = 0.0f;
        float MYMX = 0.0f;
        float XVERSATZ = 0.0f;
        float YVERSATZ = 0.0f;
    };

    // Takes the record number of the first active sample from E1 on the main window's working-copy
    // connection. A failing query throws VbError to the code that creates the object.
    explicit clsGRAFIK(MainServices& main);
    ~clsGRAFIK();
    clsGRAFIK(const clsGRAFIK&) = delete;
    clsGRAFIK& operator=(const clsGRAFIK&) = delete;

    // --- Properties ---------------------------------------------------------------------------------------
    // The sample whose G0 row holds the frame (any 32-bit record number).
    qint32 EID() const { return m_EID; }
    void setEID(qint32 value) { m_EID = value; }
    // Diagram number: IDOBJEKT of the diagram's rows in G0 to G3.
    qint16 EIDOBJEKT() const { return m_EIDOBJEKT; }
    void setEIDOBJEKT(qint16 value) { m_EIDOBJEKT = value; }
    // The target. Attaching one measures it, takes its size as ELX and ELY (resetting the candidate lists)
    // and resets the font. The object does not own it.
    DrawTarget* EOBJEKT() const { return m_EOBJEKT; }
    void setEOBJEKT(DrawTarget* target);
    // Scroll bars that pan the diagram (children of the target picture), or none. Not owned.
    QScrollBar* EXBALKEN() const { return m_EXBALKEN; }
    void setEXBALKEN(QScrollBar* bar) { m_EXBALKEN = bar; }
    QScrollBar* EYBALKEN() const { return m_EYBALKEN; }
    void setEYBALKEN(QScrollBar* bar) { m_EYBALKEN = bar; }
    // Position of the diagram's top left corner on the target, mm.
    float EXDL() const { return m_EXDL; }
    void setEXDL(float value) { m_EXDL = value; }
    float EYDO() const { return m_EYDO; }
    void setEYDO(float value) { m_EYDO = value; }
    // Size of the diagram, mm. Setting one resets that axis' candidate lists to the one range 0 to the size.
    float ELX() const { return m_ELX; }
    void setELX(float value);
    float ELY() const { return m_ELY; }
    void setELY(float value);
    // Axis placement: 0 none, 1 / -1 on the bottom (left) / top (right) edge, beyond that millimetres outside.
    qint16 EAXEX() const { return m_EAXEX; }
    void setEAXEX(qint16 value) { m_EAXEX = value; }
    qint16 EAXEY() const { return m_EAXEY; }
    void setEAXEY(qint16 value) { m_EAXEY = value; }
    // Scale type: 0 linear, 1 logarithmic.
    qint16 ESKTX() const { return m_ESKTX; }
    void setESKTX(qint16 value) { m_ESKTX = value; }
    qint16 ESKTY() const { return m_ESKTY; }
    void setESKTY(qint16 value) { m_ESKTY = value; }
    // Take that range end from the data and write it back to G0.
    bool EBOXMIN() const { return m_EBOXMIN; }
    void setEBOXMIN(bool value) { m_EBOXMIN = value; }
    bool EBOXMAX() const { return m_EBOXMAX; }
    void setEBOXMAX(bool value) { m_EBOXMAX = value; }
    bool EBOYMIN() const { return m_EBOYMIN; }
    void setEBOYMIN(bool value) { m_EBOYMIN = value; }
    bool EBOYMAX() const { return m_EBOYMAX; }
    void setEBOYMAX(bool value) { m_EBOYMAX = value; }
    // Candidate lists (variants holding ascending arrays): range ends, range lengths, and per length the
    // interval count, the grid setting and the label setting.
    Variant ELXMIN() const { return m_ELXMIN; }
    void setELXMIN(const Variant& value) { m_ELXMIN = value; }
    Variant ELYMIN() const { return m_ELYMIN; }
    void setELYMIN(const Variant& value) { m_ELYMIN = value; }
    Variant ELXDIFF() const { return m_ELXDIFF; }
    void setELXDIFF(const Variant& value) { m_ELXDIFF = value; }
    Variant ELYDIFF() const { return m_ELYDIFF; }
    void setELYDIFF(const Variant& value) { m_ELYDIFF = value; }
    Variant ELXIT() const { return m_ELXIT; }
    void setELXIT(const Variant& value) { m_ELXIT = value; }
    Variant ELYIT() const { return m_ELYIT; }
    void setELYIT(const Variant& value) { m_ELYIT = value; }
    // Setting the grid list sets the label list to the same values; a different label list comes after it.
    Variant ELXGIT() const { return m_ELXGIT; }
    void setELXGIT(const Variant& value);
    Variant ELYGIT() const { return m_ELYGIT; }
    void setELYGIT(const Variant& value);
    Variant ELXZL() const { return m_ELXZL; }
    void setELXZL(const Variant& value) { m_ELXZL = value; }
    Variant ELYZL() const { return m_ELYZL; }
    void setELYZL(const Variant& value) { m_ELYZL = value; }
    // Axis titles (markup) and tick-label formats.
    QString ETEXTX() const { return m_ETEXTX; }
    void setETEXTX(const QString& value) { m_ETEXTX = value; }
    QString ETEXTY() const { return m_ETEXTY; }
    void setETEXTY(const QString& value) { m_ETEXTY = value; }
    QString ESKZX() const { return m_ESKZX; }
    void setESKZX(const QString& value) { m_ESKZX = value; }
    QString ESKZY() const { return m_ESKZY; }
    void setESKZY(const QString& value) { m_ESKZY = value; }
    // Equal scales: 0 none, 1 y fitted to x, 2 x fitted to y. Kept as a whole number (half to even); a value
    // outside the 16-bit range throws the overflow error and keeps the old value.
    float EXYIT() const { return m_EXYIT; }
    void setEXYIT(float value);
    // How polylines join their points.
    qint16 EPTYP() const { return m_EPTYP; }
    void setEPTYP(qint16 value) { m_EPTYP = value; }

    // --- Operations -------------------------------------------------------------------------------------
    // Pen of the target: draw style, width in mm (0 the thinnest line: one pixel), copy-pen mode, colour
    // (0x00BBGGRR; 0 black). Box "Linieneinstellungen".
    void LINIENEINSTELLUNGEN(qint16 LINIENART, float LINIENBREITE, qint32 FARBE);
    // Font of the target ("" Arial, size below 1: 8 points) and its colour (below 1: black); rebuilds the
    // font slots 1 to 5. Box "Schrifteinstellungen".
    void SCHRIFTEINSTELLUNGEN(const QString& SCHRIFTART, qint16 SCHRIFTGROESSE, bool FETT, bool UNTERSTRICHEN,
                              bool KURSIV, qint32 FARBE);
    // Draws a markup text. KO 1 world coordinates, 2 mm relative to the diagram, other values mm on the
    // target; AL the angle in degrees; ARX 0/1/2 left/centre/right, ARY 0/1/2 top/middle/bottom. A text whose
    // box leaves the visible area is not drawn. Box "Text".
    void TEXT(float X, float Y, const QString& TXT, qint16 KO, qint16 AL, qint16 ARX, qint16 ARY);
    // World coordinates to mm on the target. Returns false (and gives NaN) when the frame has a scale of 0:
    // that is reported once per diagram, and nothing placed through it is drawn.
    bool KOORDTRANS(float X, float Y, float& XP, float& YP);
    // Mm on the target to world coordinates; SKTX / SKTY 1 raise 10 to the result on a logarithmic axis.
    void KOORDTRANSINV(float XP, float YP, float& X, float& Y, qint16 SKTX, qint16 SKTY);
    // A segment in mm clipped at the whole diagram (BOSK 1) or the plot area (other values). With a colour the
    // ends are clamped into the frame instead. Box "LINIE".
    void LINIE(float XP1, float YP1, float XP2, float YP2, std::optional<qint32> FB = std::nullopt, qint16 BOSK = 0);

    // --- State for callers and tests ---------------------------------------------------------------------
    const CoordinateFrame& frame() const { return m_frame; }
    // Sets the frame directly, as SKALEN leaves it, for a diagram drawn without a G0 row.
    void setFrame(const CoordinateFrame& frame) { m_frame = frame; }
    // Device pixels per mm of the target, measured when it was attached.
    float pixelsPerUnitX() const { return m_pixelsPerUnitX; }
    float pixelsPerUnitY() const { return m_pixelsPerUnitY; }
    // The font table.
    const FontSlots& SCHRIFTEN() const { return m_SCHRIFTEN; }

    // The ordinate at x of the line through (x1, y1) and (x2, y2); for x1 = x2 the box "Division durch Null!"
    // and 0.
    float LININT(float x1, float x2, float x, float y1, float y2);
    static float MINIMUM(float a, float b) { return a >= b ? b : a; }

private:
    // Rotated run of a markup text (through clsROTATOR); failures reach TEXT's box.
    void DREHTEXT(const QString& text, qint16 angle, float x, float y, quint8 size, const QString& face);
    void drawPointSymbol(int symbol, QPointF centre);
    // The boxes of this class.
    GuardedSteps guard(const QString& prefix, const QString& title);
    DialogService& dialogs();

    MainServices& m_main;
    qint32 m_EID = 0;
    qint16 m_EIDOBJEKT = 11;
    DrawTarget* m_EOBJEKT = nullptr;
    QScrollBar* m_EXBALKEN = nullptr;
    QScrollBar* m_EYBALKEN = nullptr;
    float m_EXDL = 0.0f;
    float m_EYDO = 0.0f;
    float m_ELX = 0.0f;
    float m_ELY = 0.0f;
    qint16 m_EAXEX = 1;
    qint16 m_EAXEY = 1;
    qint16 m_ESKTX = 0;
    qint16 m_ESKTY = 0;
    bool m_EBOXMIN = false;
    bool m_EBOXMAX = false;
    bool m_EBOYMIN = false;
    bool m_EBOYMAX = false;
    Variant m_ELXMIN;
    Variant m_ELYMIN;
    Variant m_ELXDIFF;
    Variant m_ELYDIFF;
    Variant m_ELXIT;
    Variant m_ELYIT;
    Variant m_ELXGIT;
    Variant m_ELYGIT;
    Variant m_ELXZL;
    Variant m_ELYZL;
    QString m_ETEXTX;
    QString m_ETEXTY;
    QString m_ESKZX = QStringLiteral("####0");
    QString m_ESKZY = QStringLiteral("####0");
    float m_EXYIT = 0.0f;
    qint16 m_EPTYP = 0;

    CoordinateFrame m_frame;
    float m_pixelsPerUnitX = 0.0f;
    float m_pixelsPerUnitY = 0.0f;
    FontSlots m_SCHRIFTEN;
    bool m_zeroScaleReported = false;

    // ===== Axis ranges, scales, polylines, arcs, arrows, stored content and symbols =====
    // (declared and built in clsGRAFIK_skalen.cpp, clsGRAFIK_polygon.cpp, clsGRAFIK_kreis.cpp,
    //  clsGRAFIK_symbole.cpp, clsGRAFIK_stored.cpp)
public:
    // Sets up the coordinate frame from the diagram's G0 row: automatic ranges (from the data X and Y,
    // an empty list counting as the single value 0), equal scales, write-back of the ranges taken from
    // the data, logarithms, scales, scroll bars and scroll offsets; then, unless NR is 1 or 2, the
    // axes with ticks, grid, labels and titles, and the stored texts, polylines and arcs. Box "Skalen".
    void SKALEN(qint16 NR, const QList<float>& X = {}, const QList<float>& Y = {});
    // One polyline in world coordinates (on a logarithmic axis the values themselves; the caller's
    // arrays are not changed). basePoint, when given, is the base of the bar, step and profile modes.
    // Box "Polygon".
    void POLYGON(const QList<float>& X, const QList<float>& Y, qint16 PSIT = 0, qint16 PSTYP = 0, qint16 PNR = 0,
                 const QString& TXT = {}, qint16 LAGETEXT = 0, qint16 LAGEPFEIL = 0, qint16 FARBEN = 0,
                 const Variant& BOL = Variant(), std::optional<QPointF> basePoint = std::nullopt);
    // A circle or an arc from AL1 to AL2 (radians, counter-clockwise; AL2 0 is a full turn and is
    // written back as 2 pi), clipped at the plot area; LAGEPFEIL marks the ends; BOKREISP -1 draws
    // 10-degree chords, 0 clips analytically. KO 0 mm on the target, 1 (or empty) world coordinates,
    // 2 mm relative to the diagram. Boxes "KREIS" and "Bogen".
    void KREIS(float XM, float YM, float R, float AL1, float& AL2, qint16 LAGEPFEIL, qint16 BOKREISP,
               const Variant& KO = Variant());
    // Arrowhead at the tip (XP2, YP2) of a shaft from (XP1, YP1), mm on the target. Box "Pfeil".
    void PFEIL(float XP1, float YP1, float XP2, float YP2);
    // Construction-drawing symbols, anchored in world coordinates and clipped at the plot area.
    void GELAENDESCHRAFFUR(float X1, float Y1, float H1, qint16 ANS, float BE, qint16 KO);
    void KOTENDREIECK(float X, float Y, float DH, float RIWI, qint16 GW, qint16 VOLL);
    // X, Y: the two ends of the loaded line; P[j][k]: component j (0/1 vertical/horizontal of the
    // first load, 2/3 of the second) at end k. The load scale G0.MSP is derived once and reused.
    void LASTFLAECHEN(const QList<float>& X, const QList<float>& Y, const QList<QList<float>>& P, qint16 IT);
    void SCHNITTKRAFT(float X1, float Y1, float X2, float Y2, float SHHH, qint16 TYP, qint16 SY);

    // What the range set-up left for each axis (ticks, intervals, grid and label settings).
    const AxisLayout& xAxis() const { return m_xAxis; }
    const AxisLayout& yAxis() const { return m_yAxis; }

    // Page angle (radians in [0, 2 pi), clockwise on the page) of the vector from (X1, Y1) to (X2, Y2).
    static float RICHTUNGSWINKEL(float X1, float Y1, float X2, float Y2);
    // Crossings of a circle with the vertical line at x (the two y values, smaller first) or the
    // horizontal line at y (the two x values). false when the line misses; the pair is then unchanged.
    static bool KREISSCHNITTX(float XM, float YM, float R, float X, std::array<float, 2>& S);
    static bool KREISSCHNITTY(float XM, float YM, float R, float Y, std::array<float, 2>& S);

private:
    void AUTOSKALA(qint16 NR, bool BOMIN, bool BOMAX, qint16 SKT, const QList<float>& data, float& MIN, float& MAX,
                   AxisLayout& layout, const Variant& LMIN, const Variant& LDIFF, const Variant& LIT,
                   const Variant& LGIT, const Variant& LZL);
    void setUpScrollBar(bool horizontal);
    void drawXAxis();
    void drawYAxis();
    void drawAxis(bool vertical);
    QString logLabel(float position, const QString& pattern) const;
    // The stored texts, polylines and arcs of G1, G2_1/G2_2 and G3; false when the user cancelled.
    bool drawStoredContent(GuardedSteps& skalen);
    void drawPolygonSymbol(qint16 PSTYP, QPointF point);
    // Marks the ends of the arc drawn around M from page angle T up to S: LAGEPFEIL 1 an arrowhead at T,
    // 2 at S, 3 both, 4 a dot at S and an arrowhead at T, 5 an arrowhead at S and a dot at T.
    void endMarks(float S, float T, qint16 LAGEPFEIL, QPointF M, double r);

    AxisLayout m_xAxis;
    AxisLayout m_yAxis;
    // ===== end =====
};

} // namespace plova
