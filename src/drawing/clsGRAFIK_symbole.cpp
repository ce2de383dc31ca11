/*
 * Draws the ready-made symbols of a diagram: hatching for ground, a level triangle, load areas
 * along a line and the mark of a section force. Each method opens its own guard, works out its
 * points as QPointF in double precision and converts to float only for the drawing calls. The
 * hatching hands its points to POLYGON untransformed, while the others first bring their reference
 * points to the screen with KOORDTRANS and build the rest there. The scales and orientation in
 * m_frame must therefore be set before. An abandoned step ends the symbol, leaving the strokes
 * already drawn.
 */
#include "clsGRAFIK.h"

#include "Angles.h"
#include "data/clsDATEN.h"
#include "platform/Colors.h"
#include "platform/VbError.h"

#include <cmath>

namespace plova {

namespace {

QPointF polar(double length, double angle)
{
    return QPointF(length * std::cos(angle), length * std::sin(angle));
}

} // namespace

// Draws ANS elements of six strokes in a row starting at X1, Y1. V1 and V2 point 45 degrees to
// either side of the direction BE, so for BE = 0, H1 = 1 and KO other than 2 an element advances
// by 2 * V1 + 2 * V2, about 2.83 along x.
void clsGRAFIK::GELAENDESCHRAFFUR(float X1, float Y1, float H1, qint16 ANS, float BE, qint16 KO)
{
    GuardedSteps g = guard(VbFehlerPrefix, QStringLiteral("Geländeschraffur"));
    QPointF V1;
    QPointF V2;
    if (!g.step([&] {
            // Only KO 2 multiplies the strokes by the scales; otherwise H1 is used as it is. The
            // angle needs MY in both cases, hence the unconditional zero check.
            const double FX = KO == 2 ? m_frame.MX : 1.0;
            const double FY = KO == 2 ? m_frame.MY : 1.0;
            const double S = m_frame.OY == 1 ? 1.0 : -1.0;
            if (m_frame.MY == 0)
                throw VbError(ErrorNumber::DivisionByZero);
            const double W = double(BE) * DegreeToRadian * m_frame.MX / m_frame.MY;
            V1 = QPointF(H1 * std::cos(W - QuarterPi) * FX, H1 * std::sin(W - QuarterPi) * S * FY);
            V2 = QPointF(-H1 * std::cos(W - 3 * QuarterPi) * FX, -H1 * std::sin(W - 3 * QuarterPi) * S * FY);
        }))
        return;

    auto stroke = [&](QPointF a, QPointF b) {
        return g.step([&] {
            POLYGON({float(a.x()), float(b.x())}, {float(a.y()), float(b.y())}, 0, 0, 0, QString(), 0, 0, 0);
        });
    };
    QPointF A(X1, Y1);
    for (int element = 0; element < ANS; ++element) {
        const QPointF B = A + V1;
        const QPointF C = B + V1;
        const QPointF C2 = C + V2;
        if (!stroke(A, B) || !stroke(B, C) || !stroke(B, B + V2) || !stroke(C, C2) || !stroke(C2, C2 + V1) ||
            !stroke(C2, C2 + V2))
            return;
        // The next element starts where the last stroke of this one ended, which keeps the row
        // connected.
        A = C2 + V2;
    }
}

void clsGRAFIK::KOTENDREIECK(float X, float Y, float DH, float RIWI, qint16 GW, qint16 VOLL)
{
    GuardedSteps g = guard(VbFehlerPrefix, QStringLiteral("Kotendreieck"));
    float tx = 0;
    float ty = 0;
    if (!g.step([&] { KOORDTRANS(X, Y, tx, ty); }))
        return;
    const QPointF T(tx, ty);
    const double W = double(RIWI) * DegreeToRadian;
    double D = 0;
    if (!g.step([&] {
            if (m_frame.MY == 0)
                throw VbError(ErrorNumber::DivisionByZero);
            // The height is divided by the y scale, because the whole triangle is built in screen
            // coordinates around the transformed point T.
            D = double(DH) / m_frame.MY;
        }))
        return;

    auto stroke = [&](QPointF a, QPointF b) {
        return g.step([&] { LINIE(float(a.x()), float(a.y()), float(b.x()), float(b.y()), std::nullopt, 0); });
    };

    if (!stroke(T, T + polar(D, W)) || !stroke(T, T + polar(D, W - Pi)))
        return;
    // At 45 degrees a side is D * 1.414 long. With RIWI = 0 the corners relative to T are P1 =
    // (-D, -D) and P2 = (D, -D), and P3 comes back to T apart from rounding.
    const double side = D / std::cos(QuarterPi);
    const QPointF P1 = T + polar(side, W + Pi + QuarterPi);
    if (!stroke(T, P1))
        return;
    const QPointF P2 = P1 + polar(2 * D * std::tan(QuarterPi), W);
    if (!stroke(P1, P2))
        return;
    const QPointF P3 = P2 + polar(side, W + HalfPi + QuarterPi);
    if (!stroke(P2, P3))
        return;

    if (GW == 1) {
        // Two shorter lines on the side of T away from the triangle. For D = 4 they lie at
        // distances 1 and 2 and are 6 and 2 long.
        for (int k = 2; k <= 3; ++k) {
            const QPointF Q = P3 + polar((k - 1) / 2.0 * (D / 2), W + HalfPi);
            const QPointF half = polar((3.5 - k) * (D / 2), W + Pi);
            if (!stroke(Q, Q + half) || !stroke(Q, Q - half))
                return;
        }
    }
    if (VOLL > 0) {
        // Fills the triangle with a fan of strokes from its tip. A falls from 88.7 to 46.3
        // degrees, just short of the side at 45, and dividing D by the sine makes each stroke end
        // on the base. VOLL 1 and 2 fill one half each, 3 fills both.
        for (int k = 1; k <= 34; ++k) {
            const double A = (1 - k / 70.0) * HalfPi;
            const double length = D / std::sin(A);
            if ((VOLL == 2 || VOLL == 3) && !stroke(P3, P3 + polar(length, W + Pi + A)))
                return;
            if ((VOLL == 1 || VOLL == 3) && !stroke(P3, P3 + polar(length, W - A)))
                return;
        }
    }
}

void clsGRAFIK::LASTFLAECHEN(const QList<float>& X, const QList<float>& Y, const QList<QList<float>>& P, qint16 IT)
{
    GuardedSteps g = guard(VbFehlerPrefix, QStringLiteral("Lastflächen"));
    // Both lookups raise a subscript error for a missing entry, so they may only be called inside
    // a guarded step.
    auto load = [&](int j, int k) -> double {
        if (j < 0 || j >= P.size() || k < 0 || k >= P.at(j).size())
            throw VbError(ErrorNumber::SubscriptOutOfRange);
        return P.at(j).at(k);
    };
    auto point = [](const QList<float>& list, int i) -> float {
        if (i < 0 || i >= list.size())
            throw VbError(ErrorNumber::SubscriptOutOfRange);
        return list.at(i);
    };

    // The load scale is kept in G0 so that every load area of the diagram is drawn to one scale.
    float MSP = 0;
    if (!g.step([&] {
            clsDATEN daten(m_main);
            daten.setETABELLE(QStringLiteral("G0"));
            daten.DTVS(QStringLiteral("MSP"), MSP, {.SPI1 = QStringLiteral("IDOBJEKT"), .SPI1W = Variant(m_EIDOBJEKT)});
            // Derives the scale only while none is stored. The larger combined load of the two
            // ends is to be 15 long: components 30 and 40 give 50 / 15 = 3.33 and are drawn as 9
            // and 12. Later calls reuse the stored value, so a load twice as large is drawn 30
            // long.
            if (MSP == 0) {
                for (int k = 0; k <= 1; ++k) {
                    const double resultant = std::hypot(load(0, k) + load(2, k), load(1, k) + load(3, k)) / 15.0;
                    MSP = std::max(MSP, static_cast<float>(resultant));
                }
                daten.DVTS(QStringLiteral("MSP"), MSP,
                           {.SPI1 = QStringLiteral("IDOBJEKT"), .SPI1W = Variant(m_EIDOBJEKT)});
            }
        }))
        return;

    if (!g.step([&] { LINIENEINSTELLUNGEN(0, 0, Colors::QBColor(12)); }))
        return;
    QPointF E0;
    QPointF E1;
    if (!g.step([&] {
            float x = 0, y = 0;
            KOORDTRANS(point(X, 0), point(Y, 0), x, y);
            E0 = QPointF(x, y);
            KOORDTRANS(point(X, 1), point(Y, 1), x, y);
            E1 = QPointF(x, y);
        }))
        return;
    // Unlike the stroke helpers of the other symbols, these two carry no guard of their own and
    // have to be wrapped by the caller.
    auto stroke = [&](QPointF a, QPointF b) {
        LINIE(float(a.x()), float(a.y()), float(b.x()), float(b.y()), std::nullopt, 0);
    };
    auto arrow = [&](QPointF tail, QPointF tip) {
        PFEIL(float(tail.x()), float(tail.y()), float(tip.x()), float(tip.y()));
    };
    if (!g.step([&] { stroke(E0, E1); }))
        return;

    // Loads in millimetres; without any load there is no scale and nothing stands off the line.
    double Q[4][2] = {};
    if (!g.step([&] {
            for (int j = 0; j <= 3; ++j) {
                for (int k = 0; k <= 1; ++k)
                    Q[j][k] = MSP != 0 ? load(j, k) / MSP : 0.0;
            }
        }))
        return;

    // One load: IT + 1 arrows from the tails down onto their bases, then the line joining the tails.
    auto distribution = [&](QPointF base0, QPointF base1, QPointF tail0, QPointF tail1) {
        if (!g.step([&] {
                if (IT == 0)
                    throw VbError(ErrorNumber::DivisionByZero);
                // IT counts intervals, so 4 gives five arrows, including one at each end.
                for (int i = 0; i <= IT; ++i) {
                    const QPointF base = base0 + double(i) * (base1 - base0) / double(IT);
                    const QPointF tail = tail0 + double(i) * (tail1 - tail0) / double(IT);
                    stroke(base, tail);
                    arrow(tail, base);
                }
            }))
            return false;
        return g.step([&] { stroke(tail0, tail1); });
    };

    // Row 0 of P moves the tail against the screen's y direction and row 1 along x, for each end
    // of the line separately.
    const QPointF T0 = E0 + QPointF(Q[1][0], -Q[0][0]);
    const QPointF T1 = E1 + QPointF(Q[1][1], -Q[0][1]);
    if (!distribution(E0, E1, T0, T1))
        return;
    if (!g.step([&] { LINIENEINSTELLUNGEN(0, 0, Colors::QBColor(4)); }))
        return;
    // The second load stands on the tails of the first, so the outer line shows the sum of both,
    // the same sum from which the scale is derived.
    const QPointF U0 = T0 + QPointF(Q[3][0], -Q[2][0]);
    const QPointF U1 = T1 + QPointF(Q[3][1], -Q[2][1]);
    distribution(T0, T1, U0, U1);
}

// Draws the line from point 1 to point 2 and, for SY = 1, a double arrow of length SHHH at its
// middle. TYP 1 sets the arrow across the line, TYP 2 and 3 along it; with another TYP only the
// line appears.
void clsGRAFIK::SCHNITTKRAFT(float X1, float Y1, float X2, float Y2, float SHHH, qint16 TYP, qint16 SY)
{
    GuardedSteps g = guard(VbFehlerPrefix, QStringLiteral("Schnittkraft"));
    if (!g.step([&] { LINIENEINSTELLUNGEN(0, 0.2f, Colors::QBColor(2)); }))
        return;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!g.step([&] {
            KOORDTRANS(X1, Y1, x1, y1);
            KOORDTRANS(X2, Y2, x2, y2);
        }))
        return;
    if (!g.step([&] { LINIE(x1, y1, x2, y2, std::nullopt, 0); }))
        return;
    const QPointF P1(x1, y1);
    const float WI = RICHTUNGSWINKEL(x1, y1, x2, y2);
    const double H = std::hypot(double(x2) - x1, double(y2) - y1) / 2;
    const QPointF M = P1 + polar(H, WI);
    if (SY != 1)
        return;

    QPointF S1;
    QPointF S2;
    if (TYP == 1) {
        S1 = M - polar(SHHH / 2.0, WI + HalfPi);
        S2 = M + polar(SHHH / 2.0, WI + HalfPi);
    } else if (TYP == 2 || TYP == 3) {
        // Shifted sideways by 1.25 so that the arrow does not lie on the line. For a line at angle
        // 0 with its middle at (50, 20) and SHHH = 10 it runs from (45, 18.75) to (55, 18.75).
        const QPointF C = M + polar(1.25, WI - HalfPi);
        S1 = C - polar(SHHH / 2.0, WI);
        S2 = C + polar(SHHH / 2.0, WI);
    } else {
        return;
    }
    if (!g.step([&] { LINIE(float(S1.x()), float(S1.y()), float(S2.x()), float(S2.y()), std::nullopt, 0); }))
        return;
    // PFEIL takes the tail first and the tip second, so the two calls with exchanged ends put a
    // head on both.
    if (!g.step([&] { PFEIL(float(S1.x()), float(S1.y()), float(S2.x()), float(S2.y())); }))
        return;
    g.step([&] { PFEIL(float(S2.x()), float(S2.y()), float(S1.x()), float(S1.y())); });
}

} // namespace plova
