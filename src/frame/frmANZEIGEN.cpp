/*
 * A small modeless dialog that asks for a one-character number, proposes one, and passes the
 * answer to its rules object, which also supplies the texts and the count. showDialog is the way
 * in: it reuses the dialog held in the main services' slot or builds one and stores it there. Each
 * activation puts the window back in its corner and selects the number, and moving the focus away
 * corrects the entry against the count. OK hands the text to the rules before closing; cancel and
 * Escape only close.
 */
#include "frmANZEIGEN.h"

#include "platform/MainServices.h"
#include "platform/Twips.h"

#include "platform/FontMapping.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace plova {

namespace {} // namespace

frmANZEIGEN::frmANZEIGEN(MainServices& main, LoadedWindows& windows, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_rules(main, windows)
{
    setObjectName(QStringLiteral("frmANZEIGEN"));
    // Closing destroys the dialog, so the next showDialog builds a new one with freshly loaded
    // rules, and a reference it returned earlier must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFont(FontMapping::widgetFont(QStringLiteral("Arial"), 11.25));
    setFixedSize(Twips::toPixelsX(this, 3300), Twips::toPixelsY(this, 1875));

    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdOK->setGeometry(Twips::rect(this, 210, 1320, 1400, 400));
    connect(m_cmdOK, &QPushButton::clicked, this, &frmANZEIGEN::cmdOK_Click);

    m_cmdABBRECHEN = new QPushButton(this);
    m_cmdABBRECHEN->setObjectName(QStringLiteral("cmdABBRECHEN"));
    m_cmdABBRECHEN->setGeometry(Twips::rect(this, 1710, 1320, 1400, 400));
    connect(m_cmdABBRECHEN, &QPushButton::clicked, this, &frmANZEIGEN::cmdABBRECHEN_Click);

    m_lblSEITEN[0] = new QLabel(this);
    m_lblSEITEN[0]->setObjectName(QStringLiteral("lblSEITEN0"));
    m_lblSEITEN[0]->move(Twips::toPixelsX(this, 240), Twips::toPixelsY(this, 300));

    m_lblSEITE = new QLabel(this);
    m_lblSEITE->setObjectName(QStringLiteral("lblSEITE"));
    m_lblSEITE->move(Twips::toPixelsX(this, 240), Twips::toPixelsY(this, 660));

    m_txtSEITE = new QLineEdit(this);
    m_txtSEITE->setObjectName(QStringLiteral("txtSEITE"));
    m_txtSEITE->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_txtSEITE->setMaxLength(1);
    m_txtSEITE->setGeometry(Twips::rect(this, 2670, 600, 405, 375));
    m_txtSEITE->installEventFilter(this);

    m_lblSEITEN[1] = new QLabel(this);
    m_lblSEITEN[1]->setObjectName(QStringLiteral("lblSEITEN1"));
    m_lblSEITEN[1]->setFont(FontMapping::widgetFont(QStringLiteral("Arial"), 11.25, true));
    m_lblSEITEN[1]->setGeometry(Twips::rect(this, 2820, 300, 270, 255));

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // The frame is 30 twips high and starts 15 above 1200, which puts its middle, where the line
    // is drawn, at 1200; it runs from 240 to 3060.
    line->setGeometry(Twips::rect(this, 240, 1200 - 15, 3060 - 240, 30));

    setTabOrder(m_cmdOK, m_cmdABBRECHEN);
    setTabOrder(m_cmdABBRECHEN, m_txtSEITE);

    // Loaded before the lines below take the captions, the proposed number and the count from the
    // rules.
    m_rules.load();

    setWindowTitle(m_rules.caption());
    m_lblSEITEN[0]->setText(m_rules.availableLabel());
    m_lblSEITEN[0]->adjustSize();
    m_lblSEITE->setText(m_rules.showLabel());
    m_lblSEITE->adjustSize();
    m_cmdABBRECHEN->setText(m_rules.cancelCaption());
    m_txtSEITE->setText(m_rules.proposedNumber());
    m_lblSEITEN[1]->setText(m_rules.countText());
}

frmANZEIGEN::~frmANZEIGEN() = default;

// Null when the slot is empty or holds an object of another class.
frmANZEIGEN* frmANZEIGEN::loaded(MainServices& main)
{
    return qobject_cast<frmANZEIGEN*>(main.dialogSlot(QStringLiteral("frmANZEIGEN")).data());
}

// With a dialog already loaded, windows and owner go unused: it keeps those it was built with.
frmANZEIGEN& frmANZEIGEN::showDialog(MainServices& main, LoadedWindows& windows, QWidget* owner)
{
    frmANZEIGEN* loadedDialog = loaded(main);
    if (!loadedDialog) {
        loadedDialog = new frmANZEIGEN(main, windows, owner);
        main.dialogSlot(QStringLiteral("frmANZEIGEN")) = loadedDialog;
    }
    frmANZEIGEN& dialog = *loadedDialog;
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    return dialog;
}

void frmANZEIGEN::Form_Activate()
{
    place();
    m_txtSEITE->setFocus(Qt::OtherFocusReason);
    // The box holds one character at most, so this selects all of it and a typed digit replaces
    // it; unselected, a full box would refuse the digit.
    m_txtSEITE->setSelection(0, 1);
}

void frmANZEIGEN::place()
{
    const QRect screenArea = screen() ? screen()->geometry() : QRect();
    const int w = frameGeometry().width();
    const int h = frameGeometry().height();
    // Leaves half a window width free at the right and one height below: a 200 by 150 frame on a
    // 1920 by 1080 screen goes to 1620, 780. Adding the screen's own origin keeps it on that
    // screen.
    move(screenArea.left() + screenArea.width() - int(1.5 * w), screenArea.top() + screenArea.height() - 2 * h);
}

void frmANZEIGEN::txtSEITE_LostFocus()
{
    m_txtSEITE->setText(AnzeigenRules::correctedNumber(m_txtSEITE->text(), m_rules.count()));
}

void frmANZEIGEN::cmdOK_Click()
{
    // Enter in the box triggers OK without moving the focus, so the text can arrive here as typed,
    // not yet corrected by txtSEITE_LostFocus.
    m_rules.ok(m_txtSEITE->text());
    close();
}

void frmANZEIGEN::cmdABBRECHEN_Click()
{
    close();
}

bool frmANZEIGEN::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(event);
}

bool frmANZEIGEN::eventFilter(QObject* watched, QEvent* event)
{
    // Only a move of the focus inside the program counts as leaving the box, not switching to
    // another window.
    if (watched == m_txtSEITE && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            txtSEITE_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

void frmANZEIGEN::keyPressEvent(QKeyEvent* event)
{
    // Escape is the cancel button's key.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_cmdABBRECHEN->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace plova
