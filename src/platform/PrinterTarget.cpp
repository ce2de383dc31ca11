#include "PrinterTarget.h"

#include "FileSystem.h"
#include "PrimitivePainter.h"
#include "VbError.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>

namespace plova {

namespace {

constexpr int PaperA4 = 9;
constexpr int OrientationPortrait = 1;
constexpr int OrientationLandscape = 2;

std::function<void(const QString&)>& lastPhaseStep()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

QString withCause(int number, const QString& what, const QString& cause)
{
    QString text = VbError::standardDescription(number) + QStringLiteral(": ") + what;
    if (!cause.isEmpty())
        text += QStringLiteral(" (") + cause + QLatin1Char(')');
    return text;
}

} // namespace

PrinterTarget::PrinterTarget(int resolution) : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setUpPage(resolution);
}

PrinterTarget::PrinterTarget(const QString& pdfFile, int resolution)
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setOutputFileName(pdfFile);
    setUpPage(resolution);
}

PrinterTarget::~PrinterTarget()
{
    // A job left open is finished as the printer would finish it; there is nobody left to tell of a failure.
    // A run that was not ended was given up: its pages are not written.
    if (m_inRun)
        return;
    try {
        if (isPrinting())
            endDoc();
    } catch (const VbError&) {
    }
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

bool PrinterTarget::printsToFile() const
{
    return m_printer->outputFormat() == QPrinter::PdfFormat;
}

QString PrinterTarget::fileName() const
{
    return m_printer->outputFileName();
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
    // The whole sheet, whatever margins the print dialog was left with: positions are from the paper's edge.
    m_printer->setFullPage(true);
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

void PrinterTarget::beginDoc()
{
    if (isPrinting())
        return;
    if (printsToFile()) {
        if (fileName().isEmpty())
            throw VbError(ErrorNumber::PrinterError,
                          withCause(ErrorNumber::PrinterError, QStringLiteral("PDF"), QString()));
        m_current = Page{m_printer->pageLayout(), {}};
        m_jobOpen = true;
        return;
    }
    if (!m_painter.begin(m_printer.get())) {
        const QString name = m_printer->printerName();
        throw VbError(ErrorNumber::PrinterError,
                      withCause(ErrorNumber::PrinterError, name.isEmpty() ? QStringLiteral("-") : name, QString()));
    }
}

void PrinterTarget::endDoc()
{
    if (printsToFile()) {
        if (!m_jobOpen)
            return;
        m_jobOpen = false;
        m_pages.push_back(std::move(m_current));
        m_current = {};
        if (m_inRun)
            return;
        try {
            writeFile();
        } catch (...) {
            // The page that could not be written is not part of the document.
            m_pages.pop_back();
            throw;
        }
        return;
    }
    if (m_painter.isActive() && !m_painter.end())
        throw VbError(ErrorNumber::PrinterError,
                      withCause(ErrorNumber::PrinterError, m_printer->printerName(), QString()));
}

void PrinterTarget::killDoc()
{
    if (m_jobOpen) {
        // The pages ended before stay in the file; only this job's page is dropped.
        m_jobOpen = false;
        m_current = {};
        return;
    }
    if (!m_painter.isActive())
        return;
    m_printer->abort();
    m_painter.end();
}

void PrinterTarget::beginRun()
{
    if (!printsToFile() || m_inRun)
        return;
    m_inRun = true;
    m_runStart = m_pages.size();
}

bool PrinterTarget::endRun(const std::function<bool()>& keepGoing)
{
    if (!m_inRun)
        return true;
    m_inRun = false;
    // A page still open belongs to the run: it is finished with it, as endDoc would.
    if (m_jobOpen) {
        m_jobOpen = false;
        m_pages.push_back(std::move(m_current));
        m_current = {};
    }
    if (m_pages.size() == m_runStart)
        return true;
    bool written = false;
    try {
        written = writeFile(keepGoing);
    } catch (...) {
        m_pages.erase(m_pages.begin() + std::ptrdiff_t(m_runStart), m_pages.end());
        throw;
    }
    // Stopped, the run's pages are not part of the document either: the file holds what it held.
    if (!written)
        m_pages.erase(m_pages.begin() + std::ptrdiff_t(m_runStart), m_pages.end());
    return written;
}

void PrinterTarget::setLastPhaseStep(std::function<void(const QString& step)> hook)
{
    lastPhaseStep() = std::move(hook);
}

bool PrinterTarget::writeFile(const std::function<bool()>& keepGoing) const
{
    // Asked every few hundredths of a second: a print of thousands of pages takes seconds to make and
    // write, and the end of the session must get through meanwhile.
    QElapsedTimer sinceAsked;
    sinceAsked.start();
    const auto goOn = [&] {
        if (!keepGoing || sinceAsked.elapsed() < 20)
            return true;
        sinceAsked.restart();
        return keepGoing();
    };
    if (lastPhaseStep())
        lastPhaseStep()(QStringLiteral("document"));
    if (keepGoing && !keepGoing())
        return false;
    // The document is made in memory and written whole: a failure leaves the file as it was, or none,
    // but never a part of a document, and says why in the program's language.
    QByteArray document;
    {
        QBuffer file(&document);
        file.open(QIODevice::WriteOnly);
        QPdfWriter writer(&file);
        writer.setResolution(m_printer->resolution());
        writer.setCreator(m_printer->creator());
        writer.setTitle(m_printer->docName());
        QPainter painter;
        bool first = true;
        for (const Page& page : m_pages) {
            // Stopped, the document in memory is thrown away unfinished.
            if (!goOn())
                return false;
            const QPageLayout layout(page.layout.pageSize(), page.layout.orientation(), QMarginsF(0, 0, 0, 0));
            writer.setPageLayout(layout);
            if (first) {
                if (!painter.begin(&writer))
                    throw VbError(ErrorNumber::PathFileAccessError,
                                  withCause(ErrorNumber::PathFileAccessError, fileName(), QString()));
                first = false;
            } else {
                writer.newPage();
            }
            const QRect device(QPoint(0, 0), layout.fullRectPixels(m_printer->resolution()).size());
            for (const DrawPrimitive& primitive : page.primitives)
                PrimitivePainter::paint(painter, primitive, device);
        }
        if (painter.isActive())
            painter.end();
    }
    if (lastPhaseStep())
        lastPhaseStep()(QStringLiteral("file"));
    return FileSystem::writeWhole(fileName(), document, keepGoing);
}

void PrinterTarget::render(const DrawPrimitive& primitive)
{
    if (!isPrinting())
        beginDoc();
    if (m_jobOpen) {
        m_current.primitives.push_back(primitive);
        return;
    }
    PrimitivePainter::paint(m_painter, primitive, QRect(QPoint(0, 0), pixelSize()));
}

} // namespace plova
