/*
 * Draws the content stored for a diagram on top of the frame that is already set up: first the
 * texts of G1, then the polylines of G2_1 with their points in G2_2, then the arcs of G3. Each
 * block asks Index for the number of rows, reads row after row, applies the row's font or line
 * settings and draws, and closes by setting those settings to neutral arguments. Drawing goes
 * through the guarded steps of the caller, and an abandoned step skips the rest of the block and
 * the blocks after it.
 */
#include "clsGRAFIK.h"

#include "Angles.h"
#include "data/clsDATEN.h"
#include "platform/Colors.h"
#include "platform/VbError.h"

namespace plova {

namespace {

// The colour of a standard colour index as the diagram tables hold it.
qint32 standardColour(qint32 index)
{
    // The index passes through an Integer conversion before QBColor. The callers do this inside
    // their guarded steps, so an index that raises an error is handled like a failed drawing step.
    return Colors::QBColor(Variant(index).toInteger());
}

} // namespace

// Returns false as soon as a step is abandoned and true when all three blocks are through. The
// frame must be complete before the call, since the rows are drawn with it.
bool clsGRAFIK::drawStoredContent(GuardedSteps& g)
{
    // The rows belong to the active sample (the data object's own record key), not to EID.
    const QString idobjekt = QStringLiteral("IDOBJEKT");
    const QString ken = QStringLiteral("KEN");
    const QString lfdnr = QStringLiteral("LFDNR");
    const QString pktnr = QStringLiteral("PKTNR");
    const Variant diagram(m_EIDOBJEKT);
    const Variant drawn(qint16(0));
    // The stored rows of the diagram, numbered by LFDNR: the key range, and row number's filter.
    const Where stored{.SPI1 = idobjekt, .SPI1W = diagram, .SPI2 = ken, .SPI2W = drawn, .SPI3 = lfdnr};
    auto storedRow = [&](const Variant& number) {
        // Works on a copy, so the shared key range stays without a row number and can still be
        // given to Index.
        Where row = stored;
        row.SPI3W = number;
        return row;
    };

    // Texts. A value that cannot be read keeps the previous row's.
    {
        clsDATEN g1(m_main);
        g1.setETABELLE(QStringLiteral("G1"));
        qint16 first = 0, last = 0, count = 0;
        if (!g.step([&] { g1.Index(first, last, count, stored); }))
            return false;
        QString SA, TXT;
        qint16 SG = 0, WI = 0, ARX = 0, ARY = 0;
        bool SF = false, SU = false, SK = false;
        qint32 FB = 0;
        float XP = 0, YP = 0;
        // Runs from 1 to the count, not from first to last, so the rows of a diagram have to be
        // numbered by LFDNR from 1 without gaps.
        for (qint16 nr = 1; nr <= count; ++nr) {
            const Variant number(nr);
            // The accessor comes in as a member pointer and fixes the type of the variable: DTVI
            // needs a qint16, DTVL a qint32, DTVS a float. The result is not tested, which is how
            // a row inherits a value from the one before.
            auto read = [&](auto method, const char* column, auto& value) {
                (g1.*method)(QString::fromLatin1(column), value, storedRow(number));
            };
            read(&clsDATEN::DTVT, "SA", SA);
            read(&clsDATEN::DTVI, "SG", SG);
            read(&clsDATEN::DTVB, "SF", SF);
            read(&clsDATEN::DTVB, "SU", SU);
            read(&clsDATEN::DTVB, "SK", SK);
            read(&clsDATEN::DTVL, "FB", FB);
            // The font has to be set before TEXT, as the text call carries only position, content,
            // angle and alignment values.
            if (!g.step([&] { SCHRIFTEINSTELLUNGEN(SA, SG, SF, SU, SK, standardColour(FB)); }))
                return false;
            read(&clsDATEN::DTVS, "XP", XP);
            read(&clsDATEN::DTVS, "YP", YP);
            read(&clsDATEN::DTVT, "TXT", TXT);
            read(&clsDATEN::DTVI, "WI", WI);
            read(&clsDATEN::DTVI, "ARX", ARX);
            read(&clsDATEN::DTVI, "ARY", ARY);
            if (!g.step([&] { TEXT(XP, YP, TXT, 1, WI, ARX, ARY); }))
                return false;
        }
        if (!g.step([&] { SCHRIFTEINSTELLUNGEN(QString(), 0, false, false, false, 0); }))
            return false;
    }

    // Polylines: a header row in G2_1, the points in G2_2 ordered by PKTNR.
    {
        clsDATEN header(m_main);
        header.setETABELLE(QStringLiteral("G2_1"));
        clsDATEN points(m_main);
        points.setETABELLE(QStringLiteral("G2_2"));
        // The point filters below spend their three columns on IDOBJEKT, LFDNR and PKTNR, so the
        // KEN key is set on the data object itself.
        points.setESPK1(QStringLiteral("KEN"));
        points.setESPK1W(QStringLiteral("W"));
        qint16 first = 0, last = 0, count = 0;
        if (!g.step([&] { header.Index(first, last, count, stored); }))
            return false;
        QString TXT;
        qint16 LA = 0, PSTYP = 0, PSIT = 0, PNR = 0, LAGETEXT = 0, LAGEPFEIL = 0;
        qint32 FB = 0;
        float LB = 0;
        // As with the texts, the variables live outside the loop, so a column that cannot be read
        // keeps the value of the previous polyline.
        for (qint16 nr = 1; nr <= count; ++nr) {
            const Variant number(nr);
            auto read = [&](auto method, const char* column, auto& value) {
                (header.*method)(QString::fromLatin1(column), value, storedRow(number));
            };
            read(&clsDATEN::DTVT, "TXT", TXT);
            read(&clsDATEN::DTVI, "LA", LA);
            read(&clsDATEN::DTVL, "FB", FB);
            read(&clsDATEN::DTVS, "LB", LB);
            read(&clsDATEN::DTVI, "PSTYP", PSTYP);
            read(&clsDATEN::DTVI, "PSIT", PSIT);
            read(&clsDATEN::DTVI, "PNR", PNR);
            read(&clsDATEN::DTVI, "LAGETEXT", LAGETEXT);
            read(&clsDATEN::DTVI, "LAGEPFEIL", LAGEPFEIL);

            qint16 lowest = 0, highest = 0, pointCount = 0;
            if (!g.step([&] {
                    points.Index(lowest, highest, pointCount,
                                 {.SPI1 = idobjekt, .SPI1W = diagram, .SPI2 = lfdnr, .SPI2W = number, .SPI3 = pktnr});
                }))
                return false;
            // A header without points draws nothing, and the lists below are not created with a
            // size of zero or less.
            if (pointCount <= 0)
                continue;
            QList<float> x(pointCount, 0.0f);
            QList<float> y(pointCount, 0.0f);
            // The counter is an int although the bounds are qint16, so a highest number of 32767
            // cannot wrap it round. Points have to be numbered from 0: four points numbered 1 to 4
            // would fail at 4, because the lists end at index 3.
            for (int pk = lowest; pk <= highest; ++pk) {
                // A point number outside 0 to the count - 1 has no place in the polyline.
                const bool ok = g.step([&] {
                    if (pk < 0 || pk >= pointCount)
                        throw VbError(ErrorNumber::SubscriptOutOfRange);
                    const Variant pointNumber{static_cast<qint16>(pk)};
                    const Where point{.SPI1 = idobjekt,
                                      .SPI1W = diagram,
                                      .SPI2 = lfdnr,
                                      .SPI2W = number,
                                      .SPI3 = pktnr,
                                      .SPI3W = pointNumber};
                    points.DTVS(QStringLiteral("PX"), x[pk], point);
                    points.DTVS(QStringLiteral("PY"), y[pk], point);
                });
                if (!ok)
                    return false;
            }
            if (!g.step([&] { LINIENEINSTELLUNGEN(LA, LB, standardColour(FB)); }))
                return false;
            // PSIT goes before PSTYP here, the reverse of the reading order above. Both are
            // qint16, so swapping them would still compile.
            if (!g.step([&] { POLYGON(x, y, PSIT, PSTYP, PNR, TXT, LAGETEXT, LAGEPFEIL, 0); }))
                return false;
        }
        if (!g.step([&] { LINIENEINSTELLUNGEN(0, 0, 0); }))
            return false;
    }

    // Arcs, angles in degrees with AL2 0 for the full turn.
    {
        clsDATEN g3(m_main);
        g3.setETABELLE(QStringLiteral("G3"));
        qint16 first = 0, last = 0, count = 0;
        if (!g.step([&] { g3.Index(first, last, count, stored); }))
            return false;
        qint16 LA = 0, LAGEPFEIL = 0;
        qint32 FB = 0;
        float LB = 0, MPX = 0, MPY = 0, AL1 = 0, AL2 = 0, R = 0;
        for (qint16 nr = 1; nr <= count; ++nr) {
            const Variant number(nr);
            auto read = [&](auto method, const char* column, auto& value) {
                (g3.*method)(QString::fromLatin1(column), value, storedRow(number));
            };
            read(&clsDATEN::DTVI, "LA", LA);
            read(&clsDATEN::DTVL, "FB", FB);
            read(&clsDATEN::DTVS, "LB", LB);
            if (!g.step([&] { LINIENEINSTELLUNGEN(LA, LB, standardColour(FB)); }))
                return false;
            read(&clsDATEN::DTVS, "MPX", MPX);
            read(&clsDATEN::DTVS, "MPY", MPY);
            read(&clsDATEN::DTVS, "AL1", AL1);
            read(&clsDATEN::DTVS, "AL2", AL2);
            read(&clsDATEN::DTVS, "R", R);
            read(&clsDATEN::DTVI, "LAGEPFEIL", LAGEPFEIL);
            // The radians go into their own variables, because AL1 and AL2 must stay in degrees
            // for a following row that inherits them. Converted in place, 90 would become 1.571
            // and then 0.027.
            float start = AL1 * DegreeToRadian;
            float end = AL2 * DegreeToRadian;
            if (!g.step([&] { KREIS(MPX, MPY, R, start, end, LAGEPFEIL, 0); }))
                return false;
        }
        if (!g.step([&] { LINIENEINSTELLUNGEN(0, 0, 0); }))
            return false;
    }
    return true;
}

} // namespace plova
