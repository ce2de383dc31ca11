// The input window's keys and control events: tabs by PageUp/PageDown, the keypad's decimal key,
// the shortcuts to the main window, the clipboard keys, the identification check and the couplings
// between controls.

#include "FakeMainServices.h"
#include "grid/clsFLX.h"
#include "input/EingabeRules.h"
#include "input/mdiEINGABE.h"

#include "platform/FlexGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace plova;
using plova::test::FakeMainServices;

class TestEingabeKeys : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeMainServices> m_main;
    std::unique_ptr<mdiEINGABE> m_window;

    // The loaded window shown and active, the focus in `focus` (txtKOM when none is named).
    void show(int language = 3)
    {
        m_main->setSPRACHE(language);
        m_window = std::make_unique<mdiEINGABE>(*m_main);
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        m_window->Form_Load();
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_window->txtKEN()->setText(QStringLiteral("P1"));
    }
    void focus(QWidget* widget)
    {
        widget->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), widget);
    }
    QCheckBox* chk(const QString& code, int index) const { return m_window->chk(code, index); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_main = std::make_unique<FakeMainServices>();
        m_main->openTemplateCopy(m_dir->path());
    }
    void cleanup()
    {
        m_window.reset();
        QVERIFY2(!m_main->scripted().unexpected(), qPrintable(m_main->scripted().unexpectedDescription()));
        QCOMPARE(m_main->scripted().pendingAnswers(), 0);
        m_main.reset();
        m_dir.reset();
    }

    // The key rules as a table: key, modifiers, current tab, grid focused -> what happens.
    void keyRules_data()
    {
        using R = EingabeRules;
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("shift");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("grid");
        QTest::addColumn<int>("newTab");
        QTest::addColumn<QString>("actions");
        QTest::newRow("PageUp 0") << R::KeyPageUp << 0 << 0 << false << 1 << "";
        QTest::newRow("PageUp 2") << R::KeyPageUp << 0 << 2 << false << 3 << "";
        QTest::newRow("PageUp 3 wraps") << R::KeyPageUp << 0 << 3 << false << 0 << "";
        QTest::newRow("PageDown 0 wraps") << R::KeyPageDown << 0 << 0 << false << 3 << "";
        QTest::newRow("PageDown 1") << R::KeyPageDown << 0 << 1 << false << 0 << "";
        QTest::newRow("Ctrl+PageUp") << R::KeyPageUp << R::CtrlMask << 1 << false << 2 << "";
        QTest::newRow("Shift+PageDown") << R::KeyPageDown << R::ShiftMask << 3 << false << 2 << "";
        QTest::newRow("keypad decimal") << R::KeyDecimal << 0 << 0 << false << -1 << "decimal";
        QTest::newRow("Alt+Q") << R::KeyQ << R::AltMask << 0 << false << -1 << "quit";
        QTest::newRow("Ctrl+Alt+Q") << R::KeyQ << (R::AltMask | R::CtrlMask) << 0 << false << -1 << "quit";
        QTest::newRow("Q alone") << R::KeyQ << 0 << 0 << false << -1 << "";
        QTest::newRow("Ctrl+S") << R::KeyS << R::CtrlMask << 2 << false << -1 << "save";
        QTest::newRow("Ctrl+Shift+S") << R::KeyS << (R::CtrlMask | R::ShiftMask) << 2 << true << -1 << "save";
        QTest::newRow("Ctrl+C grid") << R::KeyC << R::CtrlMask << 2 << true << -1 << "copy";
        QTest::newRow("Ctrl+C text box") << R::KeyC << R::CtrlMask << 2 << false << -1 << "";
        QTest::newRow("Ctrl+V grid") << R::KeyV << R::CtrlMask << 2 << true << -1 << "paste";
        QTest::newRow("Ctrl+V text box") << R::KeyV << R::CtrlMask << 2 << false << -1 << "";
        QTest::newRow("Alt+S") << R::KeyS << R::AltMask << 2 << false << -1 << "";
    }
    void keyRules()
    {
        QFETCH(int, key);
        QFETCH(int, shift);
        QFETCH(int, tab);
        QFETCH(bool, grid);
        QFETCH(int, newTab);
        QFETCH(QString, actions);
        const auto outcome = EingabeRules::Form_KeyDown(key, shift, tab, 4, grid);
        QCOMPARE(outcome.tab.value_or(-1), newTab);
        QStringList done;
        if (outcome.typeDecimalSeparator)
            done << QStringLiteral("decimal");
        if (outcome.quit)
            done << QStringLiteral("quit");
        if (outcome.copyGrid)
            done << QStringLiteral("copy");
        if (outcome.save)
            done << QStringLiteral("save");
        if (outcome.pasteGrid)
            done << QStringLiteral("paste");
        QCOMPARE(done.join(QLatin1Char(',')), actions);
    }

    // Real keys at a focused control: forward with PageUp, back with PageDown, modifiers or not.
    void pageKeysSwitchTabs_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("plain") << int(Qt::NoModifier);
        QTest::newRow("Ctrl") << int(Qt::ControlModifier);
        QTest::newRow("Shift") << int(Qt::ShiftModifier);
    }
    void pageKeysSwitchTabs()
    {
        QFETCH(int, modifiers);
        show();
        focus(m_window->txtKOM());
        QList<int> tabs{m_window->SSTab()->currentIndex()};
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::KeyboardModifiers(modifiers));
            tabs << m_window->SSTab()->currentIndex();
        }
        QCOMPARE(tabs, (QList<int>{0, 1, 2, 3, 0}));
        tabs = {};
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::KeyboardModifiers(modifiers));
            tabs << m_window->SSTab()->currentIndex();
        }
        QCOMPARE(tabs, (QList<int>{3, 2, 1, 0}));
    }

    // A tab key pressed in a drop-down list switches the tab and nothing else: the list, hidden now,
    // keeps its entry (it would otherwise move one entry up or down unseen and be saved so).
    void pageKeysLeaveListsAlone_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("tab");
        QTest::newRow("cboPRG") << QStringLiteral("cboPRG") << 0;
        QTest::newRow("cboKOF") << QStringLiteral("cboKOF") << 1;
        QTest::newRow("cboKAF") << QStringLiteral("cboKAF") << 1;
        QTest::newRow("cboRAL") << QStringLiteral("cboRAL") << 1;
        QTest::newRow("cboRD") << QStringLiteral("cboRD") << 1;
        QTest::newRow("cboBZ") << QStringLiteral("cboBZ") << 1;
    }
    void pageKeysLeaveListsAlone()
    {
        QFETCH(QString, list);
        QFETCH(int, tab);
        show();
        struct Press
        {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int newTab;
        };
        const QList<Press> presses{{Qt::Key_PageUp, Qt::NoModifier, (tab + 1) % 4},
                                   {Qt::Key_PageDown, Qt::NoModifier, (tab + 3) % 4},
                                   {Qt::Key_PageDown, Qt::ControlModifier, (tab + 3) % 4},
                                   {Qt::Key_PageUp, Qt::ShiftModifier, (tab + 1) % 4}};
        for (const Press& press : presses) {
            m_window->SSTab()->setCurrentIndex(tab);
            QComboBox* box = m_window->comboBox(list);
            QVERIFY(box);
            box->setCurrentIndex(2);
            focus(box);
            QTest::keyClick(box, press.key, press.modifiers);
            QCOMPARE(m_window->SSTab()->currentIndex(), press.newTab);
            QCOMPARE(box->currentIndex(), 2);
        }
    }

    // The keypad's decimal key types the locale's separator, whatever the key itself would type.
    void keypadDecimal_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<int>("keypadKey");
        QTest::newRow("German, key types a point") << "," << int(Qt::Key_Period);
        QTest::newRow("German, key types a comma") << "," << int(Qt::Key_Comma);
        QTest::newRow("English, key types a point") << "." << int(Qt::Key_Period);
        QTest::newRow("English, key types a comma") << "." << int(Qt::Key_Comma);
    }
    void keypadDecimal()
    {
        QFETCH(QString, separator);
        QFETCH(int, keypadKey);
        m_main->setDEZIMALPUNKT(separator);
        show();
        QLineEdit* box = m_window->textBox(QStringLiteral("txtTP"));
        m_window->SSTab()->setCurrentIndex(1);
        focus(box);
        QTest::keyClicks(box, QStringLiteral("12"));
        QTest::keyClick(box, Qt::Key(keypadKey), Qt::KeypadModifier);
        QTest::keyClicks(box, QStringLiteral("5"));
        QCOMPARE(box->text(), QStringLiteral("12") + separator + QStringLiteral("5"));
        // A full box loses nothing to the key.
        focus(m_window->txtKEN());
        m_window->txtKEN()->setText(QStringLiteral("ABCDEFGH"));
        QTest::keyClick(m_window->txtKEN(), Qt::Key(keypadKey), Qt::KeypadModifier);
        QCOMPARE(m_window->txtKEN()->text(), QStringLiteral("ABCDEFGH"));
        // The period of the main keyboard is left alone.
        focus(box);
        box->clear();
        QTest::keyClick(box, Qt::Key_Period);
        QCOMPARE(box->text(), QStringLiteral("."));
    }

    void shortcutsToTheMainWindow()
    {
        show();
        focus(m_window->txtKOM());
        QTest::keyClick(m_window->txtKOM(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(m_main->panelClicks(), QList<int>{8});
        QTest::keyClick(m_window->txtKOM(), Qt::Key_Q, Qt::AltModifier);
        QCOMPARE(m_main->beendenCalls(), 1);
        QTest::keyClick(m_window->txtKOM(), Qt::Key_Q);
        QCOMPARE(m_main->beendenCalls(), 1);
        // Ctrl+S with an empty identification starts the save all the same: the key moves no focus.
        m_window->txtKEN()->clear();
        focus(m_window->txtKEN());
        QTest::keyClick(m_window->txtKEN(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(m_main->panelClicks(), (QList<int>{8, 8}));
        QCOMPARE(QApplication::focusWidget(), m_window->txtKEN());
    }

    // While a command keeps the window disabled, its keys and a click on it run nothing of the
    // window's: no tab switched, no save, no quit. Enabled again, the same keys work.
    void aDisabledWindowTakesNoInput()
    {
        show();
        focus(m_window->txtKOM());
        const int tab = m_window->SSTab()->currentIndex();
        m_window->setEnabled(false);
        const auto press = [this](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
            // As the window system delivers them, to the window that has the keys.
            QTest::keyClick(m_window->windowHandle(), key, modifiers);
            // And straight at the control that had the keys.
            QTest::keyClick(m_window->txtKOM(), key, modifiers);
        };
        press(Qt::Key_PageUp);
        press(Qt::Key_S, Qt::ControlModifier);
        press(Qt::Key_Q, Qt::AltModifier);
        QTabBar* tabs = m_window->SSTab()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect((tab + 1) % tabs->count()).center());
        QTest::mouseClick(m_window->txtKOM(), Qt::LeftButton);
        QCOMPARE(m_window->SSTab()->currentIndex(), tab);
        QCOMPARE(m_main->panelClicks(), QList<int>());
        QCOMPARE(m_main->beendenCalls(), 0);

        m_window->setEnabled(true);
        focus(m_window->txtKOM());
        QTest::keyClick(m_window->windowHandle(), Qt::Key_PageUp);
        QVERIFY(m_window->SSTab()->currentIndex() != tab);
    }

    // Qt hands a key to the event filters before a disabled control refuses it. setEnabled moves the
    // keys away from the control first; a control disabled while it keeps them shows that the
    // window's own filter refuses the key as well.
    void aDisabledControlThatKeepsTheKeysRunsNothing()
    {
        show();
        focus(m_window->txtKOM());
        const int tab = m_window->SSTab()->currentIndex();
        m_window->txtKOM()->setAttribute(Qt::WA_Disabled, true);
        QCOMPARE(QApplication::focusWidget(), m_window->txtKOM());
        QTest::keyClick(m_window->txtKOM(), Qt::Key_PageUp);
        QTest::keyClick(m_window->txtKOM(), Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(m_window->txtKOM(), Qt::Key_Q, Qt::AltModifier);
        QCOMPARE(m_window->SSTab()->currentIndex(), tab);
        QCOMPARE(m_main->panelClicks(), QList<int>());
        QCOMPARE(m_main->beendenCalls(), 0);

        m_window->txtKOM()->setAttribute(Qt::WA_Disabled, false);
        QTest::keyClick(m_window->txtKOM(), Qt::Key_PageUp);
        QVERIFY(m_window->SSTab()->currentIndex() != tab);
    }

    // A text box copies its own selection; the window leaves Ctrl+C to it.
    void copyInTextBox()
    {
        show();
        QApplication::clipboard()->setText(QStringLiteral("before"));
        focus(m_window->txtKOM());
        m_window->txtKOM()->setText(QStringLiteral("Bohrung 3"));
        m_window->txtKOM()->selectAll();
        QTest::keyClick(m_window->txtKOM(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Bohrung 3"));
    }

    // In a stage-list grid the keypad key types the separator into the cell editor, and Ctrl+C copies
    // the grid's selection, not a single cell.
    void keypadDecimalInGridEditor_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::newRow("German") << ",";
        QTest::newRow("English") << ".";
    }
    void keypadDecimalInGridEditor()
    {
        QFETCH(QString, separator);
        m_main->setDEZIMALPUNKT(separator);
        show();
        m_window->SSTab()->setCurrentIndex(2);
        FlexGrid grid(m_window->msgFLX(0));
        grid.setRow(1);
        grid.setCol(1);
        focus(m_window->msgFLX(0));
        QTest::keyClicks(m_window->msgFLX(0), QStringLiteral("1"));
        QLineEdit* editor = m_window->txtFLX(0);
        QVERIFY(editor->isVisible());
        QCOMPARE(QApplication::focusWidget(), editor);
        QTest::keyClick(editor, Qt::Key_Period, Qt::KeypadModifier);
        QTest::keyClicks(editor, QStringLiteral("5"));
        QCOMPARE(editor->text(), QStringLiteral("1") + separator + QStringLiteral("5"));
    }

    void copyInGrid()
    {
        show();
        m_window->SSTab()->setCurrentIndex(2);
        FlexGrid grid(m_window->msgFLX(0));
        grid.setRows(3);
        grid.setTextMatrix(1, 1, QStringLiteral("50"));
        grid.setTextMatrix(2, 1, QStringLiteral("100"));
        grid.setRow(1);
        grid.setCol(1);
        grid.setRowSel(2);
        grid.setColSel(1);
        QApplication::clipboard()->setText(QStringLiteral("before"));
        focus(m_window->msgFLX(0));
        QTest::keyClick(m_window->msgFLX(0), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("50\r100"));
    }

    // The buttons commit the cell being edited, then insert or remove a row of their own grid.
    void rowButtons()
    {
        show();
        m_window->SSTab()->setCurrentIndex(2);
        FlexGrid grid(m_window->msgFLX(1));
        grid.setRow(1);
        grid.setCol(1);
        focus(m_window->msgFLX(1));
        QTest::keyClicks(m_window->msgFLX(1), QStringLiteral("2"));
        QVERIFY(m_window->txtFLX(1)->isVisible());
        QTest::keyClicks(m_window->txtFLX(1), QStringLiteral("00"));
        QTest::mouseClick(m_window->cmdH(1), Qt::LeftButton);
        QCOMPARE(grid.TextMatrix(2, 1), QStringLiteral("200"));
        QCOMPARE(grid.Rows(), 3);
        QCOMPARE(FlexGrid(m_window->msgFLX(0)).Rows(), 2);
        grid.setRow(1);
        QTest::mouseClick(m_window->cmdW(1), Qt::LeftButton);
        QCOMPARE(grid.Rows(), 2);
        QTest::mouseClick(m_window->cmdW(1), Qt::LeftButton);
        QVERIFY(!grid.Enabled());
    }

    // A row button first commits the cell being edited, like the save; while the grid refuses the value the
    // rows stay as they are and the editor keeps the value over its cell, until the user corrects it.
    void rowButtonsWaitForARefusedValue_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::addColumn<QStringList>("stresses"); // the grid's data rows before
        QTest::addColumn<int>("row");              // the row being edited
        QTest::addColumn<QStringList>("after");    // the stresses after the corrected value and the command
        QTest::newRow("remove the last row")
            << false << QStringList{"50", "100", "200"} << 3 << QStringList{"50", "100"};
        QTest::newRow("remove the only row") << false << QStringList{"50"} << 1 << QStringList{""};
        QTest::newRow("insert") << true << QStringList{"50", "100"} << 2 << QStringList{"50", "", "75"};
    }
    void rowButtonsWaitForARefusedValue()
    {
        QFETCH(bool, insert);
        QFETCH(QStringList, stresses);
        QFETCH(int, row);
        QFETCH(QStringList, after);
        show();
        m_window->SSTab()->setCurrentIndex(2);
        QTableWidget* table = m_window->msgFLX(0);
        FlexGrid grid(table);
        grid.setRows(1 + int(stresses.size()));
        for (int i = 0; i < stresses.size(); ++i)
            grid.setTextMatrix(1 + i, 1, stresses.at(i));
        grid.setRow(row);
        grid.setCol(1);
        focus(table);
        QTest::keyClicks(table, QStringLiteral("x"));
        QLineEdit* editor = m_window->txtFLX(0);
        QVERIFY(editor->isVisible());
        QPushButton* button = insert ? m_window->cmdH(0) : m_window->cmdW(0);
        auto column = [&] {
            QStringList texts;
            for (int r = 1; r < grid.Rows(); ++r)
                texts.append(grid.TextMatrix(r, 1));
            return texts;
        };

        m_main->scripted().queueMessage(MsgResult::Ok);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(m_main->scripted().messages().size(), 1);
        QCOMPARE(m_main->scripted().lastMessage().text,
                 QStringLiteral("Eingegeber Wert ist kein gültiges Zahlenformat!"));
        QCOMPARE(column(), stresses);
        QVERIFY(grid.Enabled());
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("x"));
        QCOMPARE(m_window->flx(0)->EZNR(), std::int16_t(row));

        // Corrected, the value lands in its own cell and the command runs.
        editor->setText(QStringLiteral("75"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(m_main->scripted().messages().size(), 1);
        QVERIFY(editor->isHidden());
        QCOMPARE(column(), after);
        QCOMPARE(grid.Enabled(), after != QStringList{""});
    }

    // Leaving a missing identification: one message, and the focus stays; a filled one lets it go.
    void identificationCheck_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::newRow("German, empty") << 3 << "" << true << "Datensatzkennzeichnung fehlt!"
                                       << "Datenfehler";
        QTest::newRow("German, blanks") << 3 << "   " << true << "Datensatzkennzeichnung fehlt!"
                                        << "Datenfehler";
        QTest::newRow("German, nothing visible")
            << 3 << QStringLiteral("\u200B \u2060") << true << "Datensatzkennzeichnung fehlt!"
            << "Datenfehler";
        QTest::newRow("German, joiner, selector and no-break space")
            << 3 << QStringLiteral("\u034F\u00A0\uFE0F") << true << "Datensatzkennzeichnung fehlt!"
            << "Datenfehler";
        QTest::newRow("English, empty") << 1 << "" << true << "File name is missing!"
                                        << "Data error";
        QTest::newRow("English, ideographic space and Hangul filler")
            << 1 << QStringLiteral("\u3000\u3164\u2007") << true << "File name is missing!"
            << "Data error";
        QTest::newRow("other language, empty") << 5 << "" << true << ""
                                               << "";
        QTest::newRow("filled") << 3 << " P 1 " << false << ""
                                << "";
    }
    void identificationCheck()
    {
        QFETCH(int, language);
        QFETCH(QString, text);
        QFETCH(bool, missing);
        QFETCH(QString, message);
        QFETCH(QString, title);
        show(language);
        m_window->txtKEN()->setText(text);
        focus(m_window->txtKEN());
        if (!message.isEmpty())
            m_main->scripted().queueMessage(MsgResult::Ok);
        QTest::keyClick(m_window->txtKEN(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget() == m_window->txtKEN(), missing);
        if (!missing)
            QCOMPARE(QApplication::focusWidget(), m_window->txtKOM());
        QCOMPARE(m_main->scripted().messages().size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            const MessageRequest& box = m_main->scripted().lastMessage();
            QCOMPARE(box.text, message);
            QCOMPARE(box.title, title);
            QCOMPARE(box.buttons, MsgButtons::Ok);
            QCOMPARE(box.icon, MsgIcon::Warning);
        }
        QCOMPARE(m_window->txtKEN()->text(), text);
    }

    // Focus taken by another window or a popup is no move within the window.
    void identificationIgnoresOtherWindows()
    {
        show();
        m_window->txtKEN()->clear();
        focus(m_window->txtKEN());
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCoreApplication::processEvents();
        QCOMPARE(m_main->scripted().messages().size(), 0);
    }

    void lossOnIgnitionCoupling()
    {
        show();
        m_window->SSTab()->setCurrentIndex(2);
        QTest::mouseClick(chk(QStringLiteral("GVD"), 0), Qt::LeftButton, {}, QPoint(8, 10));
        QVERIFY(chk(QStringLiteral("GVD"), 0)->isChecked());
        QVERIFY(chk(QStringLiteral("GV"), 0)->isChecked());
        QTest::mouseClick(chk(QStringLiteral("GVD"), 0), Qt::LeftButton, {}, QPoint(8, 10));
        QVERIFY(!chk(QStringLiteral("GVD"), 0)->isChecked());
        QVERIFY(chk(QStringLiteral("GV"), 0)->isChecked());
        // A click on the carried-out box with the planned one ticked plans the loss on ignition again.
        chk(QStringLiteral("GVD"), 0)->setChecked(true);
        chk(QStringLiteral("GV"), 0)->setChecked(false);
        m_window->SSTab()->setCurrentIndex(3);
        QTest::mouseClick(chk(QStringLiteral("GVD"), 1), Qt::LeftButton, {}, QPoint(8, 10));
        QVERIFY(chk(QStringLiteral("GV"), 0)->isChecked());
        QVERIFY(!chk(QStringLiteral("GV"), 1)->isChecked());
        // Filling a sample in ticks it as a click would.
        chk(QStringLiteral("GV"), 0)->setChecked(false);
        chk(QStringLiteral("GVD"), 0)->setChecked(false);
        chk(QStringLiteral("GVD"), 0)->setChecked(true);
        QVERIFY(chk(QStringLiteral("GV"), 0)->isChecked());
    }

    void furtherTestName()
    {
        show();
        QCOMPARE(chk(QStringLiteral("WV"), 1)->text(), QString());
        m_window->SSTab()->setCurrentIndex(2);
        focus(m_window->txtWV(0));
        QTest::keyClicks(m_window->txtWV(0), QStringLiteral("Scherversuch"));
        QCOMPARE(chk(QStringLiteral("WV"), 1)->text(), QStringLiteral("Scherversuch"));
        m_window->txtWV(0)->clear();
        QCOMPARE(chk(QStringLiteral("WV"), 1)->text(), QString());
        m_window->txtWV(1)->setText(QStringLiteral("12,5"));
        QCOMPARE(chk(QStringLiteral("WV"), 1)->text(), QString());
    }

    // The focus starts in the identification, the first control of the tab order.
    void tabOrderStartsAtIdentification()
    {
        show();
        QCOMPARE(QApplication::focusWidget(), m_window->txtKEN());
        QTest::keyClick(m_window->txtKEN(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_window->txtKOM());
        QTest::keyClick(m_window->txtKOM(), Qt::Key_Tab);
        QVERIFY(m_window->SSTab()->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_window->textBox(QStringLiteral("txtBP")));
    }
};

QTEST_MAIN(TestEingabeKeys)
#include "tst_eingabe_keys.moc"
