#pragma once

#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <array>
#include <memory>

class QFrame;
class QLabel;
class QProgressBar;

namespace plova {

class MainServices;
class clsADRESSE;

// Where the start screen's controls stand, in twips, for a main window of inner size W x H.
struct StartScreenGeometry
{
    QRectF fraKOPF;
    QRectF imgTARVO; // inside fraKOPF
    QRectF lblTITEL;
    QRectF lblUNTERTITEL;
    QRectF imgDIA;
    QRectF lblVERSION;
    QRectF pgbBERECHNEN;
};

// The start screen: the maker's address lines, the product title and version, and the progress bar
// that long operations drive. It lives behind the page windows for the whole run.
class mdiAUTOSTART : public QWidget
{
    Q_OBJECT

public:
    static constexpr double FrameHeight = 1710;
    static constexpr double ProgressHeight = 345;

    explicit mdiAUTOSTART(MainServices& main, QWidget* parent = nullptr);
    ~mdiAUTOSTART() override;

    // Fills the texts and lays the window out once for the main window's inner size in twips.
    void Form_Load(double innerWidthTwips, double innerHeightTwips);

    // Label sizes in twips come from the labels themselves; lineHeight is one line of the window's font.
    static StartScreenGeometry arrange(double W, double H, QSizeF title, QSizeF subtitle, QSizeF version,
                                       double lineHeight);

    QLabel* lblKOPF(int index) const { return m_lblKOPF.at(index); }
    QLabel* lblTITEL() const { return m_lblTITEL; }
    QLabel* lblUNTERTITEL() const { return m_lblUNTERTITEL; }
    QLabel* lblVERSION() const { return m_lblVERSION; }
    QFrame* fraKOPF() const { return m_fraKOPF; }
    QLabel* imgTARVO() const { return m_imgTARVO; }
    QLabel* imgDIA() const { return m_imgDIA; }
    QProgressBar* pgbBERECHNEN() const { return m_pgbBERECHNEN; }

private:
    QSizeF sizeInTwips(QLabel* label) const;

    MainServices& m_main;
    std::unique_ptr<clsADRESSE> m_address;
    QFrame* m_fraKOPF;
    std::array<QLabel*, 4> m_lblKOPF{};
    QLabel* m_imgTARVO;
    QLabel* m_lblTITEL;
    QLabel* m_lblUNTERTITEL;
    QLabel* m_imgDIA;
    QLabel* m_lblVERSION;
    QProgressBar* m_pgbBERECHNEN;
};

} // namespace plova
