#pragma once

#include "DrawTarget.h"

#include <QPageLayout>
#include <QPainter>

#include <functional>
#include <memory>
#include <vector>

class QPrinter;

namespace plova {

// The printer: an A4 portrait page in millimetres. A print job starts with beginDoc or the first thing
// drawn and ends with endDoc (sent to the printer or written to the PDF file) or killDoc (thrown away).
//
// On a printer every job is a job of its own. Printed into a PDF file (the file given here, or "print to
// file" chosen in the print dialog), the jobs of one target are the pages of one document: each endDoc
// writes the file anew with every page ended so far, in their order, so printing several pages one after
// the other keeps them all. Within a run (beginRun to endRun) the pages are only collected and the file
// is written once, at its end. The file is replaced only once it is written completely.
class PrinterTarget : public DrawTarget
{
public:
    // The system's default printer.
    explicit PrinterTarget(int resolution = 600);
    // A PDF file stands in for the printer.
    explicit PrinterTarget(const QString& pdfFile, int resolution = 600);
    ~PrinterTarget() override;

    TargetKind kind() const override { return TargetKind::Printer; }
    double widthTwips() const override;
    double heightTwips() const override;
    QSize pixelSize() const override;
    double pixelsPerInchX() const override;
    double pixelsPerInchY() const override;
    // A4 (9) and portrait (1) or landscape (2); anything else, or a printer that cannot be used, is refused.
    void setPaperSize(int code) override;
    void setOrientation(int code) override;

    // A4 portrait, the whole sheet in millimetres; for a job that is not open yet.
    void setA4Portrait();
    // Opens the job. A printer that cannot take it throws VbError with the cause.
    void beginDoc();
    // Ends the job: the page goes to the printer, or the file is written with all pages so far. A job that
    // cannot be finished (full disk, a file that cannot be written or is write-protected) throws VbError
    // with the cause in the program's language and leaves no file of its own behind.
    void endDoc();
    void killDoc();
    // A print of several pages: into a file, the pages ended from beginRun on are kept and endRun writes
    // the file once with them all, so that a failure is said once and leaves the file as it was, or none.
    // endRun throws as endDoc does, and the run's pages are then not part of the document. A run that is
    // not ended (an exception, the end of the session) writes nothing. On a printer both do nothing.
    // keepGoing is asked now and then while the document is made and between the chunks of its file:
    // false (the session ends) stops it with the file as it was (or none), and endRun answers false.
    void beginRun();
    bool endRun(const std::function<bool()>& keepGoing = {});
    // For the tests of an end in the last phase of a print into a file: runs with "document" as the
    // document of the file begins to be made and with "file" as its file begins to be written. Empty:
    // nothing runs.
    static void setLastPhaseStep(std::function<void(const QString& step)> hook);
    // Whether a job is open (something was drawn since the last endDoc or killDoc).
    bool isPrinting() const { return m_painter.isActive() || m_jobOpen; }
    // Pages written into the PDF file so far.
    int pagesWritten() const { return int(m_inRun ? m_runStart : m_pages.size()); }
    QPrinter& printer() { return *m_printer; }

protected:
    void render(const DrawPrimitive& primitive) override;

private:
    struct Page
    {
        QPageLayout layout;
        std::vector<DrawPrimitive> primitives;
    };

    void setUpPage(int resolution);
    bool printsToFile() const;
    QString fileName() const;
    bool writeFile(const std::function<bool()>& keepGoing = {}) const;

    std::unique_ptr<QPrinter> m_printer;
    QPainter m_painter;
    // Into a file: the open job's page, and the pages ended before it; in a run, the pages before
    // m_runStart are in the file, the others wait for endRun.
    bool m_jobOpen = false;
    bool m_inRun = false;
    std::size_t m_runStart = 0;
    Page m_current;
    std::vector<Page> m_pages;
};

} // namespace plova
