#include "clsDATEN.h"

#include "Connection.h"
#include "ControlArray.h"
#include "DialogService.h"
#include "MainServices.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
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

// The text of a combo box: free in an editable one, one of the items in a drop-down list.
void setComboText(QComboBox& combo, const QString& text)
{
    if (combo.isEditable()) {
        combo.setEditText(text);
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

bool clsDATEN::DFTC(const QString& SPV, QCheckBox& chkX, const QString& SPI1, const FilterValue& SPI1W,
                    const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                    const QString& SPI4, const FilterValue& SPI4W)
{
    const Variant value = checkValue(chkX);
    return writeOne(SPV, value, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}});
}

bool clsDATEN::DFTCC(const QString& SPV, QCheckBox& chkX, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    const Variant value = Variant(chkX.text());
    return writeOne(SPV, value, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}});
}

bool clsDATEN::DFTCV(const QString& SPV, QCheckBox& chkX, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    return DFTC(SPV, chkX, SPI1, SPI1W, SPI2, SPI2W, SPI3, SPI3W, SPI4, SPI4W);
}

bool clsDATEN::DFTI(const QString& SPV, QListWidget& lstX, const QString& SPI1, const FilterValue& SPI1W,
                    const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                    const QString& SPI4, const FilterValue& SPI4W)
{
    const Variant value = Variant(listText(lstX, lstX.currentRow()));
    return writeOne(SPV, value, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}});
}

bool clsDATEN::DFTIL(const QString& SPV, QListWidget& lstX, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    const Variant value = Variant(std::int16_t(lstX.currentRow()));
    return writeOne(SPV, value, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}});
}

bool clsDATEN::DFTIS(const QString& SPV, QListWidget& lstX, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    return DFTI(SPV, lstX, SPI1, SPI1W, SPI2, SPI2W, SPI3, SPI3W, SPI4, SPI4W);
}

bool clsDATEN::DFTL(const QString& SPV, QLabel& lblX, const QString& SPI1, const FilterValue& SPI1W,
                    const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                    const QString& SPI4, const FilterValue& SPI4W)
{
    const Variant value = Variant(lblX.text());
    return writeOne(SPV, value, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}});
}

bool clsDATEN::DFTLC(const QString& SPV, QLabel& lblX, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    return DFTL(SPV, lblX, SPI1, SPI1W, SPI2, SPI2W, SPI3, SPI3W, SPI4, SPI4W);
}

bool clsDATEN::DFTLI(const QString& SPV, QLabel& lblX, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    const Variant value = Variant(std::int16_t(controlIndex(lblX)));
    return writeOne(SPV, value, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}});
}

bool clsDATEN::DFTM(const QString& SPV, QComboBox& cboX, const QString& SPI1, const FilterValue& SPI1W,
                    const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                    const QString& SPI4, const FilterValue& SPI4W)
{
    const Variant value = Variant(cboX.currentText());
    return writeOne(SPV, value, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}});
}

bool clsDATEN::DFTML(const QString& SPV, QComboBox& cboX, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    const Variant value = Variant(std::int16_t(cboX.currentIndex()));
    return writeOne(SPV, value, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}});
}

bool clsDATEN::DFTMS(const QString& SPV, QComboBox& cboX, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    const Variant value = cboX.currentIndex() >= 0 ? Variant(cboX.itemText(cboX.currentIndex())) : Variant();
    return writeOne(SPV, value, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}});
}

bool clsDATEN::DFTMT(const QString& SPV, QComboBox& cboX, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    return DFTM(SPV, cboX, SPI1, SPI1W, SPI2, SPI2W, SPI3, SPI3W, SPI4, SPI4W);
}

bool clsDATEN::DFTO(const QString& SPV, QRadioButton& optX, const QString& SPI1, const FilterValue& SPI1W,
                    const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                    const QString& SPI4, const FilterValue& SPI4W)
{
    const Variant value = Variant(optX.isChecked());
    return writeOne(SPV, value, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}});
}

bool clsDATEN::DFTOC(const QString& SPV, QRadioButton& optX, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    const Variant value = Variant(optX.text());
    return writeOne(SPV, value, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}});
}

bool clsDATEN::DFTOV(const QString& SPV, QRadioButton& optX, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    return DFTO(SPV, optX, SPI1, SPI1W, SPI2, SPI2W, SPI3, SPI3W, SPI4, SPI4W);
}

bool clsDATEN::DFTT(const QString& SPV, TextBox txtX, const QString& SPI1, const FilterValue& SPI1W,
                    const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                    const QString& SPI4, const FilterValue& SPI4W)
{
    const Variant value = Variant(txtX.text());
    return writeOne(SPV, value, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}});
}

bool clsDATEN::DFTTT(const QString& SPV, TextBox txtX, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    return DFTT(SPV, txtX, SPI1, SPI1W, SPI2, SPI2W, SPI3, SPI3W, SPI4, SPI4W);
}

bool clsDATEN::DTFC(const QString& SPV, QCheckBox& chkX, const QString& SPI1, const FilterValue& SPI1W,
                    const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                    const QString& SPI4, const FilterValue& SPI4W)
{
    return readInto(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}},
                    [&](const Variant& value) { setCheckValue(chkX, value); });
}

bool clsDATEN::DTFCC(const QString& SPV, QCheckBox& chkX, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    return readInto(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}},
                    [&](const Variant& value) { chkX.setText(value.toString()); });
}

bool clsDATEN::DTFCV(const QString& SPV, QCheckBox& chkX, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    return DTFC(SPV, chkX, SPI1, SPI1W, SPI2, SPI2W, SPI3, SPI3W, SPI4, SPI4W);
}

bool clsDATEN::DTFI(const QString& SPV, QListWidget& lstX, const QString& SPI1, const FilterValue& SPI1W,
                    const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                    const QString& SPI4, const FilterValue& SPI4W)
{
    return readInto(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}},
                    [&](const Variant& value) { lstX.addItem(value.toString()); });
}

bool clsDATEN::DTFIL(const QString& SPV, QListWidget& lstX, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    return readInto(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}},
                    [&](const Variant& value) { setListIndex(lstX, value); });
}

bool clsDATEN::DTFIS(const QString& SPV, QListWidget& lstX, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    return DTFI(SPV, lstX, SPI1, SPI1W, SPI2, SPI2W, SPI3, SPI3W, SPI4, SPI4W);
}

bool clsDATEN::DTFL(const QString& SPV, QLabel& lblX, const QString& SPI1, const FilterValue& SPI1W,
                    const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                    const QString& SPI4, const FilterValue& SPI4W)
{
    return readInto(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}},
                    [&](const Variant& value) { lblX.setText(value.toString()); });
}

bool clsDATEN::DTFLC(const QString& SPV, QLabel& lblX, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    return DTFL(SPV, lblX, SPI1, SPI1W, SPI2, SPI2W, SPI3, SPI3W, SPI4, SPI4W);
}

bool clsDATEN::DTFM(const QString& SPV, QComboBox& cboX, const QString& SPI1, const FilterValue& SPI1W,
                    const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                    const QString& SPI4, const FilterValue& SPI4W)
{
    return readInto(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}},
                    [&](const Variant& value) { setComboText(cboX, value.toString()); });
}

bool clsDATEN::DTFML(const QString& SPV, QComboBox& cboX, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    return readInto(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}},
                    [&](const Variant& value) { setComboIndex(cboX, value); });
}

bool clsDATEN::DTFMS(const QString& SPV, QComboBox& cboX, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    return readInto(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}},
                    [&](const Variant& value) { cboX.addItem(value.toString()); });
}

bool clsDATEN::DTFO(const QString& SPV, QRadioButton& optX, const QString& SPI1, const FilterValue& SPI1W,
                    const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                    const QString& SPI4, const FilterValue& SPI4W)
{
    return readInto(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}},
                    [&](const Variant& value) { setOptionValue(optX, value.toBool()); });
}

bool clsDATEN::DTFOC(const QString& SPV, QRadioButton& optX, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    return readInto(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}},
                    [&](const Variant& value) { optX.setText(value.toString()); });
}

bool clsDATEN::DTFOV(const QString& SPV, QRadioButton& optX, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    return DTFO(SPV, optX, SPI1, SPI1W, SPI2, SPI2W, SPI3, SPI3W, SPI4, SPI4W);
}

bool clsDATEN::DTFT(const QString& SPV, TextBox txtX, const QString& SPI1, const FilterValue& SPI1W,
                    const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                    const QString& SPI4, const FilterValue& SPI4W)
{
    return readInto(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}},
                    [&](const Variant& value) { txtX.setText(value.toString()); });
}

bool clsDATEN::DTFTT(const QString& SPV, TextBox txtX, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    return DTFT(SPV, txtX, SPI1, SPI1W, SPI2, SPI2W, SPI3, SPI3W, SPI4, SPI4W);
}

// In a drop-down list: selects the first item equal to the value (no equal item: unchanged);
// otherwise the value becomes the text.
bool clsDATEN::DTFMT(const QString& SPV, QComboBox& cboX, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4, const FilterValue& SPI4W)
{
    return readInto(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}}, [&](const Variant& value) {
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
        cboX.setEditText(text);
    });
}

// Appends every non-Null value of the selection to the list, behind the items it has.
bool clsDATEN::DTFMM(const QString& SPV, QComboBox& cboX, const QString& SPI1, const FilterValue& SPI1W,
                     const QString& SPI2, const FilterValue& SPI2W, const QString& SPI3, const FilterValue& SPI3W,
                     const QString& SPI4)
{
    auto report = [&](const VbError&) {
        return m_main.dialogs().message(QStringLiteral("Werte der Spalte ") + SPV + QStringLiteral(" der Tabelle ") +
                                            m_ETABELLE + QStringLiteral(" können nicht eingelesen werden!"),
                                        QStringLiteral("Datenfehler"), MsgButtons::OkCancel,
                                        MsgIcon::Warning) == MsgResult::Ok;
    };
    return readRows(SPV, Selection{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, std::nullopt}}, report,
                    [&](int, const Variant& value) { cboX.addItem(value.toString()); });
}

} // namespace plova
