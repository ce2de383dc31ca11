/*
 * Draws a series of data points as a connected line, a step outline or single dots, then adds
 * symbols, point numbers, a text and arrowheads. POLYGON drives it all: it takes logarithms where
 * an axis asks for them, converts every point to page coordinates once, and lets the later stages
 * work only on those converted lists. The connection style comes from m_EPTYP, the frame limits
 * from m_frame and the element's position and size. Drawing steps run through a guard, and a step
 * that returns false ends the whole drawing. The target's fore colour may change on the way, so
 * the exits after that point go through one lambda that puts it back.
 */
#include "clsGRAFIK.h"

#include "Angles.h"
#include "AxisRanges.h"
#include "platform/Colors.h"
#include "platform/VbError.h"

#include <cmath>
#include <limits>

namespace plova {

namespace {

// The standard colour a point symbol type gives the polyline when FARBEN is -1.
int symbolColourIndex(qint16 PSTYP)
{
    // The index is not checked here; the caller admits only 0 to 7. Type 7 has a colour although
    // drawPolygonSymbol draws nothing for it.
    static const int indexes[8] = {1, 2, 3, 4, 5, 10, 9, 0};
    return indexes[PSTYP];
}

// Angle in whole degrees (halves to even) of a segment on the page, reading left to right.
qint16 segmentAngle(QPointF a, QPointF b)
{
    // Page y grows downwards, so the y difference is taken the other way round to make a rising
    // line positive: from (0, 10) to (10, 0) gives 45. The arctangent stays between -90 and 90, so
    // swapping the two ends gives the same angle and the text is never upside down.
    const double dx = b.x() - a.x();
    const double dy = a.y() - b.y();
    // A vertical segment would divide by zero below.
    if (dx == 0)
        return 90;
    return static_cast<qint16>(roundHalfEven(std::atan(dy / dx) / 0.017453292));
}

} // namespace

// Direction from point 1 to point 2 as an angle from 0 up to a full turn, with y differences taken
// as they come and not flipped for the page. PFEIL uses it for the arrowhead and KREIS for the
// crossings with the frame. Coinciding points give 0.
float clsGRAFIK::RICHTUNGSWINKEL(float X1, float Y1, float X2, float Y2)
{
    const float dx = X2 - X1;
    const float dy = Y2 - Y1;
    if (dx == 0 && dy == 0)
        return 0;
    if (dx == 0)
        return dy > 0 ? HalfPi : 3 * HalfPi;
    if (dy == 0)
        return dx > 0 ? 0.0f : Pi;
    // The arctangent alone covers only the half plane dx > 0, so the other quadrants are shifted:
    // dx = 1, dy = -1 gives -0.785 + 6.283 = 5.498, and dx = -1, dy = 1 gives -0.785 + 3.142 =
    // 2.356. The axis directions are already handled above.
    const float t = static_cast<float>(std::atan(double(dy) / double(dx)));
    if (dx > 0 && dy > 0)
        return t;
    if (dx > 0)
        return t + TwoPi;
    return t + Pi;
}

// Draws a closed triangular arrowhead with its tip at the second point; the shaft itself is not
// drawn.
void clsGRAFIK::PFEIL(float XP1, float YP1, float XP2, float YP2)
{
    GuardedSteps g = guard(VbFehlerPrefix, QStringLiteral("Pfeil"));
    float s = 2.5f;
    const float alpha = 15 * 0.01745329f;
    float beta = 0;
    float d = 0;
    // The points go in swapped, so beta looks from the tip back along the shaft, and the two rear
    // corners lie 15 degrees to either side of it.
    if (!g.step([&] { beta = RICHTUNGSWINKEL(XP2, YP2, XP1, YP1); }))
        return;
    if (!g.step([&] { d = static_cast<float>(std::hypot(double(XP2) - XP1, double(YP2) - YP1)); }))
        return;
    // The head takes up at most half the segment, so heads at both ends do not overlap: for a
    // distance of 3 the side shrinks from 2.5 to 1.5. At distance 0 all three corners fall on the
    // tip.
    if (2 * s > d)
        s = d / 2;
    const float x1 = XP2 + s * std::cos(beta + alpha);
    const float y1 = YP2 + s * std::sin(beta + alpha);
    const float x2 = XP2 + s * std::cos(beta - alpha);
    const float y2 = YP2 + s * std::sin(beta - alpha);
    if (!g.step([&] { LINIE(XP2, YP2, x1, y1, std::nullopt, 0); }))
        return;
    if (!g.step([&] { LINIE(XP2, YP2, x2, y2, std::nullopt, 0); }))
        return;
    g.step([&] { LINIE(x1, y1, x2, y2, std::nullopt, 0); });
}

// Types outside 0 to 6 are passed over silently, which lets a caller ask for a line without
// symbols.
void clsGRAFIK::drawPolygonSymbol(qint16 PSTYP, QPointF point)
{
    if (PSTYP < 0 || PSTYP > 6)
        return;
    drawPointSymbol(PSTYP, point);
}

// X and Y are data values, not page coordinates. PSIT and PNR choose which points get a symbol or
// a number, by the rule in the selected lambda; LAGETEXT and LAGEPFEIL place the text and the
// arrowheads, and values without a case draw none.
void clsGRAFIK::POLYGON(const QList<float>& X, const QList<float>& Y, qint16 PSIT, qint16 PSTYP, qint16 PNR,
                        const QString& TXT, qint16 LAGETEXT, qint16 LAGEPFEIL, qint16 FARBEN, const Variant& BOL,
                        std::optional<QPointF> basePoint)
{
    DrawTarget* target = m_EOBJEKT;
    if (!target)
        return;
    GuardedSteps g = guard(VbFehlerPrefix, QStringLiteral("Polygon"));
    const qint32 savedColour = target->foreColor();
    // Every return after this line has to go through leave, or the symbol colour would stay set on
    // the target for whatever is drawn next.
    auto leave = [&] { target->setForeColor(savedColour); };

    // Logarithms are taken on copies: drawing the same data twice (screen, then printer) must give
    // the same picture.
    QList<float> x = X;
    QList<float> y = Y;
    // This must come before the conversion to page coordinates. A y list shorter than x is
    // tolerated here and reported in the conversion loop; surplus y values are ignored.
    if (!g.step([&] {
            for (qsizetype i = 0; i < x.size(); ++i) {
                if (m_ESKTX == 1)
                    x[i] = AxisRanges::LOG10(x[i]);
                if (m_ESKTY == 1 && i < y.size())
                    y[i] = AxisRanges::LOG10(y[i]);
            }
        }))
        return leave();

    if (!g.step([&] {
            // The colour stays in force for all later stages, not just for the symbols.
            if (FARBEN == -1 && PSTYP >= 0 && PSTYP <= 7)
                target->setForeColor(Colors::QBColor(symbolColourIndex(PSTYP)));
        }))
        return leave();

    // The base is where step outlines start and end: the frame's minimum corner unless the caller
    // gives another point.
    float xB = 0;
    float yB = 0;
    KOORDTRANS(m_frame.XMIN, m_frame.YMIN, xB, yB);

    int N = 0;
    if (!g.step([&] {
            // The point count is kept within the range of a 16-bit integer; more points raise an
            // overflow error.
            if (x.size() > 32767)
                throw VbError(ErrorNumber::Overflow);
            N = static_cast<int>(x.size());
        }))
        return leave();
    QList<float> XP(N, 0.0f);
    QList<float> YP(N, 0.0f);
    for (int i = 0; i < N; ++i) {
        if (!g.step([&] {
                if (i >= y.size())
                    throw VbError(ErrorNumber::SubscriptOutOfRange);
                KOORDTRANS(x[i], y[i], XP[i], YP[i]);
            }))
            return leave();
    }
    // Raises an error instead of reading past the lists. Modes 1, 2, 7 and 8 ask for P(1) at their
    // first point, so a single point ends up here.
    auto P = [&](int i) {
        if (i < 0 || i >= N)
            throw VbError(ErrorNumber::SubscriptOutOfRange);
        return QPointF(XP[i], YP[i]);
    };
    // Midpoints are worked out in double and narrowed to float only here.
    auto seg = [&](double x1, double y1, double x2, double y2) {
        LINIE(float(x1), float(y1), float(x2), float(y2), std::nullopt, 0);
    };

    const qint16 mode = m_EPTYP;
    // Modes 0 and 3 never use the base, so a given base point has no effect on them.
    if (basePoint && mode != 0 && mode != 3)
        KOORDTRANS(float(basePoint->x()), float(basePoint->y()), xB, yB);

    // Frame limits on the page; top is the smaller y value.
    const float left = m_EXDL + m_frame.RL;
    const float right = m_EXDL + m_ELX - m_frame.RR;
    const float top = m_EYDO + m_frame.RO;
    const float bottom = m_EYDO + m_ELY - m_frame.RU;

    // Connection.
    switch (mode) {
    case 0:
        for (int i = 1; i < N; ++i) {
            bool draw = true;
            if (!BOL.isEmpty()) {
                // A flag that cannot be read draws its segment.
                if (!g.step([&] {
                        const Variant& flag = BOL.at(i - 1);
                        // Entry i - 1 governs the segment from point i - 1 to point i. Only a
                        // numeric 1 draws it; a Boolean true does not count. As draw starts out
                        // true, an error while reading the entry leaves it true.
                        draw = flag.isNumeric() && flag.type() != Variant::Type::Boolean && flag.toDouble() == 1;
                    }))
                    return leave();
            }
            if (draw && !g.step([&] { seg(XP[i - 1], YP[i - 1], XP[i], YP[i]); }))
                return leave();
        }
        break;
    // Step outline with each point in the middle of its tread: the level changes halfway between
    // neighbours, and the outer treads extend by half the neighbouring distance. Page x values 10,
    // 20 and 40 give risers at 5, 15, 30 and 50, the first and last reaching down to yB.
    case 1:
        for (int i = 0; i < N; ++i) {
            const bool ok = g.step([&] {
                if (i == 0) {
                    const double d = P(1).x() - P(0).x();
                    const double a = P(0).x() - d / 2;
                    seg(a, yB, a, P(0).y());
                    seg(a, P(0).y(), a + d, P(0).y());
                } else if (i < N - 1) {
                    const QPointF pi = P(i), pp = P(i - 1), pn = P(i + 1);
                    seg(pi.x(), pi.y(), pi.x() - (pi.x() - pp.x()) / 2, pi.y());
                    seg(pi.x(), pi.y(), pi.x() + (pn.x() - pi.x()) / 2, pi.y());
                    const double m = pp.x() + (pi.x() - pp.x()) / 2;
                    seg(m, pp.y(), m, pi.y());
                } else {
                    const QPointF pi = P(i), pp = P(i - 1);
                    const double d = pi.x() - pp.x();
                    const double m = pp.x() + d / 2;
                    seg(m, pp.y(), m, pi.y());
                    seg(pi.x() - d / 2, pi.y(), pi.x() + d / 2, pi.y());
                    seg(pi.x() + d / 2, pi.y(), pi.x() + d / 2, yB);
                }
            });
            if (!ok)
                return leave();
        }
        break;
    // The same outline as mode 1 with the axes exchanged: levels change halfway between
    // neighbouring y values, and both ends run to xB.
    case 2:
    case 7:
        for (int i = 0; i < N; ++i) {
            const bool ok = g.step([&] {
                if (i == 0) {
                    const double d = P(1).y() - P(0).y();
                    const double a = P(0).y() - d / 2;
                    seg(xB, a, P(0).x(), a);
                    seg(P(0).x(), a, P(0).x(), a + d);
                } else if (i < N - 1) {
                    const QPointF pi = P(i), pp = P(i - 1), pn = P(i + 1);
                    seg(pi.x(), pi.y(), pi.x(), pi.y() - (pi.y() - pp.y()) / 2);
                    seg(pi.x(), pi.y(), pi.x(), pi.y() + (pn.y() - pi.y()) / 2);
                    const double m = pp.y() + (pi.y() - pp.y()) / 2;
                    seg(pp.x(), m, pi.x(), m);
                } else {
                    const QPointF pi = P(i), pp = P(i - 1);
                    const double d = pi.y() - pp.y();
                    const double m = pp.y() + d / 2;
                    seg(pp.x(), m, pi.x(), m);
                    seg(pi.x(), pi.y() - d / 2, pi.x(), pi.y() + d / 2);
                    seg(pi.x(), pi.y() + d / 2, xB, pi.y() + d / 2);
                }
            });
            if (!ok)
                return leave();
        }
        break;
    // Dots are tested against the frame here, and a point exactly on the edge is left out, whereas
    // the symbols further down accept it.
    case 3:
        for (int i = 0; i < N; ++i) {
            if (XP[i] > left && XP[i] < right && YP[i] > top && YP[i] < bottom &&
                !g.step([&] { target->pset(QPointF(XP[i], YP[i])); }))
                return leave();
        }
        break;
    // Steps that go to the new height first and then across, so the height of point i + 1 holds
    // over the whole stretch from point i to i + 1. With (10, 5) and (20, 8) the tread from 10 to
    // 20 lies at 8. The outline starts and ends on the base.
    case 4:
        if (N > 0) {
            const bool ok = g.step([&] {
                seg(xB, yB, xB, YP[0]);
                seg(xB, YP[0], XP[0], YP[0]);
                for (int i = 0; i <= N - 2; ++i) {
                    seg(XP[i], YP[i], XP[i], YP[i + 1]);
                    seg(XP[i], YP[i + 1], XP[i + 1], YP[i + 1]);
                }
                seg(XP[N - 1], YP[N - 1], XP[N - 1], yB);
            });
            if (!ok)
                return leave();
        }
        break;
    // Counterpart of mode 4 with the axes exchanged: across at the old height first, then to the
    // new one, closing towards xB.
    case 5:
        if (N > 0) {
            const bool ok = g.step([&] {
                seg(xB, yB, XP[0], yB);
                seg(XP[0], yB, XP[0], YP[0]);
                for (int i = 0; i <= N - 2; ++i) {
                    seg(XP[i], YP[i], XP[i + 1], YP[i]);
                    seg(XP[i + 1], YP[i], XP[i + 1], YP[i + 1]);
                }
                seg(XP[N - 1], YP[N - 1], xB, YP[N - 1]);
            });
            if (!ok)
                return leave();
        }
        break;
    // The steps of mode 4, but reached by one straight line from the base to the first point and
    // left open at the last point.
    case 6:
        if (N > 0) {
            const bool ok = g.step([&] {
                seg(xB, yB, XP[0], YP[0]);
                for (int i = 0; i <= N - 2; ++i) {
                    seg(XP[i], YP[i], XP[i], YP[i + 1]);
                    seg(XP[i], YP[i + 1], XP[i + 1], YP[i + 1]);
                }
            });
            if (!ok)
                return leave();
        }
        break;
    // Like mode 2, except that the outline starts and ends at the height of the outer points
    // instead of half a step beyond. Page y values 10, 20 and 40 give horizontal lines at 10, 15,
    // 30 and 40, where mode 2 has 5, 15, 30 and 50.
    case 8:
        for (int i = 0; i < N; ++i) {
            const bool ok = g.step([&] {
                if (i == 0) {
                    const QPointF p0 = P(0), p1 = P(1);
                    const double m0 = p0.y() + (p1.y() - p0.y()) / 2;
                    seg(xB, p0.y(), p0.x(), p0.y());
                    seg(p0.x(), p0.y(), p0.x(), m0);
                    seg(p0.x(), m0, p1.x(), m0);
                } else if (i < N - 1) {
                    const QPointF pp = P(i - 1), pi = P(i), pn = P(i + 1);
                    const double mPrevious = pp.y() + (pi.y() - pp.y()) / 2;
                    const double m = pi.y() + (pn.y() - pi.y()) / 2;
                    seg(pi.x(), mPrevious, pi.x(), pi.y());
                    seg(pi.x(), pi.y(), pi.x(), m);
                    seg(pi.x(), m, pn.x(), m);
                } else {
                    const QPointF pp = P(i - 1), pi = P(i);
                    const double mPrevious = pp.y() + (pi.y() - pp.y()) / 2;
                    seg(pi.x(), mPrevious, pi.x(), pi.y());
                    seg(pi.x(), pi.y(), xB, pi.y());
                }
            });
            if (!ok)
                return leave();
        }
        break;
    default:
        break;
    }

    // The points that a selection (PSIT / PNR) picks: none, first, last, first and last, about n
    // evenly spaced, or every point.
    auto selected = [&](qint16 selection) {
        QList<int> points;
        if (selection == 0 || N == 0)
            return points;
        // Spacing for about the wanted number of points: 11 points with selection 3 give k = 5 and
        // the points 0, 5 and 10. With selection 5, 10 / 4 = 2.5 rounds to 2, so six points are
        // picked.
        int k = selection > 2 ? static_cast<int>(roundHalfEven(double(N - 1) / double(selection - 1))) : 1;
        // A selection far larger than N rounds to 0, and the loop would never advance; a spacing
        // of 1 takes every point.
        if (k == 0)
            k = 1;
        for (int i = 0; i <= N - 1; i += k) {
            if (selection == -1 && i >= 1)
                break;
            // Moving the loop index to the last point also ends the loop after this pass.
            // Selection 2 does the same from its second pass on, once point 0 is in the list.
            if (selection == 1)
                i = N - 1;
            if (selection == 2 && i >= 1)
                i = N - 1;
            points.append(i);
        }
        return points;
    };

    for (int i : selected(PSIT)) {
        if (XP[i] >= left && XP[i] <= right && YP[i] >= top && YP[i] <= bottom &&
            !g.step([&] { drawPolygonSymbol(PSTYP, QPointF(XP[i], YP[i])); }))
            return leave();
    }
    for (int i : selected(PNR)) {
        // The number shown is the zero-based index, set one unit right of and above the point.
        if (!g.step([&] { TEXT(XP[i] + 1, YP[i] - 1, QString::number(i), 0, 0, 0, 0); }))
            return leave();
    }

    if (!TXT.isEmpty() && N > 0) {
        const bool ok = g.step([&] {
            const QPointF first = P(0);
            const QPointF last = P(N - 1);
            auto label = [&](QPointF anchor, qint16 angle, qint16 arx, qint16 ary) {
                TEXT(float(anchor.x()), float(anchor.y()), TXT, 0, angle, arx, ary);
            };
            // Centres the text on the segment that begins at the given point and turns it to the
            // segment's angle. A single point has no segment and gets no text.
            auto alongSegment = [&](int from) {
                if (N <= 1)
                    return;
                const QPointF a = P(from), b = P(from + 1);
                label((a + b) / 2, segmentAngle(a, b), 1, 2);
            };
            switch (LAGETEXT) {
            case 0:
                alongSegment(N - 2);
                break;
            case 1:
                label(last, 0, 1, 2);
                break;
            case 2:
                label(last, 0, 1, 0);
                break;
            case 3:
                label(last + QPointF(2, 0), 0, 0, 1);
                break;
            case 4:
                label(last - QPointF(2, 0), 0, 2, 1);
                break;
            case 5:
                alongSegment(0);
                break;
            case 6:
                label(first, 0, 1, 2);
                break;
            case 7:
                label(first, 0, 1, 0);
                break;
            case 8:
                label(first + QPointF(2, 0), 0, 0, 1);
                break;
            case 9:
                label(first - QPointF(2, 0), 0, 2, 1);
                break;
            case 10:
                // For N >= 2 this start index is at most N - 2, so the segment always has an end
                // point: 5 points give the segment from 2 to 3.
                alongSegment((N - 1) / 2);
                break;
            case 11:
                label(last - QPointF(2, 0), 0, 2, 0);
                break;
            case 12:
                label(last - QPointF(2, 0), 0, 2, 2);
                break;
            case 13:
                label(last + QPointF(2, 0), 0, 0, 0);
                break;
            case 14:
                label(last + QPointF(2, 0), 0, 0, 2);
                break;
            default:
                break;
            }
        });
        if (!ok)
            return leave();
    }

    if (N > 1) {
        // PFEIL puts the head at its second point, so the order of the indices decides which way
        // the arrow points; the loops below swap them to point backwards.
        auto head = [&](int tail, int tip) { PFEIL(XP[tail], YP[tail], XP[tip], YP[tip]); };
        const bool ok = g.step([&] {
            switch (LAGEPFEIL) {
            case 1:
                head(N - 2, N - 1);
                break;
            case 2:
                head(1, 0);
                break;
            case 3:
                head(N - 2, N - 1);
                head(1, 0);
                break;
            case 4:
                for (int i = 1; i < N; ++i)
                    head(i - 1, i);
                break;
            case 5:
                for (int i = 1; i < N; ++i)
                    head(i, i - 1);
                break;
            case 6:
                for (int i = 1; i < N; ++i) {
                    head(i - 1, i);
                    head(i, i - 1);
                }
                break;
            default:
                break;
            }
        });
        if (!ok)
            return leave();
    }
    // The normal end must restore the colour as well.
    leave();
}

} // namespace plova
