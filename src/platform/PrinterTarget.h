#pragma once

#include "DrawTarget.h"

#include <QPainter>

#include <memory>

class QPrinter;

namespace plova {

// The printer: an A4 portrait page in millimetres. A print job starts with the first thing drawn and ends
// with endDoc (sent to the printer or written to the PDF file) or killDoc (thrown away).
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
    void endDoc();
    void killDoc();
    // Whether a job is open (something was drawn since the last endDoc or killDoc).
    bool isPrinting() const { return m_painter.isActive(); }
    QPrinter& printer() { return *m_printer; }

protected:
    void render(const DrawPrimitive& primitive) override;

private:
    void setUpPage(int resolution);

    std::unique_ptr<QPrinter> m_printer;
    QPainter m_painter;
    QString m_pdfFile;
};

} // namespace plova
