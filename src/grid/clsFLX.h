#pragma once

#include "drawing/MarkupText.h"
#include "platform/FlexGrid.h"
#include "platform/PictureBoxTarget.h"
#include "platform/Variant.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace plova {

class DialogService;
class GridEventRouter;
class MainServices;
class GuardedSteps;

// The grid editor: turns one flex grid (a QTableWidget seen through FlexGrid) into an editable table of
// typed columns. The owner window creates one editor per grid and keeps this order:
//
//     clsFLX flx(main.dialogs());
//     flx.setEFLX(grid);  flx.setETXT(textBox);  flx.setEPIC(picture);  flx.setECBO(comboBox);
//     flx.setELSB(widthsInMm);                    // resets the whole column description
//     flx.setELST1(captions); flx.setELST2(...); flx.setELSTTT(tooltips);
//     flx.setELSTYP(types);   flx.setELFORMAT(patterns); flx.setELA(alignments);
//     flx.SCHRIFTEINSTELLUNGEN("", 9, false, false, false, 0);
//     flx.BESCHRIFTEN();
//
// The text box, combo box and picture are siblings of the grid in the owner's window (the editor lays
// them over the grid). After attaching them, routeEvents() lets a GridEventRouter pass the grid's and the
// editors' events on to BEARBEITEN, EINFUEGEN, TOOLTIP and BESCHRIFTEN as the owner window hands them over.
//
// Lists are Variant arrays with one entry per grid column, indexed from 0. A type or alignment list shorter
// than the grid gives the missing columns the defaults of a fresh column (type 0, alignment 2); a missing
// first caption is reported in the member's box and that header cell keeps its text. The grid's rows are
// FlexGrid's: row 0 is the caption row, data rows follow it.
//
// Column types: 0 number, 1-3 index levels (numbered, fixed columns), 4 date, 5 time, 6 elapsed minutes,
// 7 combo.
class clsFLX
{
public:
    explicit clsFLX(DialogService& dialogs);
    ~clsFLX();
    clsFLX(const clsFLX&) = delete;
    clsFLX& operator=(const clsFLX&) = delete;

    // Attachment.
    QTableWidget* EFLX() const;
    void setEFLX(QTableWidget* grid);
    // The coupled editor, whose grid follows appended, inserted and removed rows. Reading it when none was
    // set makes an empty one (without a grid), which the mirrored operations skip. A coupling that would
    // lead back to this editor is refused with a box.
    clsFLX* EFLXK();
    void setEFLXK(clsFLX* coupled);
    QLineEdit* ETXT() const;
    void setETXT(QLineEdit* textBox);
    QComboBox* ECBO() const;
    void setECBO(QComboBox* comboBox);
    PictureBoxTarget* EPIC() const;
    void setEPIC(PictureBoxTarget* picture);
    // Passes the attached controls' keys, clicks, mouse moves and scrolling on to this editor, for as long
    // as the editor lives (see GridEventRouter).
    void routeEvents();

    // The column description. Setting the widths (mm) resets the rest; see the class comment.
    Variant ELSB() const { return m_LSB; }
    void setELSB(const Variant& widths);
    Variant ELST1() const { return m_LST1; }
    void setELST1(const Variant& captions);
    Variant ELST2() const { return m_LST2; }
    void setELST2(const Variant& captions);
    Variant ELSTTT() const { return m_LSTTT; }
    void setELSTTT(const Variant& tooltips);
    Variant ELSTYP() const { return m_LSTYP; }
    void setELSTYP(const Variant& types);
    Variant ELCBO(qint16 Index) const;
    void setELCBO(qint16 Index, const Variant& items);
    Variant ELFORMAT() const { return m_LFORMAT; }
    void setELFORMAT(const Variant& patterns);
    Variant ELA() const { return m_LA; }
    void setELA(const Variant& alignments);
    Variant ELMIN() const { return m_LMIN; }
    void setELMIN(const Variant& minima);
    Variant ELMAX() const { return m_LMAX; }
    void setELMAX(const Variant& maxima);
    // Start values of the index levels 1-3 (empty, one whole number, or a list of two or three) and end
    // values of levels 2 and 3 (empty, one whole number, or a list of two); the end values set the row count.
    Variant ELINDEXMIN() const { return m_LINDEXMIN; }
    void setELINDEXMIN(const Variant& starts);
    Variant ELINDEXMAX() const { return m_LINDEXMAX; }
    void setELINDEXMAX(const Variant& ends);
    // Import keys of the columns (read by the measurement-file import).
    Variant ELSELEK() const { return m_LSELEK; }
    void setELSELEK(const Variant& keys);

    // One cell: the first number is the grid row, the second the grid column. Writing takes the element
    // (SPALTENR, ZEILENR) of a two-dimensional list (an array of row arrays).
    QString EMATRIX(qint16 SPALTENR, qint16 ZEILENR);
    void setEMATRIX(qint16 SPALTENR, qint16 ZEILENR, const Variant& value);
    // Enter on the last cell of the last row appends a row.
    bool EBOH() const { return m_BOH; }
    void setEBOH(bool value);
    // Reference row of the elapsed-time column: -1 the previous row, 0 the first data row, n > 0 the row
    // before the run of equal values in column n.
    qint16 EDET() const { return m_DET; }
    void setEDET(qint16 value);
    // The cell whose in-place editor was opened last.
    qint16 ESNR() const { return m_SNR; }
    qint16 EZNR() const { return m_ZNR; }

    // Numbers the index columns (on up to three levels, like an odometer).
    void NUMMERIEREN();
    // Renumbers, rewrites every cell through its column's pattern and computes the elapsed-time column.
    void AKTUALISIEREN();
    // Font of the grid, its editors and the caption fonts; sets the caption row's height.
    void SCHRIFTEINSTELLUNGEN(const QString& SCHRIFTART, qint16 SCHRIFTGROESSE, bool FETT, bool UNTERSTRICHEN,
                              bool KURSIV, qint32 FARBE);
    // Draws the caption lines with their markup on the caption picture, over the visible columns.
    void BESCHRIFTEN();
    // The tooltip of the column under X (twips, the grid's or the picture's mouse position).
    void TOOLTIP(float X, float Y);

    // Starts something: 0 opens the in-place editor with the cell's text, a character code (33 and above)
    // opens it with that character, 13 appends a row on the last cell, -1 copies the selection, -2 is a
    // mouse press at X (twips) that arms the fill handle in the right 15 % of the current cell.
    void BEARBEITEN(int BOB, float X);
    // Finishes something: 13 and 0 commit the open in-place editor, -1 pastes the clipboard's text into the
    // selection, -2 (mouse released) fills the selection with the current cell's text when armed.
    void EINFUEGEN(int BOE);
    // The in-place text box or combo box is open: it holds a value not yet in its cell (a refused one stays).
    bool isEditing() const;
    // The open editor holds a change for its cell: opened by a typed key, or typed in since it opened on the
    // cell's text (also when the text typed is the one shown).
    bool editorHoldsChange() const;
    // Inserts an empty row at the current row; re-enables an emptied grid instead.
    void ZEILEEINFUEGEN();
    // Removes the current row; the last data row is emptied instead and the grid disabled.
    void ZEILEENTFERNEN();
    // Thins out a range of rows to about a count, asked for in three input boxes.
    void ZEILENFILTER();
    // Reads a measurement file into the grid under the named import preset of the presets database
    // (reached through main); true when the file was read and post-processed (see MeasurementImport).
    bool IMPORTIEREN(MainServices& main, const QString& AKVK, const QString& DATEI);

    // For the measurement-file import and the caption tests: the grid view (throws 91 without a grid), the
    // caption font table and the column type of a column (0 for a column the list does not reach).
    FlexGrid grid() const;
    const FontSlots& SCHRIFTEN() const { return m_SCHRIFTEN; }
    int columnType(int col) const;
    DialogService& dialogs() const { return m_dialogs; }

private:
    // Runs a member's body under its error box; a missing grid gives one box and leaves the member.
    void guarded(const QString& title, const std::function<void(GuardedSteps&)>& body);
    void guarded(const QString& title, const QString& prefix, const std::function<void(GuardedSteps&)>& body);
    void requireGrid() const;
    void applyTypes(GuardedSteps& guard);
    void applyAlignment(GuardedSteps& guard);
    void writeCaptions(GuardedSteps& guard);
    // Caption text at (X, Y) twips on the picture with its anchors.
    void TEXT(float X, float Y, const Variant& text, qint16 ARX, qint16 ARY);
    static float ZEITDIFFERENZ(const QString& date1, const QString& time1, const QString& date2, const QString& time2);
    // Elapsed value of row r against its reference row; nullopt leaves the cell unchanged.
    std::optional<float> elapsed(const FlexGrid& g, int row, int dateCol, int timeCol) const;
    int referenceRow(const FlexGrid& g, int row) const;
    bool hasCoupledGrid() const;
    // A text through the column's pattern (unchanged without one, or when empty).
    QString formatted(int col, const QString& text) const;
    // Writes an entered, pasted or filled value into a cell, shown through the column's pattern.
    void writeValue(FlexGrid& g, int row, int col, const QString& value);
    QString listText(const Variant& list, int index) const;

    // In-place editing.
    void openEditor(int code);
    void appendRow();
    void commit();
    // The value check: true when the text (trimmed in place) is accepted, otherwise its message was shown.
    // Bounds apply only when bounded; `where` is added to a refusal's message.
    bool WERTPRUEFUNG(QString& text, float minimum, float maximum, bool bounded, bool integer, bool dateTime,
                      const QString& titleSuffix, const QString& where = {});
    // Checks a text for a column by the column's type, with the column's bounds. A pasted or filled
    // value gives its grid row, which a refusal names together with the value.
    bool valueAccepted(int col, QString text, std::optional<int> row = std::nullopt);
    // The items a combo column offers.
    QStringList comboItems(int col) const;
    // Copy puts the selected cells' values on the clipboard, not what their patterns show of them (50,7
    // is shown "51"), so that a paste stores what was copied; numbers are written in the session's number
    // format with all their digits.
    void copySelection();
    QString copiedValue(int col, const QString& value) const;
    void paste();
    void fill();
    // The row operations at a given row. rowOperation runs one under its box at the current row (or at the
    // initiating grid's row, for a coupled editor) and passes it on along the chain; appendFrom is the
    // coupled editor's part of Enter on the last cell.
    void insertRowAt(int row);
    void removeRowAt(int row);
    void rowOperation(const QString& title, void (clsFLX::*operation)(int), std::optional<int> row);
    void appendFrom();

    DialogService& m_dialogs;

    QPointer<QComboBox> m_CBO;
    QPointer<QTableWidget> m_FLX;
    clsFLX* m_FLXK = nullptr;
    std::unique_ptr<clsFLX> m_ownFLXK; // an editor made on demand by EFLXK
    QPointer<PictureBoxTarget> m_PIC;
    FontSlots m_SCHRIFTEN;
    QPointer<QLineEdit> m_TXT;
    std::unique_ptr<GridEventRouter> m_router;

    Variant m_LSB;
    Variant m_LST1;
    Variant m_LST2;
    Variant m_LSTTT;
    Variant m_LSTYP;
    QList<Variant> m_LCBO;
    Variant m_LFORMAT;
    Variant m_LA;
    Variant m_LMIN;
    Variant m_LMAX;
    Variant m_LINDEXMIN;
    Variant m_LINDEXMAX;
    Variant m_LSELEK;
    bool m_BOH = true;
    qint16 m_DET = -1;
    qint16 m_ZNR = 0;
    qint16 m_SNR = 0;
    // The cell's text the text box was opened with by a double click (none when a typed key opened it).
    std::optional<QString> m_openedText;
    int m_INDEXMIN1 = 0;
    int m_INDEXMIN2 = 0;
    int m_INDEXMIN3 = 0;
    int m_INDEXMAX2 = 0;
    int m_INDEXMAX3 = 0;
    std::array<int, 7> m_TYPSPALTE{-1, -1, -1, -1, -1, -1, -1}; // entries 1 to 6
};

} // namespace plova
