#include "grid/GridEventRouter.h"

#include "grid/clsFLX.h"
#include "platform/DecimalKey.h"
#include "platform/DisabledInput.h"
#include "platform/Twips.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QWheelEvent>

namespace plova {

namespace {

// The scroll bar's value the rows are shown at, to go back to while the editor refuses its value.
constexpr char shownValue[] = "plovaShownValue";
// Wheel steps closer together than this belong to one turn of the wheel.
constexpr qint64 wheelTurnGap = 500;

bool isEnter(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// The character a key types, as the editor takes it: 0 for a key that types none.
int characterCode(const QKeyEvent& key)
{
    if (isEnter(key))
        return 13;
    const QString text = DecimalKey::typedText(key);
    if (text.isEmpty() || !text.at(0).isPrint())
        return 0;
    return int(text.toUcs4().value(0));
}

} // namespace

GridEventRouter::GridEventRouter(clsFLX& editor, QObject* parent) : QObject(parent), m_editor(editor)
{
    m_decimalKey = new DecimalKey(this);
    m_grid = editor.EFLX();
    if (m_grid) {
        m_grid->installEventFilter(this);
        m_viewport = m_grid->viewport();
        m_grid->viewport()->installEventFilter(this);
        m_grid->viewport()->setMouseTracking(true);
        for (QScrollBar* bar : {m_grid->horizontalScrollBar(), m_grid->verticalScrollBar()}) {
            bar->setProperty(shownValue, bar->value());
            connect(bar, &QScrollBar::valueChanged, this, [this, bar] { scrolled(*bar); });
        }
    }
    if (QLineEdit* text = editor.ETXT()) {
        m_textBox = text;
        text->installEventFilter(m_decimalKey);
        text->installEventFilter(this);
    }
    if (QComboBox* combo = editor.ECBO()) {
        m_comboBox = combo;
        combo->installEventFilter(m_decimalKey);
        combo->installEventFilter(this);
    }
    if (QWidget* picture = editor.EPIC()) {
        m_picture = picture;
        picture->setMouseTracking(true);
        picture->installEventFilter(this);
    }
}

bool GridEventRouter::eventFilter(QObject* watched, QEvent* event)
{
    if (isInputToDisabledWidget(watched, event))
        return false;
    if (watched == m_grid)
        return gridKey(event);
    if (watched == m_viewport)
        return gridMouse(event);
    if (watched == m_textBox || watched == m_comboBox)
        return editorKey(event);
    if (watched == m_picture && event->type() == QEvent::MouseMove) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* picture = static_cast<QWidget*>(watched);
        const QPoint at = mouse->position().toPoint();
        m_editor.TOOLTIP(float(Twips::fromPixels(picture, at.x())), float(Twips::fromPixelsY(picture, at.y())));
    }
    return false;
}

void GridEventRouter::scrolled(QScrollBar& bar)
{
    if (m_restoringScroll)
        return;
    if (m_editor.isEditing()) {
        // A refused value is refused once per scroll: the further steps of the same wheel turn leave it.
        if (!m_scrollRefused)
            m_editor.EINFUEGEN(0);
        if (m_editor.isEditing()) {
            m_scrollRefused = true;
            // The rows stay where they were, so that the editor stays over the cell it belongs to.
            m_restoringScroll = true;
            bar.setValue(bar.property(shownValue).toInt());
            m_restoringScroll = false;
            return;
        }
    }
    m_scrollRefused = false;
    bar.setProperty(shownValue, bar.value());
    m_editor.BESCHRIFTEN();
}

bool GridEventRouter::gridKey(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers().testFlag(Qt::ControlModifier)) {
        if (key->key() == Qt::Key_C) {
            m_editor.BEARBEITEN(-1, 0.0f);
            return true;
        }
        if (key->key() == Qt::Key_V) {
            m_editor.EINFUEGEN(-1);
            return true;
        }
        return false;
    }
    const int code = characterCode(*key);
    if (code == 0)
        return false;
    // Typed characters belong to the editor, not to the table's search by first letter.
    m_editor.BEARBEITEN(code, 0.0f);
    return true;
}

bool GridEventRouter::gridMouse(QEvent* event)
{
    auto position = [&](const QMouseEvent& mouse) {
        // The editor measures from the grid's own corner, not from its viewport's.
        return m_grid->viewport()->mapTo(m_grid, mouse.position().toPoint());
    };
    switch (event->type()) {
    case QEvent::Wheel: {
        // A new turn of the wheel may show a refused value's message again.
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const qint64 at = qint64(wheel->timestamp());
        if (!m_lastWheel || at - *m_lastWheel > wheelTurnGap || at < *m_lastWheel)
            m_scrollRefused = false;
        m_lastWheel = at;
        return false;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        m_scrollRefused = false;
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_afterDoubleClick = false;
        // The pressed cell becomes the current one before the editor looks at it, as the table would make it.
        const QModelIndex index = m_grid->indexAt(mouse->position().toPoint());
        if (index.isValid() && (index.flags() & Qt::ItemIsEnabled) && mouse->modifiers() == Qt::NoModifier)
            m_grid->setCurrentCell(index.row(), index.column());
        m_editor.BEARBEITEN(-2, float(Twips::fromPixels(m_grid, position(*mouse).x())));
        return false;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_editor.EINFUEGEN(-2);
        if (!m_afterDoubleClick)
            m_editor.EINFUEGEN(0);
        m_afterDoubleClick = false;
        return false;
    }
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_afterDoubleClick = true;
        m_editor.BEARBEITEN(0, 0.0f);
        return true;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = position(*mouse);
        m_editor.TOOLTIP(float(Twips::fromPixels(m_grid, at.x())), float(Twips::fromPixelsY(m_grid, at.y())));
        return false;
    }
    default:
        return false;
    }
}

bool GridEventRouter::editorKey(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    m_scrollRefused = false;
    const int code = characterCode(*key);
    if (code == 0)
        return false;
    m_editor.EINFUEGEN(code);
    // Enter is the editor's commit; every other character is typed as usual.
    return code == 13;
}

} // namespace plova
