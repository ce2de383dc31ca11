#pragma once

#include "pages/ReportPage.h"
#include "pages/SampleData.h"
#include "pages/SinglePageDescriptor.h"

#include <QWidget>

#include <functional>
#include <memory>

class QScrollBar;

namespace plova {

class MainServices;
class PagePicture;
class ProgressIndicator;
class GuardedSteps;
class clsDATEN;
class clsGRAFIK;
class clsKOPFFUSS;

// A single-sample report page: the input page mdiESEITE1 (the tests planned for the active sample) or the
// result page mdiSEITE1 (the tests carried out and their results). One window class for both; the
// descriptor holds what differs.
//
// The window draws in millimetres on three picture boxes: the title strip picBILD13 (15/30 mm, 54 x 6 mm),
// the label column picBILD11 (15/36 mm, 54 x 124 mm) and the value column picBILD12 (69/36 mm, 37 x 124 mm)
// with the scroll bar vscBILD11 that moves both columns through their 240-mm table. Header and footer go on
// the window's own surface.
//
// Making the window does nothing that can fail; Form_Load reads the sample and draws, and reports a failure
// to its caller.
class SingleSamplePage : public QWidget, public ReportPage
{
    Q_OBJECT

public:
    SingleSamplePage(MainServices& main, const SinglePageDescriptor& page, QWidget* parent = nullptr);
    ~SingleSamplePage() override;

    const SinglePageDescriptor& descriptor() const { return m_page; }

    // Places the pictures, takes the start screen's progress bar, makes the data objects, reads the
    // sample, draws header, footer and the three pictures, and moves the progress bar to 50, 70, 90 (100 on
    // the result page). A failure that ends the load throws VbError to the caller (the building command);
    // the window is then to be thrown away.
    void Form_Load();
    bool isLoaded() const { return m_loaded; }

    // --- picture routines (OBJ: see PictureOutput; XDL, YDO in mm)
    void BILD11(qint16 OBJ, float XDL, float YDO);
    void BILD12(qint16 OBJ, float XDL, float YDO);
    void BILD13(qint16 OBJ, float XDL, float YDO);

    // --- ReportPage
    QList<int> pictureNumbers() const override { return {11, 12, 13}; }
    void BILD(int picture, qint16 OBJ, float XDL, float YDO) override;
    void KOPFFUSSAUSGABE(qint16 OBJ) override;

    // --- PageWindow
    QString windowName() const override { return m_page.name; }
    QWidget* pageWidget() override { return this; }
    void setMaximized() override;
    void showPage() override;
    void hidePage() override;
    bool HBOKF() const override { return m_HBOKF; }
    bool HBOKFS() const override { return m_HBOKFS; }
    qint32 FARBEMDI() const override;
    qint32 FARBEPIC() const override;
    void KONTEXT(bool HBOKF, bool HBOKFS, qint32 FARBEMDI, qint32 FARBEPIC) override;

    // The scroll bar moved: both columns are drawn again at the new position, the title strip is not.
    void vscBILD11_Change();
    // A click on the window outside the pictures opens the page context dialog.
    void Form_Click();
    // A key pressed while the page is active, seen before the page's controls: KeyCode and the modifier
    // bits Shift as pages/PageKeys.h has them.
    void Form_KeyDown(int KeyCode, int Shift);
    // The page became the main window's active child: the panel without action (14) is hidden.
    void Form_Activate();
    // A mouse button pressed on the value column at X, Y (mm of the picture). On the result page it sets
    // or clears the carried-out flag of the test under the pointer and marks the project changed.
    void picBILD12_MouseDown(Qt::MouseButton Button, int Shift, float X, float Y);
    // The page's header and footer component from the last output; nullptr before the first.
    clsKOPFFUSS* header() const { return m_KOPFFUSS.get(); }

    // --- parts of the window for the commands, printing and tests
    MainServices& main() const { return m_main; }
    PagePicture* picBILD11() const { return m_picBILD11; }
    PagePicture* picBILD12() const { return m_picBILD12; }
    PagePicture* picBILD13() const { return m_picBILD13; }
    PagePicture* picture(int number) const;
    // Where a picture stands in the window, in twips, as the load places it (11, 12 or 13).
    static QRectF pictureRectTwips(int number);
    // The window's own surface (header and footer).
    PagePicture* surface() const { return m_surface; }
    QScrollBar* vscBILD11() const { return m_vscBILD11; }
    // The diagram kept from a picture's last screen or printer pass; nullptr before the first.
    clsGRAFIK* diagram(int picture) const;
    // The data object of a table ("E1" ... "E5", "G0"); nullptr for a table the page has none for.
    clsDATEN* table(const QString& name) const;
    const SampleData& sample() const { return m_sample; }
    // The start screen's progress bar while the page is loaded.
    ProgressIndicator* progressBar() const { return m_pgbBERECHNEN; }

protected:
    MainServices& services() const override { return m_main; }
    QString printErrorTitle() const override { return m_page.printErrorTitle; }
    QList<PrintedPicture> printedPictures() const override { return m_page.printedPictures; }
    bool isDrawing() const override { return m_drawing; }

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Steps 1 and 2 of every pass: a screen pass clears the picture, a screen or printer pass makes the
    // picture's new diagram, any other OBJ draws with the kept one. nullptr when the pass is to end.
    clsGRAFIK* startPass(GuardedSteps& steps, int picture, qint16 OBJ);
    // The diagram on the printer at the picture's place, shifted by XDL and YDO, the picture's size.
    // Throws VbError when the page has no printer.
    void putOnPrinter(clsGRAFIK& diagram, int picture, float XDL, float YDO);
    // One drawing pass of a column (11 label column, 12 value column); content draws the column's rows.
    void columnPass(int picture, qint16 OBJ, float XDL, float YDO);
    // The coordinate frame of a column as its G0 row, written in one transaction.
    void writeColumnFrame(int picture, float width);
    // Runs a drawing pass of a picture. A pass asked for while another runs (a scroll or a context change
    // let through by the G0 writes) is not nested in it: it runs on screen once the running one has ended.
    void runPass(int picture, const std::function<void()>& pass);

    MainServices& m_main;
    const SinglePageDescriptor& m_page;

    PagePicture* m_surface = nullptr;
    PagePicture* m_picBILD13 = nullptr;
    PagePicture* m_picBILD12 = nullptr;
    PagePicture* m_picBILD11 = nullptr;
    QScrollBar* m_vscBILD11 = nullptr;

    bool m_HBOKF = true;
    bool m_HBOKFS = true;
    ProgressIndicator* m_pgbBERECHNEN = nullptr;
    bool m_loaded = false;

    std::unique_ptr<clsDATEN> m_E1;
    std::unique_ptr<clsDATEN> m_E2;
    std::unique_ptr<clsDATEN> m_E3;
    std::unique_ptr<clsDATEN> m_E4;
    std::unique_ptr<clsDATEN> m_E5;
    std::unique_ptr<clsDATEN> m_G0;

    std::unique_ptr<clsGRAFIK> m_GRAFIK11;
    std::unique_ptr<clsGRAFIK> m_GRAFIK12;
    std::unique_ptr<clsGRAFIK> m_GRAFIK13;

    SampleData m_sample;

    bool m_drawing = false;
    QList<int> m_pendingPictures;

    // Header and footer, keys, activation and the carried-out flags (SingleSamplePage_output.cpp and
    // SingleSamplePage_input.cpp).
    std::unique_ptr<clsKOPFFUSS> m_KOPFFUSS;
    bool m_watchesActivation = false;
    // The main window's client area in twips, the extent of the header and footer on screen.
    QSize clientAreaPixels() const;
    QSizeF clientAreaTwips() const;
    void coverClientArea();
    void switchToOtherPage();
};

} // namespace plova
