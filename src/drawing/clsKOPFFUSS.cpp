/*
 * Draws a page's header and footer in the target's own units. setAUSGABEOBJEKT stores the target
 * and a source for the page extent and derives the millimetres per unit on which margins and line
 * offsets depend. KOPFFUSSZEILE then works from top to bottom in guarded steps: it sets a font,
 * measures with it and places the texts through TEXT, which aligns a single line and writes its
 * runs. Since widths and heights are those of the font set last, font changes and measurements
 * must keep their order.
 */
#include "clsKOPFFUSS.h"

#include "platform/VbError.h"

#include <algorithm>
#include <functional>

namespace plova {

namespace {

// The runtime's day 0.
QDateTime zeroDate()
{
    // Date and time start from a valid value, so a time that was not set prints as 00:00 rather
    // than as nothing.
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

// The text cut to fit into room, as the about box shortens the developers: after the last comma that leaves
// room for " ...", or, in a text without one that fits, letter by letter.
QString shortenedToFit(const QString& text, double room, const std::function<double(const QString&)>& width)
{
    // A text that fits comes back unchanged. With room for 12 equally wide letters, "abc, def,
    // ghi" has 13 and "abc, def, ..." has 13 as well, so the result is "abc, ...".
    if (width(text) <= room)
        return text;
    const QString more = QStringLiteral(" ...");
    // The loop must stop at position 0: the next search would start at -1, which lastIndexOf takes
    // as the last character, and it would begin again from the end.
    for (qsizetype comma = text.lastIndexOf(QLatin1Char(',')); comma > 0;
         comma = text.lastIndexOf(QLatin1Char(','), comma - 1)) {
        const QString cut = text.left(comma + 1) + more;
        if (width(cut) <= room)
            return cut;
    }
    // Trimming keeps a blank at the cut from doubling the one before the dots. If not even one
    // letter fits together with the dots, the result is empty.
    for (qsizetype n = text.size() - 1; n > 0; --n) {
        const QString cut = text.left(n).trimmed() + more;
        if (width(cut) <= room)
            return cut;
    }
    return {};
}

} // namespace

clsKOPFFUSS::clsKOPFFUSS(DialogService& dialogs) : m_dialogs(dialogs), m_DATUM(zeroDate()), m_UHRZEIT(zeroDate()) {}

// Throws instead of returning null, so KOPFFUSSZEILE calls it, directly or through its width
// helper, inside guarded steps.
DrawTarget& clsKOPFFUSS::target() const
{
    if (!m_EOBJEKT)
        throw VbError(ErrorNumber::ObjectVariableNotSet);
    return *m_EOBJEKT;
}

void clsKOPFFUSS::setAUSGABEOBJEKT(DrawTarget* EOBJEKT, DrawTarget* RAHMENOBJEKT)
{
    // The extent is read when the page is drawn, not here, so it follows a frame that changes its
    // size. The frame object must live as long as this source is in use, and a null one is noticed
    // only at drawing time.
    setAUSGABEOBJEKT(EOBJEKT, [RAHMENOBJEKT]() -> QSizeF {
        if (!RAHMENOBJEKT)
            throw VbError(ErrorNumber::ObjectVariableNotSet);
        return {RAHMENOBJEKT->scaleWidth(), RAHMENOBJEKT->scaleHeight()};
    });
}

void clsKOPFFUSS::setAUSGABEOBJEKT(DrawTarget* EOBJEKT, std::function<QSizeF()> RAHMENOBJEKT)
{
    m_EOBJEKT = EOBJEKT;
    m_frame = std::move(RAHMENOBJEKT);
    // Must come before the margins, which divide by the factors measured here. With 0.1 mm per
    // unit a margin of 15 mm becomes 150 units.
    measureTarget(EOBJEKT);
    m_RAND[0] = static_cast<float>(15.0 / m_mmPerUnitY);
    m_RAND[1] = static_cast<float>(15.0 / m_mmPerUnitY);
    m_RAND[2] = static_cast<float>(15.0 / m_mmPerUnitX);
    m_RAND[3] = static_cast<float>(15.0 / m_mmPerUnitX);
    SCHRIFTEINSTELLUNGEN(QString(), 0, false, false, false, 0);
}

void clsKOPFFUSS::measureTarget(DrawTarget* surface)
{
    if (!surface)
        throw VbError(ErrorNumber::ObjectVariableNotSet);
    const double width = surface->scaleWidth();
    const double height = surface->scaleHeight();
    const QSizeF mm = surface->extentIn(ScaleMode::Millimetres);
    if (width == 0.0 || height == 0.0)
        throw VbError(ErrorNumber::DivisionByZero);
    // A surface 2100 units wide that measures 210 mm gives 0.1 mm per unit. The two axes are kept
    // apart because their scales may differ.
    m_mmPerUnitX = mm.width() / width;
    m_mmPerUnitY = mm.height() / height;
}

void clsKOPFFUSS::setKENNZEICHNUNG(const Variant& value)
{
    QStringList list;
    if (value.isArray()) {
        for (const Variant& element : value.elements())
            list.append(element.toString());
    } else {
        list.append(value.toString());
    }
    // The list keeps at least one entry, because KOPFFUSSZEILE reads the first one without
    // checking. An empty array therefore counts as one empty identification.
    if (list.isEmpty())
        list.append(QString());
    m_identifications = list;
}

void clsKOPFFUSS::setRANDABSTAND(const QString& LAGE, float millimetres)
{
    if (m_mmPerUnitX == 0.0 || m_mmPerUnitY == 0.0)
        throw VbError(ErrorNumber::DivisionByZero);
    const auto vertical = static_cast<float>(millimetres / m_mmPerUnitY);
    const auto horizontal = static_cast<float>(millimetres / m_mmPerUnitX);
    // The comparison is case-sensitive: "Oben" falls through to the last branch and sets all four
    // margins.
    if (LAGE == QLatin1String("oben")) {
        m_RAND[0] = vertical;
    } else if (LAGE == QLatin1String("unten")) {
        m_RAND[1] = vertical;
    } else if (LAGE == QLatin1String("links")) {
        m_RAND[2] = horizontal;
    } else if (LAGE == QLatin1String("rechts")) {
        m_RAND[3] = horizontal;
    } else {
        m_RAND[0] = m_RAND[1] = vertical;
        m_RAND[2] = m_RAND[3] = horizontal;
    }
}

void clsKOPFFUSS::SCHRIFTEINSTELLUNGEN(const QString& SCHRIFTART, qint16 SCHRIFTGROESSE, bool FETT, bool UNTERSTRICHEN,
                                       bool KURSIV, qint32 FARBE)
{
    ErrorBoxStyle style;
    style.prefix = QStringLiteral("VB-Error:");
    style.title = QStringLiteral("Schrifteinstellungen");
    GuardedSteps g(m_dialogs, style);
    Markup::applyFontSettings(g, m_EOBJEKT, m_SCHRIFTEN, SCHRIFTART, SCHRIFTGROESSE, FETT, UNTERSTRICHEN, KURSIV,
                              FARBE);
}

// Each block is a guarded step, and a step that returns false ends the call, leaving on the page
// what was drawn so far. Sizes that later steps need are declared outside the steps and start at
// 0, so they have a defined value even when the step that fills them fails and drawing goes on.
void clsKOPFFUSS::KOPFFUSSZEILE()
{
    ErrorBoxStyle style;
    style.prefix = VbErrorPrefix;
    style.title = QStringLiteral("Kopffuß-Zeile");
    GuardedSteps g(m_dialogs, style);

    const float top = m_RAND[0];
    const float bottom = m_RAND[1];
    const float left = m_RAND[2];
    const float right = m_RAND[3];
    double W = 0.0;
    double H = 0.0;
    const QString seite = QString::number(m_SEITE) + QLatin1Char('/') + QString::number(m_SEITENANZAHL);
    auto mmY = [this](double mm) { return mm / m_mmPerUnitY; };
    auto width = [this](const QString& text) { return target().textWidth(text); };

    if (!g.step([&] {
            if (!m_frame)
                throw VbError(ErrorNumber::ObjectVariableNotSet);
            // The extent must be in the same units as the target's scale, since the margins are
            // subtracted from it directly.
            const QSizeF extent = m_frame();
            W = extent.width();
            H = extent.height();
        }))
        return;

    // Header.
    const bool single = m_identifications.size() == 1;
    // For a language other than 1 and 3 the label keeps its previous text, while the project,
    // page, developer and editor texts further down stay empty.
    if (m_SPRACHE == 1)
        m_label = single ? QStringLiteral("File") : QStringLiteral("Files");
    else if (m_SPRACHE == 3)
        m_label = single ? QStringLiteral("Datensatz") : QStringLiteral("Datensätze");

    double available = 0.0;
    if (!g.step([&] {
            // The list is measured at size 10, the size it is drawn in later, although the heading
            // at size 16 comes in between.
            target().setFontSize(10);
            available = W - left - right - width(m_label);
        }))
        return;
    QString list = m_identifications.first();
    if (!g.step([&] {
            // The first identification is taken without a test. If the third of four no longer
            // fits, the result is "A, B, ..." and the rest are not tried.
            for (qsizetype i = 1; i < m_identifications.size(); ++i) {
                const QString& id = m_identifications[i];
                if (width(list + id + QLatin1Char(',')) > available) {
                    list += QStringLiteral(", ...");
                    break;
                }
                list += QStringLiteral(", ") + id;
            }
        }))
        return;

    SCHRIFTEINSTELLUNGEN(QString(), 16, true, false, false, 0);
    double h16 = 0.0;
    if (!g.step([&] {
            TEXT(left, top, m_UEBERSCHRIFT, 0, 0);
            // Measured while the heading's font is still set; the project line needs this height
            // after the font has changed.
            h16 = target().textHeight(m_UEBERSCHRIFT);
        }))
        return;

    SCHRIFTEINSTELLUNGEN(QString(), 10, false, false, false, 0);
    double h10 = 0.0;
    if (!g.step([&] {
            if (!list.isEmpty())
                TEXT(left, top + mmY(9), m_label + QLatin1Char(' ') + list, 0, 0);
            // Measured even when no identification is drawn, because the comment and the project
            // line are placed by it.
            h10 = target().textHeight(list);
        }))
        return;
    if (!g.step([&] {
            // A comment longer than the line (the column holds 255 characters) ends in " ...", as
            // the footer blocks do, rather than running off the page.
            if (!m_KOMMENTAR.isEmpty())
                TEXT(left, top + mmY(9) + 1.5 * h10, shortenedToFit(m_KOMMENTAR, W - left - right, width), 0, 0);
        }))
        return;

    QString project;
    if (m_SPRACHE == 1)
        project = QStringLiteral("Project ") + m_PROJEKT;
    else if (m_SPRACHE == 3)
        project = QStringLiteral("Projekt ") + m_PROJEKT;
    double projectX = 0.0;
    double projectY = 0.0;
    if (!g.step([&] {
            // Lines up the lower edges of heading and project: with heights of 7 and 4 the smaller
            // text starts 3 lower.
            projectY = top + h16 - h10;
            projectX = W - right - width(project);
            TEXT(projectX, projectY, project, 0, 0);
        }))
        return;
    // The 15 blanks in the measured text become the gap before the project, because the page
    // number is drawn from its left edge at pageX.
    if (!g.step([&] {
            // The page number keeps its place whatever the language: it is measured in German.
            const double pageX = projectX - width(QString(15, QLatin1Char(' ')) + QStringLiteral("Seite ") + seite);
            if (m_EBOKFS) {
                QString page;
                if (m_SPRACHE == 1)
                    page = QStringLiteral("Page ") + seite;
                else if (m_SPRACHE == 3)
                    page = QStringLiteral("Seite ") + seite;
                TEXT(pageX, projectY, page, 0, 0);
            }
        }))
        return;

    // Footer: editor at the left, date and time in the centre between it and the developers and copyright at
    // the right. The three blocks never overlap: what would not fit is shortened with " ...".
    SCHRIFTEINSTELLUNGEN(QString(), 7, false, false, false, 0);
    double h7 = 0.0;
    // The footer texts are aligned by their lower edge, so the first line ends at the bottom
    // margin and the second lies one line height inside it.
    const double y = H - bottom;
    QString developer;
    QString editor;
    if (m_SPRACHE == 1) {
        developer = QStringLiteral("Program developed by ") + m_PROGRAMMIERER;
        editor = QStringLiteral("Project Manager: ") + m_BEARBEITER;
    } else if (m_SPRACHE == 3) {
        developer = QStringLiteral("Programmentwicklung: ") + m_PROGRAMMIERER;
        editor = QStringLiteral("Bearbeiter: ") + m_BEARBEITER;
    }
    QString copyright = m_COPYRIGHT;
    // Only the day of DATUM is used; its time of day is replaced by midnight, and the time shown
    // comes from UHRZEIT.
    const QString date = Variant(QDateTime(m_DATUM.date(), QTime(0, 0))).toString();
    const QString time = m_UHRZEIT.time().toString(QStringLiteral("hh:mm"));
    double rightX = 0.0;
    if (!g.step([&] {
            h7 = target().textHeight(m_PROGRAMMIERER);
            const double gap = width(QStringLiteral("   "));
            // What the left and the right block share once the centre block and a gap each side are taken.
            const double room = W - left - right - std::max(width(date), width(time)) - 2.0 * gap;
            // The editor gives way only when it takes more than half the room. Of 100 units an
            // editor of 70 is cut to at most 50, while one of 30 stays whole and leaves 70 to the
            // right block.
            if (room - width(editor) < room / 2.0)
                editor = shortenedToFit(editor, room / 2.0, width);
            const double rightRoom = room - width(editor);
            developer = shortenedToFit(developer, rightRoom, width);
            copyright = shortenedToFit(copyright, rightRoom, width);
            // Both lines of the right block start at the same X, chosen so that the wider one ends
            // at the right margin.
            rightX = W - right - std::max(width(developer), width(copyright));
        }))
        return;
    if (!g.step([&] {
            TEXT(rightX, y, developer, 0, 2);
            TEXT(rightX, y + h7, copyright, 0, 2);
        }))
        return;
    if (!g.step([&] {
            // Centred in the gap that is really left, not on the page: an editor ending at 45 and
            // a right block starting at 145 put the centre at 95.
            const double centreX = (left + width(editor) + rightX) / 2.0;
            TEXT(centreX, y, date, 1, 2);
            TEXT(centreX, y + h7, time, 1, 2);
        }))
        return;
    g.step([&] { TEXT(left, y, editor, 0, 2); });
}

// Shifts the anchor by the measured size and then writes the runs from left to right. ARX 0, 1 and
// 2 put X at the left edge, centre or right edge, and ARY does the same for top, middle and
// bottom. A text 40 wide with ARX 1 at X 100 starts at 80.
void clsKOPFFUSS::TEXT(double X, double Y, const QString& TXT, qint16 ARX, qint16 ARY)
{
    ErrorBoxStyle box;
    box.prefix = VbErrorPrefix;
    box.title = QStringLiteral("Sub TEXT, Klassenmodul clsGRAFIK");
    GuardedSteps g(m_dialogs, box);
    if (!m_EOBJEKT) {
        g.report(VbError(ErrorNumber::ObjectVariableNotSet));
        return;
    }
    DrawTarget& surface = *m_EOBJEKT;
    m_SCHRIFTEN[0] = surface.font();
    const QString measuring = Markup::measuringText(TXT);
    const double W = surface.textWidth(measuring);
    const double H = surface.textHeight(measuring);
    double x = X;
    double y = Y;
    if (ARX == 1)
        x -= W / 2;
    else if (ARX == 2)
        x -= W;
    if (ARY == 1)
        y -= H / 2;
    else if (ARY == 2)
        y -= H;

    Markup::writeRuns(g, surface, m_SCHRIFTEN, TXT, 0.0, false,
                      [&](const MarkupRun& run, const Markup::RunStyle& style) {
                          if (run.code == QLatin1String("c") && surface.kind() == TargetKind::Printer) {
                              // On paper the character given by its code stands a little further right.
                              const TargetFont font = surface.font();
                              // Slot 2 must hold a font by now. It is set only to take its line
                              // height, and the copy made before puts the run's own font back for
                              // printing. A height of 4 moves the run by 1.4.
                              surface.setFont(*m_SCHRIFTEN[2]);
                              x += 0.35 * surface.textHeight();
                              surface.setFont(font);
                          }
                          // A positive shift raises the run, a negative one lowers it; y itself
                          // stays on the line for the runs that follow.
                          const double d = style.shift * surface.textHeight(run.text);
                          surface.setCurrentX(x);
                          surface.setCurrentY(y - d);
                          surface.print(run.text);
                          x += surface.textWidth(run.text);
                      });
}

} // namespace plova
