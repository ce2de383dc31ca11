/*
 * Splits markup texts into styled runs, writes them on a drawing target and fills the font table
 * those runs select from. writeRuns drives the work: it pulls runs from a MarkupParser, turns each
 * into a slot and a shift through runStyle, sets that slot's font and hands the run to the
 * caller's write function. The font slots have to be filled before that, because a run whose slot
 * is empty fails. Reading and drawing go through GuardedSteps, so a VbError ends up in a box and
 * the step's result says whether to go on.
 */
#include "MarkupText.h"

#include "platform/ErrorBox.h"
#include "platform/FontMapping.h"
#include "platform/Variant.h"
#include "platform/VbError.h"

#include <cmath>

namespace plova {

// m_previousPlain says that the last run was plain, so the next call goes straight to the token.
// For "ab{g,1}c" the first call gives plain "ab" and stops at the brace, the second gives code "g"
// with the text "c".
std::optional<MarkupRun> MarkupParser::next()
{
    if (atEnd())
        return std::nullopt;
    const qsizetype length = m_text.size();
    const qsizetype q = m_text.indexOf(QLatin1Char('{'), m_position);
    if (q < 0) {
        MarkupRun run;
        run.text = m_text.mid(m_position);
        m_position = length;
        m_previousPlain = true;
        return run;
    }
    if (!m_previousPlain && q > 0) {
        // The plain text up to the token; empty when the token follows another token's run directly.
        MarkupRun run;
        run.text = m_text.mid(m_position, q - m_position);
        m_position = q;
        m_previousPlain = true;
        return run;
    }

    // The search for the comma is not bounded by the closing brace; a comma found behind it, as in
    // "{g}a,b", is what the r < k test below rejects.
    const qsizetype k = m_text.indexOf(QLatin1Char(','), q);
    if (k < 0) {
        // A "{" without a "," after it ends the text.
        m_finished = true;
        return std::nullopt;
    }
    const qsizetype r = m_text.indexOf(QLatin1Char('}'), q);
    m_previousPlain = false;
    // Whatever goes wrong below, the next call starts after this token.
    const qsizetype afterToken = r > q ? r + 1 : length;
    // Without a "}" this is the end of the text, so nothing after the broken token is read.
    m_position = afterToken;
    if (r < 0 || r < k)
        throw VbError(ErrorNumber::InvalidProcedureCall);

    MarkupRun run;
    run.plain = false;
    run.code = m_text.mid(q + 1, k - q - 1);
    const int n = Variant(m_text.mid(k + 1, r - k - 1)).toInteger();
    // Here the number is a character code, not a count, so the text behind the token stays unread
    // for the next call.
    if (run.code == QLatin1String("c")) {
        if (n < 0 || n > 255)
            throw VbError(ErrorNumber::InvalidProcedureCall);
        run.text = QString(FontMapping::windows1252(n));
        return run;
    }
    if (n < 0)
        throw VbError(ErrorNumber::InvalidProcedureCall);
    // A count beyond the end takes what is left: in "{h,5}ab" r is 4 and the length 7, so end is 7
    // and the run is "ab". Braces among the counted characters are taken as ordinary text.
    const qsizetype end = std::min<qsizetype>(r + 1 + n, length);
    run.text = m_text.mid(r + 1, end - (r + 1));
    m_position = end;
    if (run.code.isEmpty()) {
        // A token without a code writes like plain text and counts as a plain run.
        run.plain = true;
        m_previousPlain = true;
    }
    return run;
}

namespace Markup {

RunStyle runStyle(const MarkupRun& run, int& tokenSlot, double greekShift, bool withSymbols)
{
    RunStyle style;
    // Returns before tokenSlot is updated, so plain text between two tokens does not change the
    // slot that a code without its own style inherits.
    if (run.plain)
        return style;
    if (run.code == QLatin1String("g"))
        style = {3, greekShift, false};
    else if (run.code == QLatin1String("t"))
        style = {4, -0.35, false};
    else if (run.code == QLatin1String("h"))
        style = {4, 0.25, false};
    else if (run.code == QLatin1String("gt"))
        style = {5, -0.35, false};
    else if (run.code == QLatin1String("gh"))
        style = {5, 0.25, false};
    else if (run.code == QLatin1String("c"))
        style = {2, 0.0, false};
    else if (withSymbols && run.code == QLatin1String("s"))
        style = {tokenSlot, -0.5, true};
    else
        style = {tokenSlot, 0.0, false};
    tokenSlot = style.slot;
    return style;
}

QString measuringText(const QString& text)
{
    QString result = text;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = result.indexOf(QLatin1Char('{'), from);
        if (open < 0)
            break;
        const qsizetype close = result.indexOf(QLatin1Char('}'), open);
        if (close < 0)
            break;
        result.remove(open, close - open + 1);
        // The removal pulled the rest of the text down to open, so the scan resumes there;
        // "a{h,2}bc" becomes "abc".
        from = open;
    }
    return result;
}

QString exponentRewrite(const QString& text)
{
    const qsizetype e = text.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive);
    if (e < 0)
        return text;
    // Tested on the whole text, so that a word which merely contains an "e" is left alone.
    if (!Variant::isNumericText(text))
        return text;
    const QString exponent = text.mid(e + 1);
    // The count includes the sign, as the parser styles exactly that many characters: "2e-5"
    // becomes "2*10{h,2}-5".
    return text.left(e) + QStringLiteral("*10{h,") + QString::number(exponent.size()) + QLatin1Char('}') + exponent;
}

double reducedSize(double size)
{
    // nearbyint follows the current rounding mode, which is half to even by default; size 10 gives
    // 8.51 and so 9.
    return std::nearbyint(size / 1.175);
}

void writeRuns(GuardedSteps& guard, DrawTarget& target, const FontSlots& fonts, const QString& text, double greekShift,
               bool withSymbols, const std::function<void(const MarkupRun& run, const RunStyle& style)>& write)
{
    MarkupParser parser(text);
    int tokenSlot = 0; // the slot of the last styled run; codes without a style of their own keep it
    while (!parser.atEnd()) {
        std::optional<MarkupRun> run;
        if (!guard.step([&] { run = parser.next(); }))
            break;
        // Empty after a token whose error was confirmed, where the loop reads on, or after an
        // unreadable "{", where atEnd() is now true and ends it.
        if (!run)
            continue;
        const RunStyle style = runStyle(*run, tokenSlot, greekShift, withSymbols);
        const bool goOn = guard.step([&] {
            const std::optional<TargetFont>& font = fonts[style.slot];
            if (!font)
                throw VbError(ErrorNumber::ObjectVariableNotSet);
            target.setFont(*font);
            write(*run, style);
        });
        // Restored before goOn is looked at, so that Cancel leaves the loop with slot 0's font set
        // as well.
        if (fonts[0])
            target.setFont(*fonts[0]);
        if (!goOn)
            break;
    }
}

void applyFontSettings(GuardedSteps& guard, DrawTarget* target, FontSlots& fontSlots, const QString& face, qint16 size,
                       bool bold, bool underline, bool italic, qint32 color)
{
    // Resolved anew in each step, so a null target is reported by the guard instead of being
    // dereferenced.
    auto surface = [target]() -> DrawTarget& {
        if (!target)
            throw VbError(ErrorNumber::ObjectVariableNotSet);
        return *target;
    };
    const QString name = face.isEmpty() ? QStringLiteral("Arial") : face;
    if (!guard.step([&] { surface().setFontName(name); }))
        return;
    if (!guard.step([&] { surface().setFontSize(size > 0 ? size : 8); }))
        return;
    if (!guard.step([&] { surface().setFontBold(bold); }))
        return;
    if (!guard.step([&] { surface().setFontItalic(italic); }))
        return;
    if (!guard.step([&] { surface().setFontUnderline(underline); }))
        return;
    // System colour codes (negative values) give black as well.
    if (!guard.step([&] { surface().setForeColor(color > 0 ? color : 0); }))
        return;
    // The slots are copied from the font the target reports now, so they have to come after the
    // settings above. Slot 0 is left alone.
    for (int slot = 1; slot <= 5; ++slot) {
        if (!guard.step([&] {
                const TargetFont& base = surface().font();
                TargetFont font;
                font.bold = base.bold;
                font.italic = base.italic;
                font.name = (slot == 3 || slot == 5) ? QStringLiteral("Symbol") : base.name;
                // With a base size of 8 the reduced slots get 7, rounded from 6.81.
                font.size = (slot == 4 || slot == 5) ? reducedSize(base.size) : base.size;
                font.strikethrough = base.strikethrough;
                font.underline = base.underline;
                font.weight = base.weight;
                fontSlots[slot] = font;
            }))
            return;
    }
}

} // namespace Markup

} // namespace plova
