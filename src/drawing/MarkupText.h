#pragma once

#include "platform/DrawTarget.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace plova {

class DialogService;
class GuardedSteps;

// The six font slots a drawing component switches between while it writes a markup text:
// 0 the target's font at the start of a text, 1 and 2 the base font, 3 Greek ("Symbol"), 4 reduced,
// 5 Greek reduced.
using FontSlots = std::array<std::optional<TargetFont>, 6>;

// One piece of a markup text in one style. A token "{code,n}" gives the n characters after it a style;
// text outside tokens is plain (code "").
struct MarkupRun
{
    QString code; // "" for plain text
    QString text; // the characters of the run; for "c" the one character of that code
    bool plain = true;
};

// Cuts a markup text into its runs, left to right, the way every drawing component reads it.
class MarkupParser
{
public:
    explicit MarkupParser(const QString& text) : m_text(text) {}

    // The next run, or nullopt at the end of the text and at a "{" with no "," after it. A token that cannot
    // be read (a count that is not a number, a "," without "}" after it, a code "c" outside 0 to 255, a
    // negative count) throws VbError; the parser has then moved past that token.
    std::optional<MarkupRun> next();
    // Whether every character has been consumed.
    bool atEnd() const { return m_finished || m_position >= m_text.size(); }
    // Whether reading stopped at a "{" with no "," after it (the rest of the text was not read).
    bool stoppedAtUnreadableToken() const { return m_finished; }

private:
    QString m_text;
    qsizetype m_position = 0;
    bool m_previousPlain = false;
    bool m_finished = false;
};

namespace Markup {

// The text without its tokens, as it is measured: everything from a "{" to the first "}" after it goes;
// removal stops at a "{" that has no "}" after it.
QString measuringText(const QString& text);

// How a run is written: the font slot, the shift upwards in line heights, and whether it is a point symbol.
struct RunStyle
{
    int slot = 2;
    double shift = 0.0;
    bool symbol = false;
};
// The style of the next run. Plain text takes slot 2, "g" slot 3 raised by greekShift, "t"/"h" slot 4 and
// "gt"/"gh" slot 5 lowered or raised, "c" slot 2; a code without a style of its own keeps the slot of the
// last styled run (tokenSlot, which a styled run updates). "s" is a point symbol only where the component
// draws symbols, otherwise such a code.
RunStyle runStyle(const MarkupRun& run, int& tokenSlot, double greekShift, bool withSymbols);
// A text that as a whole is a number in exponent form ("1.5E-03") written as a power of ten with a
// superscript exponent ("1.5*10{h,3}-03"); any other text unchanged.
QString exponentRewrite(const QString& text);
// Writes a markup text run by run, the one loop of every drawing component. Each run is read (an
// unreadable token shows the component's box), given its style (see runStyle) and its font slot (a slot
// not yet set fails like an unset object); then write puts it on the target and moves the caller's pen
// past it. After every run, also a failed one, the target gets slot 0's font back. OK in a box goes on
// with the next run, Cancel ends the text.
void writeRuns(GuardedSteps& guard, DrawTarget& target, const FontSlots& fonts, const QString& text, double greekShift,
               bool withSymbols, const std::function<void(const MarkupRun& run, const RunStyle& style)>& write);
// Subscript and superscript size: the size divided by 1.175, rounded half to even.
double reducedSize(double size);

// The font settings of a drawing component on its target: face ("" Arial), size (below 1: 8), bold,
// underline, italic, colour (below 1: black), then slots 1 to 5 of the component's font table rebuilt from
// the target's font. Each step runs guarded, so a failing step shows the component's box and OK goes on.
void applyFontSettings(GuardedSteps& guard, DrawTarget* target, FontSlots& fontSlots, const QString& face, qint16 size,
                       bool bold, bool underline, bool italic, qint32 color);

} // namespace Markup

} // namespace plova
