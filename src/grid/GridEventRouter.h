#pragma once

#include <QObject>
#include <QPointer>

#include <optional>

class QScrollBar;
class QTableWidget;

namespace plova {

class DecimalKey;
class clsFLX;

// Passes the events of one grid, its in-place editors and its caption picture on to their grid editor, the
// way the owner window hands them over:
//
//   key typed in the grid               BEARBEITEN(character, 0); Enter BEARBEITEN(13, 0)
//   Ctrl+C / Ctrl+V in the grid         BEARBEITEN(-1, 0) / EINFUEGEN(-1)
//   double click in the grid            BEARBEITEN(0, 0)
//   mouse pressed / released in it      BEARBEITEN(-2, X twips) / EINFUEGEN(-2), then EINFUEGEN(0) for the click
//   mouse moved over grid or picture    TOOLTIP(X, Y twips)
//   grid scrolled                       EINFUEGEN(0), then BESCHRIFTEN(); while the editor refuses its
//                                       value the rows do not move, and one turn of the wheel shows the
//                                       refusal once
//   key typed in the text box or combo  EINFUEGEN(character); Enter commits
//
// The keypad's decimal key types the locale's decimal separator in the grid and in both editors. The editor
// makes and owns its router (clsFLX::routeEvents), after its controls are attached, so that no event reaches
// an editor that is gone.
class GridEventRouter : public QObject
{
    Q_OBJECT

public:
    GridEventRouter(clsFLX& editor, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool gridKey(QEvent* event);
    bool gridMouse(QEvent* event);
    bool editorKey(QEvent* event);
    void scrolled(QScrollBar& bar);

    clsFLX& m_editor;
    QPointer<QTableWidget> m_grid;
    QPointer<QObject> m_viewport;
    QPointer<QObject> m_textBox;
    QPointer<QObject> m_comboBox;
    QPointer<QObject> m_picture;
    DecimalKey* m_decimalKey = nullptr;
    // The release after a double click is no click of its own.
    bool m_afterDoubleClick = false;
    // The open editor's value was refused on a scroll; the rest of that scroll leaves it alone.
    bool m_scrollRefused = false;
    bool m_restoringScroll = false;
    std::optional<qint64> m_lastWheel;
};

} // namespace plova
