#include "clsDATEN.h"

#include "ControlArray.h"
#include "platform/Connection.h"
#include "platform/DialogService.h"
#include "platform/MainServices.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

// Transfers between single form controls and one column of the selection. Every write goes through
// the row writer with one value, every read through the row reader; a reader applies an empty value
// (no row, or Null) like a value, so a Null empties its control.

namespace plova {

namespace {

[[noreturn]] void refuse(int number)
{
    throw VbError(number);
}

Variant checkValue(const QCheckBox& box)
{
    switch (box.checkState()) {
    case Qt::Checked:
        return Variant(std::int16_t(1));
    case Qt::PartiallyChecked:
        return Variant(std::int16_t(2));
    default:
        return Variant(std::int16_t(0));
    }
}

// Value of a check box: 0 clear, 1 ticked, 2 greyed; anything else is refused.
void setCheckValue(QCheckBox& box, const Variant& value)
{
    switch (value.toInteger()) {
    case 0:
        box.setCheckState(Qt::Unchecked);
        break;
    case 1:
        box.setCheckState(Qt::Checked);
        break;
    case 2:
        box.setTristate(true);
        box.setCheckState(Qt::PartiallyChecked);
        break;
    default:
        refuse(ErrorNumber::InvalidPropertyValue);
    }
}

// An option button can be cleared too, also when it is the checked one of its group.
void setOptionValue(QRadioButton& button, bool checked)
{
    if (checked || !button.autoExclusive()) {
        button.setChecked(checked);
        return;
    }
    button.setAutoExclusive(false);
    button.setChecked(false);
    button.setAutoExclusive(true);
}

QString listText(const QListWidget& list, int index)
{
    const QListWidgetItem* item = list.item(index);
    return item ? item->text() : QString();
}

void setListIndex(QListWidget& list, const Variant& value)
{
    if (list.count() == 0)
        return;
    const int index = value.toInteger();
    if (index < -1 || index >= list.count())
        refuse(ErrorNumber::InvalidPropertyValue);
    list.setCurrentRow(index);
}

void setComboIndex(QComboBox& combo, const Variant& value)
{
    if (combo.count() == 0)
        return;
    const int index = value.toInteger();
    if (index < -1 || index >= combo.count())
        refuse(ErrorNumber::InvalidPropertyValue);
    combo.setCurrentIndex(index);
}

// The free text of an editable combo box, shown from its first character on as a text box shows it.
void setEditText(QComboBox& combo, const QString& text)
{
    combo.setEditText(text);
    if (QLineEdit* edit = combo.lineEdit())
        edit->setCursorPosition(0);
}

// The text of a combo box: free in an editable one, one of the items in a drop-down list.
void setComboText(QComboBox& combo, const QString& text)
{
    if (combo.isEditable()) {
        setEditText(combo, text);
        return;
    }
    const int index = combo.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0 && !text.isEmpty())
        refuse(ErrorNumber::TextReadOnly);
    combo.setCurrentIndex(index);
}

// A drop-down list (the style whose text can only be one of its items).
constexpr int dropDownList = 2;
int comboStyle(const QComboBox& combo)
{
    return combo.isEditable() ? 0 : dropDownList;
}

} // namespace

bool clsDATEN::DFTC(const QString& SPV, QCheckBox& chkX, const Where& where)
{
    const Variant value = checkValue(chkX);
    return writeOne(SPV, value, Selection(where));
}

bool clsDATEN::DFTCC(const QString& SPV, QCheckBox& chkX, const Where& where)
{
    const Variant value = Variant(chkX.text());
    return writeOne(SPV, value, Selection(where));
}

bool clsDATEN::DFTI(const QString& SPV, QListWidget& lstX, const Where& where)
{
    const Variant value = Variant(listText(lstX, lstX.currentRow()));
    return writeOne(SPV, value, Selection(where));
}

bool clsDATEN::DFTIL(const QString& SPV, QListWidget& lstX, const Where& where)
{
    const Variant value = Variant(std::int16_t(lstX.currentRow()));
    return writeOne(SPV, value, Selection(where));
}

bool clsDATEN::DFTL(const QString& SPV, QLabel& lblX, const Where& where)
{
    const Variant value = Variant(lblX.text());
    return writeOne(SPV, value, Selection(where));
}

bool clsDATEN::DFTLI(const QString& SPV, QLabel& lblX, const Where& where)
{
    const Variant value = Variant(std::int16_t(controlIndex(lblX)));
    return writeOne(SPV, value, Selection(where));
}

bool clsDATEN::DFTM(const QString& SPV, QComboBox& cboX, const Where& where)
{
    const Variant value = Variant(cboX.currentText());
    return writeOne(SPV, value, Selection(where));
}

bool clsDATEN::DFTML(const QString& SPV, QComboBox& cboX, const Where& where)
{
    const Variant value = Variant(std::int16_t(cboX.currentIndex()));
    return writeOne(SPV, value, Selection(where));
}

bool clsDATEN::DFTMS(const QString& SPV, QComboBox& cboX, const Where& where)
{
    const Variant value = cboX.currentIndex() >= 0 ? Variant(cboX.itemText(cboX.currentIndex())) : Variant();
    return writeOne(SPV, value, Selection(where));
}

bool clsDATEN::DFTO(const QString& SPV, QRadioButton& optX, const Where& where)
{
    const Variant value = Variant(optX.isChecked());
    return writeOne(SPV, value, Selection(where));
}

bool clsDATEN::DFTOC(const QString& SPV, QRadioButton& optX, const Where& where)
{
    const Variant value = Variant(optX.text());
    return writeOne(SPV, value, Selection(where));
}

bool clsDATEN::DFTT(const QString& SPV, TextBox txtX, const Where& where)
{
    const Variant value = Variant(txtX.text());
    return writeOne(SPV, value, Selection(where));
}

bool clsDATEN::DTFC(const QString& SPV, QCheckBox& chkX, const Where& where)
{
    return readInto(SPV, Selection(where), [&](const Variant& value) { setCheckValue(chkX, value); });
}

bool clsDATEN::DTFCC(const QString& SPV, QCheckBox& chkX, const Where& where)
{
    return readInto(SPV, Selection(where), [&](const Variant& value) { chkX.setText(value.toString()); });
}

bool clsDATEN::DTFI(const QString& SPV, QListWidget& lstX, const Where& where)
{
    return readInto(SPV, Selection(where), [&](const Variant& value) { lstX.addItem(value.toString()); });
}

bool clsDATEN::DTFIL(const QString& SPV, QListWidget& lstX, const Where& where)
{
    return readInto(SPV, Selection(where), [&](const Variant& value) { setListIndex(lstX, value); });
}

bool clsDATEN::DTFL(const QString& SPV, QLabel& lblX, const Where& where)
{
    return readInto(SPV, Selection(where), [&](const Variant& value) { lblX.setText(value.toString()); });
}

bool clsDATEN::DTFM(const QString& SPV, QComboBox& cboX, const Where& where)
{
    return readInto(SPV, Selection(where), [&](const Variant& value) { setComboText(cboX, value.toString()); });
}

bool clsDATEN::DTFML(const QString& SPV, QComboBox& cboX, const Where& where)
{
    return readInto(SPV, Selection(where), [&](const Variant& value) { setComboIndex(cboX, value); });
}

bool clsDATEN::DTFMS(const QString& SPV, QComboBox& cboX, const Where& where)
{
    return readInto(SPV, Selection(where), [&](const Variant& value) { cboX.addItem(value.toString()); });
}

bool clsDATEN::DTFO(const QString& SPV, QRadioButton& optX, const Where& where)
{
    return readInto(SPV, Selection(where), [&](const Variant& value) { setOptionValue(optX, value.toBool()); });
}

bool clsDATEN::DTFOC(const QString& SPV, QRadioButton& optX, const Where& where)
{
    return readInto(SPV, Selection(where), [&](const Variant& value) { optX.setText(value.toString()); });
}

bool clsDATEN::DTFT(const QString& SPV, TextBox txtX, const Where& where)
{
    return readInto(SPV, Selection(where), [&](const Variant& value) { txtX.setText(value.toString()); });
}

// In a drop-down list: selects the first item equal to the value (no equal item: unchanged);
// otherwise the value becomes the text.
bool clsDATEN::DTFMT(const QString& SPV, QComboBox& cboX, const Where& where)
{
    return readInto(SPV, Selection(where), [&](const Variant& value) {
        const QString text = value.toString();
        if (comboStyle(cboX) == dropDownList) {
            for (int i = 0; i < cboX.count(); ++i) {
                if (cboX.itemText(i) == text) {
                    cboX.setCurrentIndex(i);
                    return;
                }
            }
            return;
        }
        setEditText(cboX, text);
    });
}

// Appends every non-Null value of the selection to the list, behind the items it has.
bool clsDATEN::DTFMM(const QString& SPV, QComboBox& cboX, const Where& where)
{
    auto report = [&](const VbError&) {
        return m_main.dialogs().message(QStringLiteral("Werte der Spalte ") + SPV + QStringLiteral(" der Tabelle ") +
                                            m_ETABELLE + QStringLiteral(" können nicht eingelesen werden!"),
                                        QStringLiteral("Datenfehler"), MsgButtons::OkCancel,
                                        MsgIcon::Warning) == MsgResult::Ok;
    };
    return readRows(SPV, Selection(where, false), report,
                    [&](int, const Variant& value) { cboX.addItem(value.toString()); });
}

} // namespace plova
