#pragma once

#include "comparison/ComparisonPage.h"
#include "comparison/ComparisonSurfaces.h"
#include "pages/ReportPage.h"

#include <QWidget>

#include <functional>
#include <memory>

class QScrollBar;

namespace plova {

class MainServices;
class PictureBoxTarget;

// Where the comparison pages find each other: page 1 loads page 2 at the end of its load, and the page
// keys show the other page, loading it first when it was closed.
class ComparisonPageHost
{
public:
    virtual ~ComparisonPageHost() = default;
    // The page of that window name, loaded (its load handler run) when it is not loaded yet.
    virtual PageWindow* loadPage(const QString& windowName) = 0;
    // A comparison page became the active window (the main window hides command panel 14).
    virtual void pageActivated() = 0;
};

// A comparison page window: mdiMSEITE1 (planned tests) or mdiMSEITE2 (tests carried out), one class
// with the page's kind. Its own surface carries header and footer; title strip, label column and
// matrix are picture boxes, the two scroll bars lie inside the matrix picture.
class mdiMSEITE : public QWidget, public ReportPage, public ComparisonSurfaces
{
    Q_OBJECT

public:
    mdiMSEITE(MainServices& main, const ComparisonPageKind& kind, ComparisonPageHost* host, QWidget* parent = nullptr);
    ~mdiMSEITE() override;

    // Lays the pictures out and runs the page's load (ComparisonPage::Form_Load), then, on page 1,
    // loads page 2 without showing it.
    void Form_Load();

    ComparisonPage& page() { return m_page; }
    const ComparisonPageKind& kind() const { return m_page.kind(); }

    // --- PageWindow / ReportPage
    QString windowName() const override { return m_page.kind().windowName; }
    QWidget* pageWidget() override { return this; }
    void setMaximized() override;
    void showPage() override;
    void hidePage() override;
    bool HBOKF() const override { return m_page.HBOKF(); }
    bool HBOKFS() const override { return m_page.HBOKFS(); }
    qint32 FARBEMDI() const override;
    qint32 FARBEPIC() const override;
    void KONTEXT(bool HBOKF, bool HBOKFS, qint32 FARBEMDI, qint32 FARBEPIC) override;
    QList<int> pictureNumbers() const override;
    void BILD(int picture, qint16 OBJ, float XDL, float YDO) override;
    void KOPFFUSSAUSGABE(qint16 OBJ) override;

    // --- ComparisonSurfaces
    DrawTarget& windowSurface() override;
    QSizeF headerExtent() const override;
    DrawTarget& picture(ComparisonPicture picture) override;
    QRectF pictureTwips(ComparisonPicture picture) const override;
    void setPictureWidthTwips(ComparisonPicture picture, double width) override;
    QScrollBar* verticalBar() override { return m_vsc; }
    QScrollBar* horizontalBar() override { return m_hsc; }

    // The pictures by control: picBILD130, picBILD110, picBILD120 (page 2: 230, 210, 220).
    PictureBoxTarget* pictureBox(ComparisonPicture picture) const;

    // The window was closed (unloaded); it is deleted once the event loop comes round.
    bool isUnloaded() const { return m_unloaded; }

    // Events of the window.
    void Form_KeyDown(int KeyCode, int Shift);
    void Form_Click();
    void Form_Activate();
    void vscChange();
    void hscChange();

protected:
    MainServices& services() const override { return m_main; }
    QString printErrorTitle() const override { return m_page.kind().printErrorTitle; }
    QList<PrintedPicture> printedPictures() const override { return m_page.kind().printedPictures; }
    bool isDrawing() const override { return m_drawing; }

    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placePicture(ComparisonPicture picture, const QRectF& twips);
    // A bar moved by the user: the pictures it scrolls drawn anew under the hourglass.
    void redrawScrolled(const std::function<void()>& redraw);
    // Shows the other comparison page maximised in place of this one.
    void switchToOtherPage();

    MainServices& m_main;
    ComparisonPageHost* m_host;
    ComparisonPage m_page;
    PictureBoxTarget* m_surface;
    PictureBoxTarget* m_title;
    PictureBoxTarget* m_label;
    PictureBoxTarget* m_matrix;
    QScrollBar* m_vsc;
    QScrollBar* m_hsc;
    // The pictures' places as laid out, twips: the paper takes them unrounded by the screen's pixels.
    QRectF m_places[3];
    // Bars moved by the drawing itself (shown, hidden, reset) do not redraw again.
    bool m_drawing = false;
    bool m_unloaded = false;
};

} // namespace plova
