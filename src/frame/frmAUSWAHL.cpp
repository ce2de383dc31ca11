/*
 * Shows the samples in a list and keeps its marks in step with AuswahlRules, which holds the
 * selection. The constructor loads the rules and adds one row per item in their order, so a row
 * number is also the index the rules work with. A change in the list goes to the rules, and their
 * answer is written back to the list. OK closes the dialog only when the rules report success;
 * Cancel tells the rules first and then closes.
 */
#include "frmAUSWAHL.h"

#include "platform/Twips.h"

#include "platform/FontMapping.h"
#include "platform/WaitPointer.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace plova {

frmAUSWAHL::frmAUSWAHL(MainServices& main, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_rules(main)
{
    setObjectName(QStringLiteral("frmAUSWAHL"));
    setModal(true);
    setWindowTitle(QStringLiteral("Auswahl"));
    setFont(FontMapping::widgetFont(QStringLiteral("Arial"), 11.25));
    setFixedSize(Twips::toPixelsX(this, 2565), Twips::toPixelsY(this, 4560));

    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdOK->setGeometry(Twips::rect(this, 570, 3390, 1440, 400));
    connect(m_cmdOK, &QPushButton::clicked, this, &frmAUSWAHL::cmdOK_Click);

    m_cmdABBRECHEN = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_cmdABBRECHEN->setObjectName(QStringLiteral("cmdABBRECHEN"));
    m_cmdABBRECHEN->setGeometry(Twips::rect(this, 570, 3870, 1440, 400));
    connect(m_cmdABBRECHEN, &QPushButton::clicked, this, &frmAUSWAHL::cmdABBRECHEN_Click);

    m_lstKEN = new QListWidget(this);
    m_lstKEN->setObjectName(QStringLiteral("lstKEN"));
    m_lstKEN->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lstKEN->setGeometry(Twips::rect(this, 240, 330, 2070, 2865));
    connect(m_lstKEN, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_loading)
            lstKEN_Click();
    });

    setTabOrder(m_cmdOK, m_cmdABBRECHEN);
    setTabOrder(m_cmdABBRECHEN, m_lstKEN);

    // Preselecting rows emits itemSelectionChanged. The flag keeps those signals from reaching the
    // rules as if the user had clicked.
    m_loading = true;
    {
        WaitPointer pointer;
        m_rules.load();
        setWindowTitle(m_rules.caption());
        m_cmdABBRECHEN->setText(m_rules.cancelCaption());
        for (const AuswahlItem& item : m_rules.items())
            m_lstKEN->addItem(item.KEN);
        showSelection();
        place(owner);
    }
    m_loading = false;
}

frmAUSWAHL::~frmAUSWAHL() = default;

void frmAUSWAHL::showSelection()
{
    // The old value is put back at the end because the constructor also calls this while loading;
    // simply clearing the flag would end its protection too early.
    const bool wasLoading = m_loading;
    m_loading = true;
    QItemSelectionModel* selection = m_lstKEN->selectionModel();
    for (int i = 0; i < m_lstKEN->count(); ++i) {
        const QModelIndex index = m_lstKEN->model()->index(i, 0);
        const bool wanted = m_rules.isSelected(i);
        if (selection->isSelected(index) != wanted)
            selection->select(index, wanted ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
    }
    m_loading = wasLoading;
}

void frmAUSWAHL::lstKEN_Click()
{
    QList<bool> selected;
    selected.reserve(m_lstKEN->count());
    for (int i = 0; i < m_lstKEN->count(); ++i)
        selected.append(m_lstKEN->item(i)->isSelected());
    // The rules get one flag per row plus the current row, which is -1 when there is none. Their
    // resulting selection can differ from the clicked one, so it is shown again afterwards.
    m_rules.selectionChanged(selected, m_lstKEN->currentRow());
    showSelection();
    m_lstKEN->setToolTip(m_rules.toolTip());
}

void frmAUSWAHL::place(QWidget* owner)
{
    if (!owner)
        return;
    const QRect screenArea = screen() ? screen()->geometry() : QRect();
    const QSize inner = owner->size();
    // The offsets come from the owner's size but count from the screen's corner, not the owner's.
    // With an owner of 1000 by 800 and a dialog 300 high, left is 200 and top is 500 / 3 = 166. A
    // dialog taller than the owner gives a negative top, which is raised to 0.
    const int left = inner.width() / 5;
    const int top = (inner.height() - frameGeometry().height()) / 3;
    move(screenArea.topLeft() + QPoint(left, qMax(0, top)));
}

void frmAUSWAHL::cmdOK_Click()
{
    bool written = false;
    {
        WaitPointer pointer;
        written = m_rules.ok();
    }
    if (written)
        accept();
}

void frmAUSWAHL::cmdABBRECHEN_Click()
{
    m_rules.cancel();
    reject();
}

void frmAUSWAHL::keyPressEvent(QKeyEvent* event)
{
    // Escape is the cancel button's key and answers like it; only the close box leaves the tag alone.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_cmdABBRECHEN->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace plova
