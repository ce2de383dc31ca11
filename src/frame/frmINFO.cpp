/*
 * Builds a fixed-size about box and fills it from three sources: the address object, the program
 * environment and the labels of the start screen. The constructor only creates and places the
 * controls, so Form_Load has to run before the dialog is shown, or the text labels stay empty.
 * Form_Load calls fill, turns a VbError into a message box and then sizes the labels to whatever
 * text they received. A failed fill therefore still leaves a usable dialog with the texts set up
 * to that point.
 */
#include "frmINFO.h"

#include "InstitutePictures.h"
#include "clsADRESSE.h"
#include "mdiAUTOSTART.h"
#include "platform/Twips.h"

#include "platform/Environment.h"
#include "platform/ErrorBox.h"
#include "platform/FontMapping.h"
#include "platform/MainServices.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace plova {

namespace {

constexpr int LabelLeft = 1800;
// Top edges in twips, one per label. Both arrays need eight entries because the constructor's
// loops index them from 0 to 7.
constexpr int VarnholtTops[] = {90, 330, 560, 810, 1140, 1320, 1500, 1680};
constexpr int InfoTops[] = {2610, 2850, 3180, 3570, 3840, 4110, 4380, 4710};

} // namespace

frmINFO::frmINFO(MainServices& main, const mdiAUTOSTART* startScreen, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_main(main), m_startScreen(startScreen), m_imgVARNHOLT(new QLabel(this)), m_imgTARVO(new QLabel(this)),
      m_cmdSCHLIESSEN(new QPushButton(QStringLiteral("Schließen"), this))
{
    setObjectName(QStringLiteral("frmINFO"));
    setFont(FontMapping::widgetFont(QStringLiteral("Arial"), 8.25));
    // The designed outer size, less the window frame and the caption.
    setFixedSize(Twips::toPixels(this, 8955 - 90), Twips::toPixels(this, 7290 - 420));

    for (int i = 0; i < 8; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("lblVARNHOLT%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        // The first four address lines are larger and bold; the other four use the small regular
        // font.
        label->setFont(FontMapping::widgetFont(QStringLiteral("Arial"), i < 4 ? 9.75 : 8.25, i < 4));
        label->move(Twips::toPixels(this, LabelLeft), Twips::toPixels(this, VarnholtTops[i]));
        m_lblVARNHOLT[i] = label;
    }
    for (int i = 0; i < 8; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("lblINFO%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        label->setFont(
            FontMapping::widgetFont(QStringLiteral("Arial"), i == 1 || i == 2 ? 12 : 8.25, i == 1 || i == 2));
        label->move(Twips::toPixels(this, LabelLeft), Twips::toPixels(this, InfoTops[i]));
        m_lblINFO[i] = label;
    }

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // The line ends at 90 + 8940 = 9030 twips, beyond the dialog's inner width of 8865, so it is
    // clipped at the right edge and leaves no gap there.
    line->setGeometry(Twips::toPixels(this, 90), Twips::toPixels(this, 1920), Twips::toPixels(this, 9030 - 90), 2);

    m_imgVARNHOLT->setObjectName(QStringLiteral("imgVARNHOLT"));
    m_imgVARNHOLT->setGeometry(Twips::toPixels(this, QRectF(510, 540, 480, 480)));
    m_imgVARNHOLT->setPixmap(QPixmap::fromImage(InstitutePictures::icon(m_imgVARNHOLT->size())));
    m_imgTARVO->setObjectName(QStringLiteral("imgTARVO"));
    // The right edge lies at 7050 + 1950 = 9000 twips, 135 more than the inner width, so about
    // 1815 twips of the width can be seen.
    m_imgTARVO->setGeometry(Twips::toPixels(this, QRectF(7050, 0, 1950, 1890)));
    // The logo reaches past the right edge; it is drawn into the part that shows.
    const QSize shown(qMin(m_imgTARVO->width(), width() - m_imgTARVO->x()), m_imgTARVO->height());
    // The picture can be narrower than its label; aligning it to the top left keeps it inside the
    // visible part.
    m_imgTARVO->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_imgTARVO->setPixmap(QPixmap::fromImage(InstitutePictures::logo(shown)));

    m_cmdSCHLIESSEN->setObjectName(QStringLiteral("cmdSCHLIESSEN"));
    m_cmdSCHLIESSEN->setFont(FontMapping::widgetFont(QStringLiteral("Arial"), 11.25));
    m_cmdSCHLIESSEN->setGeometry(Twips::toPixels(this, QRectF(6330, 6420, 1600, 400)));
    m_cmdSCHLIESSEN->setDefault(true);
    connect(m_cmdSCHLIESSEN, &QPushButton::clicked, this, &frmINFO::cmdSCHLIESSEN_Click);

    if (const QScreen* s = screen()) {
        const QRect available = s->availableGeometry();
        // rect().center() is the distance from the dialog's corner to its middle, so subtracting
        // it centres the dialog in the area left free by taskbars. The window frame is not
        // counted.
        move(available.center() - rect().center());
    }
}

void frmINFO::Form_Load()
{
    try {
        fill();
    } catch (const VbError& error) {
        ErrorBoxStyle style;
        style.title = m_main.environment().programTitle();
        style.buttons = MsgButtons::Ok;
        m_main.dialogs().message(errorBoxText(style, error), style.title, MsgButtons::Ok, MsgIcon::Warning);
    }
    // This also runs after a failure. The labels are in no layout, so without adjustSize they
    // would keep their default size and could cut off their text.
    for (QLabel* label : m_lblVARNHOLT)
        label->adjustSize();
    for (QLabel* label : m_lblINFO)
        label->adjustSize();
}

void frmINFO::fill()
{
    const clsADRESSE address(m_main);
    const Environment& environment = m_main.environment();
    const QString title = environment.programTitle();
    const QString developers = shortenedDevelopers(environment.legalTrademarks());

    m_lblVARNHOLT[0]->setText(address.FIRMA1());
    m_lblVARNHOLT[1]->setText(address.FIRMA2());
    m_lblVARNHOLT[2]->setText(address.PLZ() + QStringLiteral(", ") + address.STR());
    m_lblVARNHOLT[5]->setText(QStringLiteral("Fax: ") + address.FAX());
    m_lblVARNHOLT[6]->setText(QStringLiteral("E-Mail: ") + address.EMAIL());
    m_lblVARNHOLT[7]->setText(QStringLiteral("Internet: ") + address.URL());

    // Language 1 gives English texts and 3 German ones. With another value the title and the
    // labels set in these branches stay unset, and the button keeps the caption from the
    // constructor.
    if (m_main.SPRACHE() == 1) {
        setWindowTitle(QStringLiteral("Info of ") + title);
        m_lblVARNHOLT[3]->setText(QStringLiteral("Head of Found.: ") + address.VORSITZ());
        m_lblVARNHOLT[4]->setText(QStringLiteral("Phone: ") + address.TEL());
        m_lblINFO[0]->setText(QStringLiteral("Brinnow"));
        m_lblINFO[5]->setText(environment.legalCopyright() + QLatin1Char(' ') + address.FIRMA1() +
                              QStringLiteral(". All rights reserved."));
        m_lblINFO[6]->setText(QStringLiteral("Program developed by: ") + developers);
        m_cmdSCHLIESSEN->setText(QStringLiteral("Done"));
    } else if (m_main.SPRACHE() == 3) {
        setWindowTitle(QStringLiteral("Info zu ") + title);
        m_lblVARNHOLT[3]->setText(QStringLiteral("Vorsitzender: ") + address.VORSITZ());
        m_lblVARNHOLT[4]->setText(QStringLiteral("Telefon: ") + address.TEL());
        m_lblINFO[0]->setText(QStringLiteral("Brinnow"));
        m_lblINFO[5]->setText(environment.legalCopyright() + QLatin1Char(' ') + address.FIRMA1() +
                              QStringLiteral(". Alle Rechte vorbehalten."));
        m_lblINFO[6]->setText(QStringLiteral("Programmentwicklung: ") + developers);
    }

    // The test comes after the address and legal texts, so these are already in place when there
    // is no start screen. The error ends fill here and is caught in Form_Load; the title, file
    // name and version labels then stay empty.
    if (!m_startScreen)
        throw VbError(ErrorNumber::ObjectRequired);
    m_lblINFO[1]->setText(m_startScreen->lblTITEL()->text());
    m_lblINFO[2]->setText(m_startScreen->lblUNTERTITEL()->text());
    m_lblINFO[3]->setText(QStringLiteral("(") + title + QStringLiteral(".exe)"));
    m_lblINFO[4]->setText(m_startScreen->lblVERSION()->text());
    m_lblINFO[7]->setText(QString());
}

// Texts of up to 50 characters come back unchanged, and so do longer ones with no comma from the
// 50th character on. With commas at indexes 20 and 55 in an 80-character text, the search starts
// at index 49, finds 55 and keeps the first 56 characters, comma included, followed by " ...".
QString frmINFO::shortenedDevelopers(const QString& developers)
{
    if (developers.size() <= DevelopersCut)
        return developers;
    const qsizetype comma = developers.indexOf(QLatin1Char(','), DevelopersCut - 1);
    if (comma < 0)
        return developers;
    return developers.left(comma + 1) + QStringLiteral(" ...");
}

void frmINFO::cmdSCHLIESSEN_Click()
{
    accept();
}

} // namespace plova
