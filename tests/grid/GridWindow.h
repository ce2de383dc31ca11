#pragma once

#include "grid/clsFLX.h"
#include "platform/FlexGrid.h"
#include "platform/PictureBoxTarget.h"
#include "platform/ScriptedDialogService.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QWidget>

#include <initializer_list>

namespace plova::test {

// A window as the input form lays out one stage-list grid: the grid, its text box, combo box and caption
// picture as siblings, and one grid editor over them answering to scripted dialogs.
struct GridWindow
{
    QWidget window;
    QTableWidget* table = nullptr;
    QLineEdit* txt = nullptr;
    QComboBox* cbo = nullptr;
    PictureBoxTarget* pic = nullptr;
    ScriptedDialogService dialogs;
    clsFLX flx{dialogs};

    explicit GridWindow(int columns = 2, QSize gridSize = QSize(300, 200))
    {
        window.resize(gridSize.width() + 40, gridSize.height() + 40);
        table = new QTableWidget(2, columns, &window);
        table->setGeometry(20, 20, gridSize.width(), gridSize.height());
        txt = new QLineEdit(&window);
        cbo = new QComboBox(&window);
        pic = new PictureBoxTarget(&window);
    }

    // Attaches the controls in the owner's order.
    void attach()
    {
        flx.setEFLX(table);
        flx.setETXT(txt);
        flx.setEPIC(pic);
        flx.setECBO(cbo);
    }

    FlexGrid grid() const { return FlexGrid(*table); }

    // The texts of one column's data rows.
    QStringList column(int col) const
    {
        QStringList texts;
        const FlexGrid g = grid();
        for (int r = g.FixedRows(); r < g.Rows(); ++r)
            texts.append(g.TextMatrix(r, col));
        return texts;
    }

    void setColumn(int col, const QStringList& texts)
    {
        FlexGrid g = grid();
        if (g.Rows() < g.FixedRows() + texts.size())
            g.setRows(g.FixedRows() + int(texts.size()));
        for (int i = 0; i < texts.size(); ++i)
            g.setTextMatrix(g.FixedRows() + i, col, texts.at(i));
    }

    bool noUnexpectedBox() const { return !dialogs.unexpected(); }
    QString unexpected() const { return dialogs.unexpectedDescription(); }
};

inline Variant list(std::initializer_list<Variant> values)
{
    return Variant(QList<Variant>(values));
}

} // namespace plova::test

#define VERIFY_NO_UNEXPECTED_BOX(w) QVERIFY2((w).noUnexpectedBox(), qPrintable((w).unexpected()))
