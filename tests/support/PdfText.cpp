/*
 * Runs pdfinfo and pdftotext on a PDF and turns their printed output into texts, word boxes and
 * sizes. The public functions go through run(), which starts the tool anew for each call and waits
 * for it, so nothing is kept between calls. A tool that gives no output leads to empty lists, 0
 * pages or an empty size.
 */
#include "PdfText.h"

#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

namespace plova::test {

namespace {

// A point is 1/72 inch and an inch 25.4 mm.
constexpr double MillimetresPerPoint = 25.4 / 72.0;

QString run(const QString& program, const QStringList& arguments)
{
    // waitForFinished is also false when the tool could not be started, so a missing tool reads
    // like empty output.
    QProcess process;
    process.start(program, arguments);
    // Five minutes: a busy machine, not a hang.
    if (!process.waitForFinished(300000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// pdftotext writes a word's text as in XML.
QString unescaped(QString text)
{
    // The ampersand goes last: done first, a word whose own text looks like an entity would be
    // decoded twice.
    return text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&apos;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
}

QString pdfInfo(const QString& pdf)
{
    return run(QStringLiteral("pdfinfo"), {pdf});
}

} // namespace

QStringList pdfPageTexts(const QString& pdf, PdfLayout layout)
{
    QStringList arguments;
    if (layout == PdfLayout::Layout)
        arguments << QStringLiteral("-layout");
    arguments << pdf << QStringLiteral("-");
    // Each page ends with a form feed.
    QStringList pages = run(QStringLiteral("pdftotext"), arguments).split(QLatin1Char('\f'));
    // The form feed after the last page leaves one empty piece: two pages split into three. Empty
    // output splits into a single empty piece, so it ends as an empty list.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString pdfText(const QString& pdf)
{
    return pdfPageTexts(pdf).join(QLatin1Char('\n'));
}

QList<PdfWord> pdfWords(const QString& pdf)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression item(QStringLiteral(
        R"re(<page [^>]*>|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<PdfWord> words;
    // A page's tag comes before its words, so the first one moves this to 0.
    int page = -1;
    for (const QRegularExpressionMatch& m : item.globalMatch(html)) {
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        PdfWord word;
        word.text = unescaped(m.captured(5));
        word.box = QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) * MillimetresPerPoint,
                          QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()) * MillimetresPerPoint);
        word.page = std::max(page, 0);
        words.append(word);
    }
    return words;
}

PdfWord pdfWord(const QList<PdfWord>& words, const QString& text)
{
    for (const PdfWord& word : words)
        if (word.text == text)
            return word;
    return {};
}

int pdfPageCount(const QString& pdf)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(pdfInfo(pdf));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QSizeF pdfPageSize(const QString& pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(pdfInfo(pdf));
    if (!m.hasMatch())
        return {};
    // A sheet of 595 x 842 points gives about 209.9 x 297.0 mm.
    return QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) * MillimetresPerPoint;
}

} // namespace plova::test
