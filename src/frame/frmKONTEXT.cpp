/*
 * Edits a page's settings in a non-modal tool window whose values live in KontextRules; the check
 * boxes only mirror them. showFor is the way in: it finds or creates the single dialog, fills the
 * rules from the page, shows the window and resets the boxes. User changes go straight to the
 * rules, and OK has the rules apply them before the dialog closes. Activation normally resets the
 * boxes, so two flags track whether the focus was lost to a box the dialog opened itself.
 */
#include "frmKONTEXT.h"

#include "platform/Twips.h"

#include "platform/DialogService.h"
#include "platform/ErrorBox.h"
#include "platform/FontMapping.h"
#include "platform/MainServices.h"
#include "platform/WaitPointer.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace plova {

namespace {} // namespace

frmKONTEXT::frmKONTEXT(MainServices& main, QWidget* owner) : QDialog(owner, Qt::Tool), m_main(main), m_rules(main)
{
    setObjectName(QStringLiteral("frmKONTEXT"));
    // close() deletes the dialog, so a pointer or reference from load, loaded or showFor must not
    // be used after OK, Cancel or the close box.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFont(FontMapping::widgetFont(QStringLiteral("Arial"), 9));
    setFixedSize(Twips::toPixelsX(this, 3885), Twips::toPixelsY(this, 3780));

    m_fraSKALEN = new QGroupBox(this);
    m_fraSKALEN->setObjectName(QStringLiteral("fraSKALEN"));
    m_fraSKALEN->setFont(FontMapping::widgetFont(QStringLiteral("Arial"), 9.75, true));
    m_fraSKALEN->setGeometry(Twips::rect(this, 120, 75, 3675, 2955));

    const QFont controlFont = FontMapping::widgetFont(QStringLiteral("Arial"), 9);
    for (int i = 0; i < 2; ++i) {
        m_cmdFARBEN[i] = new QPushButton(m_fraSKALEN);
        m_cmdFARBEN[i]->setObjectName(QStringLiteral("cmdFARBEN%1").arg(i));
        m_cmdFARBEN[i]->setFont(controlFont);
        m_cmdFARBEN[i]->setGeometry(Twips::rect(this, 360, i == 0 ? 480 : 1080, 2295, 375));
        connect(m_cmdFARBEN[i], &QPushButton::clicked, this, [this, i] { cmdFARBEN_Click(i); });
    }

    m_chkBOKF = new QCheckBox(m_fraSKALEN);
    m_chkBOKF->setObjectName(QStringLiteral("chkBOKF"));
    m_chkBOKF->setFont(controlFont);
    m_chkBOKF->setGeometry(Twips::rect(this, 240, 1680, 2415, 375));
    m_chkBOKFS = new QCheckBox(m_fraSKALEN);
    m_chkBOKFS->setObjectName(QStringLiteral("chkBOKFS"));
    m_chkBOKFS->setFont(controlFont);
    m_chkBOKFS->setGeometry(Twips::rect(this, 240, 2280, 3135, 375));

    // toggled also fires when showRules sets the box, and m_syncing filters that out. After a real
    // click showRules runs because the page-number box takes its tick and its enabled state from
    // the rules as well.
    connect(m_chkBOKF, &QCheckBox::toggled, this, [this](bool ticked) {
        if (m_syncing)
            return;
        m_rules.setBOKF(ticked);
        showRules();
    });
    connect(m_chkBOKFS, &QCheckBox::toggled, this, [this](bool ticked) {
        if (!m_syncing)
            m_rules.setBOKFS(ticked);
    });

    m_fraSCHALTFLAECHEN = new QFrame(this);
    m_fraSCHALTFLAECHEN->setObjectName(QStringLiteral("fraSCHALTFLAECHEN"));
    m_fraSCHALTFLAECHEN->setFrameShape(QFrame::NoFrame);
    m_fraSCHALTFLAECHEN->setGeometry(Twips::rect(this, 120, 3150, 3645, 495));

    m_cmdOK = new QPushButton(QStringLiteral("OK"), m_fraSCHALTFLAECHEN);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdOK->setGeometry(Twips::rect(this, 90, 30, 1600, 400));
    connect(m_cmdOK, &QPushButton::clicked, this, &frmKONTEXT::cmdOK_Click);

    m_cmdABBRECHEN = new QPushButton(m_fraSCHALTFLAECHEN);
    m_cmdABBRECHEN->setObjectName(QStringLiteral("cmdABBRECHEN"));
    m_cmdABBRECHEN->setGeometry(Twips::rect(this, 1920, 30, 1600, 400));
    connect(m_cmdABBRECHEN, &QPushButton::clicked, this, &frmKONTEXT::cmdABBRECHEN_Click);

    setTabOrder(m_cmdOK, m_cmdABBRECHEN);
    setTabOrder(m_cmdABBRECHEN, m_chkBOKF);
    setTabOrder(m_chkBOKF, m_chkBOKFS);
    setTabOrder(m_chkBOKFS, m_cmdFARBEN[0]);
    setTabOrder(m_cmdFARBEN[0], m_cmdFARBEN[1]);

    // Design texts in German; the rules give the English ones when the main window speaks English.
    setWindowTitle(m_rules.caption());
    m_fraSKALEN->setTitle(m_rules.frameCaption());
    m_cmdFARBEN[0]->setText(m_rules.pageColorCaption());
    m_cmdFARBEN[1]->setText(m_rules.pictureColorCaption());
    m_chkBOKF->setText(m_rules.headerFooterCaption());
    m_chkBOKFS->setText(m_rules.pageNumberCaption());
    m_cmdABBRECHEN->setText(m_rules.cancelCaption());

    showRules();
}

frmKONTEXT::~frmKONTEXT() = default;

// The cast gives nullptr both for an empty slot and for an object of another type.
frmKONTEXT* frmKONTEXT::loaded(MainServices& main)
{
    return qobject_cast<frmKONTEXT*>(main.dialogSlot(QStringLiteral("frmKONTEXT")).data());
}

// When a dialog is already loaded, owner is ignored and the dialog keeps the one it was created
// with.
frmKONTEXT& frmKONTEXT::load(MainServices& main, QWidget* owner)
{
    if (frmKONTEXT* dialog = loaded(main))
        return *dialog;
    auto* dialog = new frmKONTEXT(main, owner);
    main.dialogSlot(QStringLiteral("frmKONTEXT")) = dialog;
    return *dialog;
}

frmKONTEXT& frmKONTEXT::showFor(PageWindow& page, MainServices& main)
{
    // Owned by the main window, the window the program's boxes belong to.
    frmKONTEXT& dialog = load(main, main.dialogs().parentWindow());
    // The rules must hold the new page's values before the window is shown, because its activation
    // calls Form_Activate, which works on the rules.
    dialog.m_rules.fillFrom(page);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    // Window managers may refuse the activation; the boxes must show the page's values either way.
    dialog.Form_Activate();
    return dialog;
}

void frmKONTEXT::Form_Activate()
{
    m_rules.activate();
    showRules();
}

void frmKONTEXT::showRules()
{
    // setChecked emits toggled when the value changes. Without the flag, copying the rules into
    // the boxes would write half-updated values back to the rules.
    m_syncing = true;
    m_chkBOKF->setChecked(m_rules.BOKF());
    m_chkBOKFS->setChecked(m_rules.BOKFS());
    m_chkBOKFS->setEnabled(m_rules.BOKFSEnabled());
    m_syncing = false;
}

void frmKONTEXT::cmdFARBEN_Click(int index)
{
    // While this is set, losing the activation counts as caused by the dialog's own colour box, so
    // the user's unsaved ticks survive the return.
    m_ownBoxOpen = true;
    m_rules.chooseColor(index);
    m_ownBoxOpen = false;
}

void frmKONTEXT::cmdOK_Click()
{
    // The result is kept until the inner block has ended, so the wait pointer and the error guard
    // are gone before close() runs.
    bool goOn = false;
    {
        WaitPointer pointer;
        // A failing redraw of the page must not escape into the event loop: it gets the usual error box,
        // and Cancel keeps the dialog open.
        GuardedSteps guarded(m_main.dialogs(), ErrorBoxStyle{VbErrorPrefix, windowTitle()});
        m_ownBoxOpen = true;
        goOn = guarded.step([this] { m_rules.ok(); });
        m_ownBoxOpen = false;
    }
    if (goOn)
        close();
}

// Closes without calling the rules, so changes not yet applied are dropped with the dialog.
void frmKONTEXT::cmdABBRECHEN_Click()
{
    close();
}

bool frmKONTEXT::event(QEvent* event)
{
    // Coming back from one of its own boxes is no new start: what the user set so far stays.
    if (event->type() == QEvent::WindowDeactivate)
        m_lostToOwnBox = m_ownBoxOpen;
    // This tests the state noted at deactivation, not m_ownBoxOpen, which may be false again by
    // the time the activation arrives. For a colour choice, deactivation sets m_lostToOwnBox to
    // true, and the next activation skips the reset and clears it. Coming back from another window
    // finds false, and the boxes start again from the page's values.
    if (event->type() == QEvent::WindowActivate) {
        if (!m_lostToOwnBox)
            Form_Activate();
        m_lostToOwnBox = false;
    }
    return QDialog::event(event);
}

void frmKONTEXT::place()
{
    if (isMinimized())
        return;
    const QPoint origin = screen() ? screen()->geometry().topLeft() : QPoint();
    // The position is fixed relative to the screen's corner. At 96 dpi a pixel is 15 twips, which
    // puts the dialog about 76 pixels in and 132 down.
    move(origin + QPoint(Twips::toPixelsX(this, 1134), Twips::toPixelsY(this, 1984.5)));
}

void frmKONTEXT::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    place();
}

// A dialog that is hidden or new goes to its fixed position. Calling show on one that is already
// visible sends no show event, so it stays where the user dragged it.
void frmKONTEXT::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    place();
}

void frmKONTEXT::keyPressEvent(QKeyEvent* event)
{
    // Escape is the cancel button's key.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_cmdABBRECHEN->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace plova
