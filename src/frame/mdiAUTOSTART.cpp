/*
 * Builds the start screen in two stages. The constructor creates the controls without texts or
 * places, and Form_Load then fills in the address and the language-dependent texts, measures the
 * labels and positions everything. The positions come from arrange, a static calculation in twips
 * that touches no widget, and Form_Load converts its rectangles to pixels. Texts therefore have to
 * be set before measuring, and geometry before the pictures are requested.
 */
#include "mdiAUTOSTART.h"

#include "InstitutePictures.h"
#include "clsADRESSE.h"
#include "platform/Twips.h"

#include "platform/FontMapping.h"
#include "platform/MainServices.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>

namespace plova {

namespace {

// Plain text keeps characters such as < or & in the address data from being read as markup. The
// parent owns the label, so callers hold a bare pointer.
QLabel* makeLabel(QWidget* parent, double points, bool bold)
{
    auto* label = new QLabel(parent);
    label->setFont(FontMapping::widgetFont(QStringLiteral("Arial"), points, bold));
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

} // namespace

// The header frame is created in the initialiser list because the header labels and the logo take
// it as their parent, which makes their coordinates relative to the frame. Qt deletes all the
// controls with their parents.
mdiAUTOSTART::mdiAUTOSTART(MainServices& main, QWidget* parent)
    : QWidget(parent), m_main(main), m_fraKOPF(new QFrame(this))
{
    setObjectName(QStringLiteral("mdiAUTOSTART"));
    m_fraKOPF->setObjectName(QStringLiteral("fraKOPF"));
    m_fraKOPF->setFrameStyle(QFrame::Box | QFrame::Sunken);

    const double kopfPoints[] = {12, 9.75, 9.75, 8.25};
    const bool kopfBold[] = {true, true, true, false};
    for (int i = 0; i < 4; ++i) {
        m_lblKOPF[i] = makeLabel(m_fraKOPF, kopfPoints[i], kopfBold[i]);
        m_lblKOPF[i]->setObjectName(QStringLiteral("lblKOPF%1").arg(i));
    }
    m_imgTARVO = new QLabel(m_fraKOPF);
    m_imgTARVO->setObjectName(QStringLiteral("imgTARVO"));
    m_imgTARVO->setScaledContents(true);

    m_lblTITEL = makeLabel(this, 33, true);
    m_lblTITEL->setObjectName(QStringLiteral("lblTITEL"));
    m_lblUNTERTITEL = makeLabel(this, 33, true);
    m_lblUNTERTITEL->setObjectName(QStringLiteral("lblUNTERTITEL"));
    m_imgDIA = new QLabel(this);
    m_imgDIA->setObjectName(QStringLiteral("imgDIA"));
    m_imgDIA->setScaledContents(true);
    m_lblVERSION = makeLabel(this, 18, false);
    m_lblVERSION->setObjectName(QStringLiteral("lblVERSION"));
    m_pgbBERECHNEN = new QProgressBar(this);
    m_pgbBERECHNEN->setObjectName(QStringLiteral("pgbBERECHNEN"));
    m_pgbBERECHNEN->setRange(0, 100);
    m_pgbBERECHNEN->setValue(0);
    m_pgbBERECHNEN->setTextVisible(false);
    m_pgbBERECHNEN->hide();
}

// Defined here, where clsADRESSE is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete the object.
mdiAUTOSTART::~mdiAUTOSTART() = default;

void mdiAUTOSTART::Form_Load(double innerWidthTwips, double innerHeightTwips)
{
    // Setting the prefix afresh keeps a repeated call from appending the date twice. Language 1
    // gives "Version February 2003"; a language other than 1 or 3 leaves the prefix alone.
    m_lblVERSION->setText(QStringLiteral("Version "));
    m_address = std::make_unique<clsADRESSE>(m_main);
    const clsADRESSE& a = *m_address;
    m_lblKOPF[0]->setText(a.FIRMA1());
    m_lblKOPF[1]->setText(a.PLZ() + QStringLiteral(", ") + a.STR());
    if (m_main.SPRACHE() == 1) {
        m_lblKOPF[2]->setText(QStringLiteral("Head of Found.: ") + a.VORSITZ());
        m_lblKOPF[3]->setText(QStringLiteral("Phone: ") + a.TEL() + QStringLiteral(", ") + QStringLiteral("E-Mail: ") +
                              a.EMAIL() + QStringLiteral(", ") + QStringLiteral("Internet: ") + a.URL());
        m_lblTITEL->setText(QStringLiteral("Sarnel"));
        m_lblUNTERTITEL->setText(QString());
        m_lblVERSION->setText(m_lblVERSION->text() + QStringLiteral("February 2003"));
    } else if (m_main.SPRACHE() == 3) {
        m_lblKOPF[2]->setText(QStringLiteral("Vorsitzender: ") + a.VORSITZ());
        m_lblKOPF[3]->setText(QStringLiteral("Telefon: ") + a.TEL() + QStringLiteral(", ") +
                              QStringLiteral("E-Mail: ") + a.EMAIL() + QStringLiteral(", ") +
                              QStringLiteral("Internet: ") + a.URL());
        m_lblTITEL->setText(QStringLiteral("Sarnel"));
        m_lblUNTERTITEL->setText(QString());
        m_lblVERSION->setText(m_lblVERSION->text() + QStringLiteral("Februar 2003"));
    }

    // Tops in twips inside the header frame, all below its height of 1710. At 96 dpi a pixel is 15
    // twips, so 240 becomes 16 pixels. No layout manages these labels, so each is sized to its new
    // text here.
    const double kopfTops[] = {240, 600, 930, 1380};
    for (int i = 0; i < 4; ++i) {
        m_lblKOPF[i]->adjustSize();
        m_lblKOPF[i]->move(Twips::toPixels(this, 120), Twips::toPixels(this, kopfTops[i]));
    }
    for (QLabel* label : {m_lblTITEL, m_lblUNTERTITEL, m_lblVERSION})
        label->adjustSize();

    const StartScreenGeometry g =
        arrange(innerWidthTwips, innerHeightTwips, sizeInTwips(m_lblTITEL), sizeInTwips(m_lblUNTERTITEL),
                sizeInTwips(m_lblVERSION), Twips::fromPixels(this, fontMetrics().height()));
    m_fraKOPF->setGeometry(Twips::toPixels(this, g.fraKOPF));
    m_imgTARVO->setGeometry(Twips::toPixels(this, g.imgTARVO));
    // The logo is requested at the label's pixel size, so setGeometry has to come first; the
    // diagram below follows the same order.
    m_imgTARVO->setPixmap(QPixmap::fromImage(InstitutePictures::logo(m_imgTARVO->size())));
    m_lblTITEL->move(Twips::toPixels(this, g.lblTITEL.left()), Twips::toPixels(this, g.lblTITEL.top()));
    m_lblUNTERTITEL->move(Twips::toPixels(this, g.lblUNTERTITEL.left()), Twips::toPixels(this, g.lblUNTERTITEL.top()));
    m_imgDIA->setGeometry(Twips::toPixels(this, g.imgDIA));
    m_imgDIA->setPixmap(QPixmap::fromImage(InstitutePictures::diagram(m_imgDIA->size())));
    m_lblVERSION->move(Twips::toPixels(this, g.lblVERSION.left()), Twips::toPixels(this, g.lblVERSION.top()));
    m_pgbBERECHNEN->setGeometry(Twips::toPixels(this, g.pgbBERECHNEN));
    m_pgbBERECHNEN->hide();
}

// Example with W = 15000 and H = 10000: the frame is 14700 wide and starts at 150. The logo starts
// at 14700 - 1500 - 85.5 = 13114.5, counted from the frame's left edge, not the window's.
StartScreenGeometry mdiAUTOSTART::arrange(double W, double H, QSizeF title, QSizeF subtitle, QSizeF version,
                                          double lineHeight)
{
    StartScreenGeometry g;
    const double frameWidth = 0.98 * W;
    g.fraKOPF = QRectF((W - frameWidth) / 2, 0, frameWidth, FrameHeight);

    const double logoHeight = 0.85 * FrameHeight;
    const double logoTop = 0.1 * FrameHeight;
    const double logoWidth = 1500;
    g.imgTARVO = QRectF(frameWidth - logoWidth - logoTop / 2, logoTop, logoWidth, logoHeight);

    // Dividing by 2.75 instead of 2 puts the title above the middle: a title 800 high in H = 10000
    // starts at about 3345.
    const double titleTop = (H - title.height()) / 2.75;
    g.lblTITEL = QRectF(QPointF((W - title.width()) / 2, titleTop), title);
    g.lblUNTERTITEL = QRectF(QPointF((W - subtitle.width()) / 2, titleTop + 1.15 * subtitle.height()), subtitle);

    const QSizeF diagram(3450, 2895);
    // The diagram's bottom edge lies one text line below the top of the version label, since both
    // are measured from H - 1000.
    g.imgDIA = QRectF(QPointF(W - diagram.width() - 1000, H - diagram.height() - 1000 + lineHeight), diagram);

    g.lblVERSION = QRectF(QPointF(200, H - 1000), version);
    // The bar depends on the version label's top, so that is set first. With H = 10000 it starts
    // at 9000 - 1035 = 7965 and ends at 8310, two bar heights above the version.
    g.pgbBERECHNEN = QRectF(200, g.lblVERSION.top() - 3 * ProgressHeight, W / 4, ProgressHeight);
    return g;
}

// Uses the size hint, which follows the current text and font, not the label's present size. The
// height counts even without text, because arrange shifts the subtitle down by 1.15 times its own
// height.
QSizeF mdiAUTOSTART::sizeInTwips(QLabel* label) const
{
    QSize size = label->sizeHint();
    if (label->text().isEmpty())
        size.setHeight(label->fontMetrics().height()); // an empty label keeps the height of one line
    return QSizeF(Twips::fromPixels(this, size.width()), Twips::fromPixels(this, size.height()));
}

} // namespace plova
