#include "clsGRAFIK.h"

#include "Angles.h"
#include "platform/Colors.h"
#include "platform/DialogService.h"
#include "platform/VbError.h"

#include <cmath>

namespace plova {

namespace {

constexpr float Degree = 0.01745329f;

float reduced(float angle)
{
    return angle > TwoPi ? angle - TwoPi : angle;
}

// The drawing angle of a circle angle, by the quadrant the frame's axes point into.
float pageAngle(float angle, qint16 OX, qint16 OY)
{
    if (OX == 1 && OY == 1)
        return TwoPi - angle;
    if (OX == -1 && OY == 1)
        return angle + Pi;
    if (OX == 1 && OY == -1)
        return angle;
    return Pi - angle;
}

// A crossing of the circle with an edge of the frame.
struct Crossing
{
    QPointF point;
    int edge = -1; // a single crossing's edge: 0 left, 1 bottom, 2 right, 3 top; -1 one of a pair
};

} // namespace

bool clsGRAFIK::KREISSCHNITTX(float XM, float YM, float R, float X, std::array<float, 2>& S)
{
    const float p = -YM;
    const float q = (X - XM) * (X - XM) + YM * YM - R * R;
    const float d = p * p - q;
    if (d < 0)
        return false;
    const float t = std::sqrt(d);
    S = {-p - t, -p + t};
    return true;
}

// The crossing with a horizontal line is the one with a vertical line, the axes swapped.
bool clsGRAFIK::KREISSCHNITTY(float XM, float YM, float R, float Y, std::array<float, 2>& S)
{
    return KREISSCHNITTX(YM, XM, R, Y, S);
}

void clsGRAFIK::endMarks(float S, float T, qint16 LAGEPFEIL, QPointF M, double r)
{
    if (LAGEPFEIL <= 0)
        return;
    DrawTarget& t = *m_EOBJEKT;
    GuardedSteps g = guard(QStringLiteral("VB-Fehler: \r\nFehlerNr. "), QStringLiteral("KREIS"));
    float s = 2.5f;
    const float half = 15 * Degree;
    const float l = static_cast<float>(std::fabs(double(S) - double(T)) * r);
    if (2 * s > l)
        s = l / 2;
    const float sigma = static_cast<float>(S - s / r);
    const float tau = static_cast<float>(T + s / r);
    t.setFillColor(t.foreColor());
    t.setFillStyle(FillStyle::Solid);
    // Tip and base come from the same end of the arc as it is drawn, whatever the axis directions and
    // whatever the centre was given in: the start and end points of the caller's angles lie at the drawn
    // ends only in some frames.
    auto onCircle = [&](float angle) { return M + r * QPointF(std::cos(angle), std::sin(angle)); };
    const QPointF A = onCircle(S);
    const QPointF E = onCircle(T);

    auto arrowhead = [&](QPointF tip, float beta) {
        const QPointF dir(std::cos(beta), std::sin(beta));
        const QPointF Q = M + r * dir;
        const QPointF B1 = Q - s * std::tan(half) * dir;
        const QPointF B2 = Q + s * std::tan(half) * dir;
        g.step([&] { LINIE(float(tip.x()), float(tip.y()), float(B1.x()), float(B1.y()), std::nullopt, 0); });
        g.step([&] { LINIE(float(B1.x()), float(B1.y()), float(B2.x()), float(B2.y()), std::nullopt, 0); });
        g.step([&] { LINIE(float(B2.x()), float(B2.y()), float(tip.x()), float(tip.y()), std::nullopt, 0); });
    };
    auto dot = [&](QPointF at) { g.step([&] { t.circle(at, 0.5); }); };

    switch (LAGEPFEIL) {
    case 1:
        arrowhead(E, tau);
        break;
    case 2:
        arrowhead(A, sigma);
        break;
    case 3:
        arrowhead(E, tau);
        arrowhead(A, sigma);
        break;
    case 4:
        dot(A);
        arrowhead(E, tau);
        break;
    case 5:
        arrowhead(A, sigma);
        dot(E);
        break;
    default:
        break;
    }
    // A cancelled mark leaves the fill as it was set for the marks.
    if (g.cancelled())
        return;
    t.setFillStyle(FillStyle::Transparent);
    t.setFillColor(Colors::RGB(255, 255, 255));
}

void clsGRAFIK::KREIS(float XM, float YM, float R, float AL1, float& AL2, qint16 LAGEPFEIL, qint16 BOKREISP,
                      const Variant& KO)
{
    DrawTarget* target = m_EOBJEKT;
    if (!target)
        return;
    GuardedSteps g = guard(QStringLiteral("VB-Fehler: \r\nFehlerNr. "), QStringLiteral("KREIS"));

    if (AL2 == 0)
        AL2 = TwoPi;
    qint16 mode = 1;
    if (!g.step([&] {
            if (!KO.isEmpty())
                mode = KO.toInteger();
        }))
        return;

    QPointF M;
    double r = 0;
    const bool prepared = g.step([&] {
        if (mode == 0 || mode == 2) {
            M = QPointF(XM, YM);
            if (mode == 2)
                M += QPointF(m_frame.XVERSATZ + m_EXDL, m_frame.YVERSATZ + m_EYDO);
            r = R;
        } else if (mode == 1) {
            // With unequal scales the world circle is an ellipse on the target; it is drawn as the circle
            // through the start point.
            float mx = 0, my = 0, ax = 0, ay = 0;
            KOORDTRANS(XM, YM, mx, my);
            KOORDTRANS(XM + R * std::cos(AL1), YM + R * std::sin(AL1), ax, ay);
            M = QPointF(mx, my);
            r = std::hypot(ax - M.x(), ay - M.y());
        }
    });
    if (!prepared)
        return;
    // A circle without extent, or an arc that starts where it ends, has nothing to draw.
    if (!(r > 0) || !std::isfinite(r) || AL1 == AL2)
        return;

    const double fl = m_EXDL + m_frame.RL;
    const double ft = m_EYDO + m_frame.RO;
    const double fr = m_EXDL + m_ELX - m_frame.RR;
    const double fb = m_EYDO + m_ELY - m_frame.RU;

    // The whole frame inside the circle: nothing of the circle is visible.
    if (M.x() >= fl && M.x() <= fr && M.y() >= ft && M.y() <= fb) {
        const double corners[4][2] = {{fl, ft}, {fr, ft}, {fl, fb}, {fr, fb}};
        bool covers = true;
        for (const auto& c : corners) {
            if (r < std::hypot(c[0] - M.x(), c[1] - M.y()))
                covers = false;
        }
        if (covers)
            return;
    }

    const qint16 OX = m_frame.OX;
    const qint16 OY = m_frame.OY;
    const qint32 colour = target->foreColor();

    if (BOKREISP == -1) {
        const float W1 = reduced(pageAngle(AL1, OX, OY));
        const float W2 = reduced(pageAngle(AL2, OX, OY));
        // Equal start and end angles give no step: nothing to draw.
        if (W1 == W2)
            return;
        const float step = (W2 > W1 ? 1.0f : -1.0f) * 10 * Degree;
        auto point = [&](float w) { return M + r * QPointF(std::cos(w), std::sin(w)); };
        for (float W = W1; step > 0 ? W <= W2 : W >= W2; W += step) {
            // An angle so large that ten degrees no longer change it would never reach the end.
            if (W + step == W)
                break;
            const QPointF a = point(W);
            const QPointF b = point(W + step);
            if (!g.step([&] { LINIE(float(a.x()), float(a.y()), float(b.x()), float(b.y()), std::nullopt, 0); }))
                return;
        }
        // The marks go by the ends as seen on the page, as in the analytic clipping, whichever way the
        // chords ran.
        endMarks(std::max(W1, W2), std::min(W1, W2), LAGEPFEIL, M, r);
        return;
    }
    if (BOKREISP != 0)
        return;

    // Where the quadrant keeps the order of the angles the end angle gives the upper bound; where it mirrors
    // them the start angle does.
    const bool keepsOrder = (OX == -1 && OY == 1) || (OX == 1 && OY == -1);
    const float high = reduced(pageAngle(keepsOrder ? AL2 : AL1, OX, OY));
    const float low = reduced(pageAngle(keepsOrder ? AL1 : AL2, OX, OY));

    const double bl = M.x() - r;
    const double br = M.x() + r;
    const double bt = M.y() - r;
    const double bb = M.y() + r;
    if (!(br > fl && bl < fr && bb >= ft && bt <= fb))
        return;

    // Draws the part of the circle from the page angle lower up to upper; false ends the operation.
    auto drawPart = [&](float upper, float lower) {
        float start = TwoPi - upper;
        float end = TwoPi - lower;
        if (start > TwoPi)
            start -= TwoPi;
        if (start < 0)
            start += TwoPi;
        if (end > TwoPi)
            end -= TwoPi;
        if (end < 0)
            end += TwoPi;
        if (start < 0 || end < 0) {
            dialogs().message(QStringLiteral("Winkel  H1 bzw. H2 < 0"), QStringLiteral("KREIS"), MsgButtons::Ok,
                              MsgIcon::Warning);
            return false;
        }
        return g.step([&] { target->circle(M, float(r), colour, double(start), double(end)); });
    };

    if (bl >= fl && br <= fr && bt >= ft && bb <= fb) {
        if (AL1 == 0 && AL2 == TwoPi) {
            if (!g.step([&] { target->circle(M, float(r), colour); }))
                return;
        } else if (!drawPart(high, low)) {
            return;
        }
        endMarks(high, low, LAGEPFEIL, M, r);
        return;
    }

    // Crossings with the edges, walking the frame counter-clockwise on the page.
    QList<Crossing> points;
    bool pairFirst = false;
    int singles = 0;
    const float mx = float(M.x());
    const float my = float(M.y());
    const float radius = float(r);
    struct Edge
    {
        int code;
        bool vertical;
        double at;
        double lo;
        double hi;
        bool centreBeyond;
    };
    const Edge edges[4] = {{0, true, fl, ft, fb, M.x() < fl},
                           {1, false, fb, fl, fr, M.y() > fb},
                           {2, true, fr, ft, fb, M.x() > fr},
                           {3, false, ft, fl, fr, M.y() < ft}};
    for (const Edge& edge : edges) {
        std::array<float, 2> S{};
        const bool found = edge.vertical ? KREISSCHNITTX(mx, my, radius, float(edge.at), S)
                                         : KREISSCHNITTY(mx, my, radius, float(edge.at), S);
        if (!found)
            continue;
        const double S0 = S[0];
        const double S1 = S[1];
        const double lo = edge.lo;
        const double hi = edge.hi;
        if (!(S1 > lo && S0 < hi && !(S0 < lo && S1 > hi)))
            continue;
        auto at = [&](double s) { return edge.vertical ? QPointF(edge.at, s) : QPointF(s, edge.at); };
        if (S0 < lo && S1 > lo) {
            points.append({at(S1), edge.code});
            ++singles;
        } else if (S0 >= lo && S1 > hi) {
            points.append({at(S0), edge.code});
            ++singles;
        } else if ((lo < S0 && S1 < hi) || (S0 == lo && S1 == hi && edge.centreBeyond)) {
            if (points.isEmpty())
                pairFirst = true;
            if (edge.code == 0 || edge.code == 1) {
                points.append({at(S0), -1});
                points.append({at(S1), -1});
            } else {
                points.append({at(S1), -1});
                points.append({at(S0), -1});
            }
        }
    }
    const int n = static_cast<int>(points.size());
    if (n % 2 == 1) {
        dialogs().message(QStringLiteral("Ungerade Anzahl von Schnittpunkten des Kreises mit den Grenzen"),
                          QStringLiteral("Bogen"), MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    QList<float> phi(n);
    for (int i = 0; i < n; ++i)
        phi[i] = RICHTUNGSWINKEL(mx, my, float(points[i].point.x()), float(points[i].point.y()));

    QList<std::pair<float, float>> pieces;
    if (n == 0) {
        pieces.append({0.0f, 0.0f});
    } else if (singles == 0 || pairFirst) {
        for (int i = 0; i <= n - 2; i += 2)
            pieces.append(i + 2 < n ? std::pair{phi[i + 1], phi[i + 2]} : std::pair{phi[n - 1], phi[0]});
    } else if (singles < n) {
        for (int i = 0; i <= n - 2; i += 2)
            pieces.append({phi[i], phi[i + 1]});
    } else {
        const Crossing& p0 = points[0];
        const Crossing& p1 = points[1];
        bool holds = false;
        const int a = p0.edge;
        const int b = p1.edge;
        if ((a == 0 && b == 1) || (a == 0 && b == 2))
            holds = M.y() < p0.point.y();
        else if (a == 0 && b == 3)
            holds = M.x() < p1.point.x();
        else if ((a == 1 && b == 2) || (a == 1 && b == 3))
            holds = M.x() < p0.point.x();
        else if (a == 2 && b == 3)
            holds = M.y() > p0.point.y();
        pieces.append(holds ? std::pair{phi[0], phi[1]} : std::pair{phi[1], phi[0]});
    }

    for (const auto& [H1, H2] : pieces) {
        const bool pShifted = H2 > H1;
        float p = pShifted ? H2 - TwoPi : H2;
        const bool aShifted = low > high;
        float a = aShifted ? low - TwoPi : low;
        const float m = MINIMUM(p, a);
        const float L = m < 0 ? TwoPi + m : TwoPi + Degree;
        const float P = H1 > L ? H1 - TwoPi : H1;
        if (!pShifted && H2 > L)
            p = H2 - TwoPi;
        const float Q = high > L ? high - TwoPi : high;
        if (!aShifted && low > L)
            a = low - TwoPi;
        if ((P >= Q && p >= Q) || (P <= a && p <= a))
            continue;
        bool ok = true;
        if (P >= Q && p <= a) {
            if (Q > a) {
                ok = drawPart(high, low);
            } else {
                ok = drawPart(H1, low) && drawPart(high, H2);
            }
        } else if (P <= Q && p >= a) {
            ok = drawPart(H1, H2);
        } else if (P <= Q && p <= a) {
            ok = drawPart(H1, low);
        } else if (P >= Q && p >= a) {
            ok = drawPart(high, H2);
        } else {
            dialogs().message(QStringLiteral("Kriterium für Berechnung der Winkel  H1 bzw. H2 fehlt"),
                              QStringLiteral("KREIS"), MsgButtons::Ok, MsgIcon::Warning);
            return;
        }
        if (!ok)
            return;
    }
    endMarks(high, low, LAGEPFEIL, M, r);
}

} // namespace plova
