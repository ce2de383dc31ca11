#include "PrinterTarget.h"

#include "PrimitivePainter.h"
#include "VbError.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

namespace plova {

namespace {

constexpr int PaperA4 = 9;
constexpr int OrientationPortrait = 1;
constexpr int OrientationLandscape = 2;

} // namespace

PrinterTarget::PrinterTarget(int resolution) : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setUpPage(resolution);
}

PrinterTarget::PrinterTarget(const QString& pdfFile, int resolution)
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)), m_pdfFile(pdfFile)
{
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setOutputFileName(pdfFile);
    setUpPage(resolution);
}

PrinterTarget::~PrinterTarget()
{
    if (m_painter.isActive())
        m_painter.end();
}

void PrinterTarget::setUpPage(int resolution)
{
    m_printer->setResolution(resolution);
    setA4Portrait();
}

void PrinterTarget::setA4Portrait()
{
    m_printer->setFullPage(true);
    m_printer->setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    setScaleMode(ScaleMode::Millimetres);
}

double PrinterTarget::widthTwips() const
{
    return m_printer->pageLayout().fullRect(QPageLayout::Millimeter).width() * TwipsPerMillimetre;
}

double PrinterTarget::heightTwips() const
{
    return m_printer->pageLayout().fullRect(QPageLayout::Millimeter).height() * TwipsPerMillimetre;
}

QSize PrinterTarget::pixelSize() const
{
    return m_printer->pageLayout().fullRectPixels(m_printer->resolution()).size();
}

double PrinterTarget::pixelsPerInchX() const
{
    return m_printer->resolution();
}

double PrinterTarget::pixelsPerInchY() const
{
    return m_printer->resolution();
}

void PrinterTarget::setPaperSize(int code)
{
    if (!m_printer->isValid())
        throw VbError(ErrorNumber::PrinterError);
    if (code != PaperA4 || !m_printer->setPageSize(QPageSize(QPageSize::A4)))
        throw VbError(ErrorNumber::InvalidPropertyValue);
}

void PrinterTarget::setOrientation(int code)
{
    if (!m_printer->isValid())
        throw VbError(ErrorNumber::PrinterError);
    if (code != OrientationPortrait && code != OrientationLandscape)
        throw VbError(ErrorNumber::InvalidPropertyValue);
    if (!m_printer->setPageOrientation(code == OrientationPortrait ? QPageLayout::Portrait : QPageLayout::Landscape))
        throw VbError(ErrorNumber::InvalidPropertyValue);
}

void PrinterTarget::endDoc()
{
    if (m_painter.isActive())
        m_painter.end();
}

void PrinterTarget::killDoc()
{
    if (!m_painter.isActive())
        return;
    if (!m_pdfFile.isEmpty()) {
        m_painter.end();
        QFile::remove(m_pdfFile);
        return;
    }
    m_printer->abort();
    m_painter.end();
}

void PrinterTarget::render(const DrawPrimitive& primitive)
{
    if (!m_painter.isActive() && !m_painter.begin(m_printer.get()))
        return;
    PrimitivePainter::paint(m_painter, primitive, QRect(QPoint(0, 0), pixelSize()));
}

} // namespace plova
