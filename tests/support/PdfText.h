#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace plova::test {

// What the poppler tools read from a printed PDF file, for the tests of what went on paper.

// pdftotext's text of each page, in page order. Layout keeps the words where they stand on the page
// (columns apart); Plain reads them in reading order.
enum class PdfLayout
{
    Plain,
    Layout
};
QStringList pdfPageTexts(const QString& pdf, PdfLayout layout = PdfLayout::Plain);
// The text of every page together.
QString pdfText(const QString& pdf);

// A word of a page with its box in millimetres from the sheet's top left corner.
struct PdfWord
{
    QString text;
    QRectF box;
    int page = 0; // counted from 0
};
// Every word of every page, in the order pdftotext reads them.
QList<PdfWord> pdfWords(const QString& pdf);
// The first word with this text; an empty word (no text) when there is none.
PdfWord pdfWord(const QList<PdfWord>& words, const QString& text);

// The number of pages, 0 when the file cannot be read; the first page's size in millimetres.
int pdfPageCount(const QString& pdf);
QSizeF pdfPageSize(const QString& pdf);

} // namespace plova::test
