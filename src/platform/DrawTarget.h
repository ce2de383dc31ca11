#pragma once

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPaintDevice;

namespace plova {

// Geometry of windows and controls is kept in twips; the drawing is in millimetres.
inline constexpr double TwipsPerMillimetre = 56.7;

// Scale modes of a drawing surface, numbered as the program's surfaces number them.
enum class ScaleMode
{
    User = 0,
    Twips = 1,
    Pixels = 3,
    Millimetres = 6
};

enum class TargetKind
{
    PictureBox,
    Printer,
    Other
};

// Draw styles (pen dash patterns) and fill styles by their classic codes.
namespace DrawStyle {
inline constexpr int Solid = 0;
inline constexpr int Dash = 1;
inline constexpr int Dot = 2;
inline constexpr int DashDot = 3;
inline constexpr int DashDotDot = 4;
inline constexpr int Transparent = 5;
inline constexpr int InsideSolid = 6;
} // namespace DrawStyle

namespace FillStyle {
inline constexpr int Solid = 0;
inline constexpr int Transparent = 1;
} // namespace FillStyle

namespace DrawMode {
inline constexpr int CopyPen = 13;
} // namespace DrawMode

// A font as a surface holds it. The name is the program's face name ("Arial", "Symbol"); FontMapping
// turns it into the installed face when text is measured or drawn.
struct TargetFont
{
    QString name = QStringLiteral("Arial");
    double size = 8.0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    int weight = 400; // 400 regular, 700 bold

    bool operator==(const TargetFont& other) const = default;
};

// One thing drawn on a surface, as the surface recorded it. Positions are in the surface's scale units at
// the moment of drawing (millimetres on every surface of the program).
struct DrawPrimitive
{
    enum class Kind
    {
        Line,
        Box,
        FilledBox,
        Circle,
        Arc,
        Point,
        Text,
        RotatedText,
        Clear
    };

    Kind kind = Kind::Line;
    QPointF p1;              // line start, box corner, circle centre, point, text cell's top left
    QPointF p2;              // line end, opposite box corner
    double radius = 0.0;     // circles and arcs, in x scale units
    double startAngle = 0.0; // arcs: drawing angles in radians, counter-clockwise as seen on the page
    double endAngle = 0.0;
    qint32 color = 0;  // 0x00BBGGRR, the colour the primitive was drawn in
    int drawWidth = 1; // pixels
    int drawStyle = DrawStyle::Solid;
    int drawMode = DrawMode::CopyPen;
    int fillStyle = FillStyle::Transparent;
    qint32 fillColor = 0;
    QString text;           // as given (a "Symbol" text keeps its Latin letters here)
    QString shownText;      // as drawn (Greek letters for the "Symbol" face)
    TargetFont font;        // text
    double angle = 0.0;     // rotated text, degrees counter-clockwise
    double textWidth = 0.0; // text: the cell's width and height in scale units
    double textHeight = 0.0;
    int cellHeightPixels = 0; // rotated text: the cell height asked for

    // The same geometry in device pixels, for the surfaces that paint.
    QPointF pixel1;
    QPointF pixel2;
    double pixelRadiusX = 0.0;
    double pixelRadiusY = 0.0;
};

// A drawing surface: a picture box on a page, the printer, or a recording for tests. It keeps one fore
// colour for lines and text, a pen (width in device pixels, style, mode), a fill, a font, a current position
// and a scale. Every position is given in the current scale units.
class DrawTarget
{
public:
    virtual ~DrawTarget();

    virtual TargetKind kind() const = 0;
    // The surface's name, for messages.
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    // Size of the surface in twips (a picture box's Width and Height; the printer's page).
    virtual double widthTwips() const = 0;
    virtual double heightTwips() const = 0;
    // Drawing area in device pixels, and the device's pixels per inch.
    virtual QSize pixelSize() const = 0;
    virtual double pixelsPerInchX() const = 0;
    virtual double pixelsPerInchY() const = 0;

    // The paper of a printer: size by its Windows code (9 A4) and orientation (1 portrait, 2 landscape).
    // A refused setting throws VbError. Surfaces without paper take any setting and ignore it.
    virtual void setPaperSize(int code) { Q_UNUSED(code); }
    virtual void setOrientation(int code) { Q_UNUSED(code); }

    // Colours are 0x00BBGGRR.
    qint32 foreColor() const { return m_foreColor; }
    void setForeColor(qint32 color) { m_foreColor = color; }
    qint32 backColor() const { return m_backColor; }
    // Setting the back colour clears the surface, as it does on a picture box.
    void setBackColor(qint32 color);

    int drawWidth() const { return m_drawWidth; }
    // Whole pixels; the width is rounded half to even. A width below 1 pixel is refused with run-time error 380.
    void setDrawWidth(double pixels);
    int drawStyle() const { return m_drawStyle; }
    void setDrawStyle(int style) { m_drawStyle = style; }
    int drawMode() const { return m_drawMode; }
    void setDrawMode(int mode) { m_drawMode = mode; }
    int fillStyle() const { return m_fillStyle; }
    void setFillStyle(int style) { m_fillStyle = style; }
    qint32 fillColor() const { return m_fillColor; }
    void setFillColor(qint32 color) { m_fillColor = color; }

    const TargetFont& font() const { return m_font; }
    void setFont(const TargetFont& font) { m_font = font; }
    void setFontName(const QString& name) { m_font.name = name; }
    void setFontSize(double points);
    void setFontBold(bool bold);
    void setFontItalic(bool italic) { m_font.italic = italic; }
    void setFontUnderline(bool underline) { m_font.underline = underline; }
    void setFontStrikethrough(bool strikethrough) { m_font.strikethrough = strikethrough; }
    bool fontTransparent() const { return m_fontTransparent; }
    void setFontTransparent(bool transparent) { m_fontTransparent = transparent; }

    double currentX() const { return m_currentX; }
    double currentY() const { return m_currentY; }
    void setCurrentX(double x) { m_currentX = x; }
    void setCurrentY(double y) { m_currentY = y; }

    // Scale. Switching to a mode other than User puts the origin at the top left; setScale gives a user scale
    // from (left, top) to (right, bottom).
    ScaleMode scaleMode() const { return m_scaleMode; }
    void setScaleMode(ScaleMode mode);
    void setScale(double left, double top, double right, double bottom);
    double scaleLeft() const { return m_scaleLeft; }
    double scaleTop() const { return m_scaleTop; }
    double scaleWidth() const;
    double scaleHeight() const;
    // Width and height of the drawing area in another scale mode; the scale in force is put back afterwards.
    QSizeF extentIn(ScaleMode mode);
    // Device pixels per scale unit.
    double pixelsPerUnitX() const;
    double pixelsPerUnitY() const;
    QPointF toPixels(QPointF point) const;
    QPointF fromPixels(QPointF pixel) const;

    // Lines: from a point to a point; from a point by an offset; from the current position to a point or by
    // an offset. Without a colour they take the fore colour. A box is the rectangle with the two points as
    // opposite corners, its inside filled by the fill style; a filled box is filled with the line's colour.
    // Each leaves the current position at the end point.
    enum class Shape
    {
        Line,
        Box,
        FilledBox
    };
    void line(QPointF from, QPointF to, std::optional<qint32> color = std::nullopt, Shape shape = Shape::Line);
    void lineBy(QPointF from, QPointF offset, std::optional<qint32> color = std::nullopt, Shape shape = Shape::Line);
    void lineTo(QPointF to, std::optional<qint32> color = std::nullopt, Shape shape = Shape::Line);
    void lineToBy(QPointF offset, std::optional<qint32> color = std::nullopt, Shape shape = Shape::Line);

    // A circle around centre (radius in x scale units), filled by the fill style; with angles an arc from
    // the start to the end drawing angle (radians, counter-clockwise as seen on the page). An arc whose start
    // equals its end draws nothing.
    void circle(QPointF centre, double radius, std::optional<qint32> color = std::nullopt,
                std::optional<double> startAngle = std::nullopt, std::optional<double> endAngle = std::nullopt);
    // A dot of the draw width.
    void pset(QPointF point, std::optional<qint32> color = std::nullopt);

    // Writes text with the top left of its cell at the current position and moves the current x to its end.
    void print(const QString& text);
    double textWidth(const QString& text) const;
    double textHeight(const QString& text = QStringLiteral("X")) const;

    // Text turned by angleDegrees (counter-clockwise) about the top left of its cell at a device pixel, in a
    // font whose cell is cellHeightPixels high. Used by the rotated-text component; the surface's own font
    // and current position stay as they are.
    void drawRotatedText(const QString& text, QPoint pixel, double angleDegrees, const TargetFont& font,
                         int cellHeightPixels);

    // Clears the surface to the back colour; the current position goes to the scale's origin.
    void cls();

protected:
    DrawTarget();

    // Draws one primitive (already with its final colours and pen) on the device.
    virtual void render(const DrawPrimitive& primitive) = 0;

private:
    double unitsPerPixelForMode(ScaleMode mode, bool horizontal) const;
    void emitLine(QPointF from, QPointF to, std::optional<qint32> color, Shape shape);
    DrawPrimitive stamped(DrawPrimitive::Kind kind) const;

    QString m_name;
    qint32 m_foreColor = 0;
    qint32 m_backColor = 0x00FFFFFF;
    int m_drawWidth = 1;
    int m_drawStyle = DrawStyle::Solid;
    int m_drawMode = DrawMode::CopyPen;
    int m_fillStyle = FillStyle::Transparent;
    qint32 m_fillColor = 0;
    TargetFont m_font;
    bool m_fontTransparent = true;
    double m_currentX = 0.0;
    double m_currentY = 0.0;
    ScaleMode m_scaleMode = ScaleMode::Millimetres;
    double m_scaleLeft = 0.0;
    double m_scaleTop = 0.0;
    double m_userWidth = 1.0;  // user scale only
    double m_userHeight = 1.0; // user scale only
};

} // namespace plova
