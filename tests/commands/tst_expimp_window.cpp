// The export/import dialog in the running program: the File menu's command opens it over the real
// main window, a sample is exported into another project, and the project is marked changed.

#include "FileSizeLimit.h"
#include "ProgramFixture.h"
#include "ProjectFiles.h"
#include "SqliteClient.h"
#include "TestOutput.h"

#include "commands/frmEXPIMP.h"
#include "frame/frmMAIN.h"
#include "platform/Connection.h"
#include "platform/Environment.h"
#include "platform/FolderModel.h"
#include "platform/ScriptedDialogService.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>

using namespace plova;
using namespace plova::test;

namespace {

// The started program on a suite with the demo project and a second project beside it.
struct Program : ProgramFixture
{
    QString otherFolder;

    explicit Program(const QString& locale = QStringLiteral("de_DE")) : ProgramFixture({}, locale)
    {
        otherFolder = suite.projectsFolder() + QStringLiteral("/BV-2023.11");
        auto other = ProjectFiles::open(ProjectFiles::makeProject(otherFolder));
        ProjectFiles::addSample(*other, 41, QStringLiteral("KB 1/2"), QStringLiteral("Auffüllung"));
        other.reset();
        main->resize(1280, 900);
        start();
    }

    bool menuEnabled(const char* name) const { return main->menuItem(QString::fromLatin1(name))->isEnabled(); }

    // Runs the File menu's Export-Import with `inside` acting in the open dialog; a dialog left open by
    // a failed check is closed so that nothing waits for it.
    void exportImport(const std::function<void(frmEXPIMP&)>& inside)
    {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<frmEXPIMP*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            inside(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        main->menuItem(QStringLiteral("mnuEXPIMP"))->trigger();
    }
};

} // namespace

class tst_ExpImpWindow : public QObject
{
    Q_OBJECT

private slots:
    void exportFromTheFileMenu();
    void closingWithoutAProjectLeavesTheProjectUnchanged();
    void aClickSelectsTheFolderUnderThePointer();
    void aFullDiskIsToldOnce();
};

void tst_ExpImpWindow::exportFromTheFileMenu()
{
    Program p;
    QVERIFY(!p.main->GEAENDERT());
    bool opened = false;
    bool menusOffWhileOpen = false;
    bool ownedByMain = false;
    QStringList external;
    p.exportImport([&](frmEXPIMP& dialog) {
        opened = true;
        ownedByMain = dialog.parentWidget() == p.main.get();
        menusOffWhileOpen = !p.menuEnabled("mnuDATEI") && !p.menuEnabled("mnuAUSWERTEN") && !p.menuEnabled("mnuEXTRAS");
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Export/Import"));
        QCOMPARE(dialog.fraIMP()->title(), QStringLiteral("Aktuelles Projekt: BV-2024.07"));
        QCOMPARE(dialog.lstIMP()->count(), SuiteFixture::demoSampleCount());
        // The folder list starts in the projects folder, which holds no database.
        QCOMPARE(dialog.lstEXP()->count(), 0);

        // The folder list opens down to the projects folder.
        FolderModel* folders = dialog.folders();
        QCOMPARE(dialog.dirEXP()->model(), folders);
        const auto shown = [&] { return folders->filePath(dialog.dirEXP()->currentIndex()); };
        QCOMPARE(shown(), p.suite.projectsFolder());
        // Opened, with its projects below it.
        QVERIFY(dialog.dirEXP()->isExpanded(dialog.dirEXP()->currentIndex()));

        // The user chooses the other project's folder in the list; it stays chosen while the list
        // goes on reading folders.
        dialog.dirEXP()->setCurrentIndex(folders->index(p.otherFolder));
        QCOMPARE(dialog.fraEXP()->title(), QStringLiteral("Projekt BV-2023.11"));
        QTest::qWait(200);
        QCOMPARE(shown(), p.otherFolder);
        QCOMPARE(dialog.lstEXP()->count(), 1);
        dialog.lstIMP()->item(0)->setSelected(true);
        dialog.lstIMP()->item(2)->setSelected(true);
        dialog.cmdEXP()->click();
        for (int i = 0; i < dialog.lstEXP()->count(); ++i)
            external << dialog.lstEXP()->item(i)->text();
        // The source keeps its selection, the refilled target has none.
        QCOMPARE(frmEXPIMP::selectedRows(dialog.lstIMP()), QList<int>({0, 2}));
        QVERIFY(frmEXPIMP::selectedRows(dialog.lstEXP()).isEmpty());
        QVERIFY(dialog.grab().save(QDir(testOutputDir()).filePath(QStringLiteral("frmEXPIMP.png"))));
        dialog.cmdSCHLIESSEN()->click();
    });
    QVERIFY(opened);
    QVERIFY(ownedByMain);
    QVERIFY(menusOffWhileOpen);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(external.size(), 3);
    QVERIFY(p.main->GEAENDERT());
    QCOMPARE(p.main->tag(), QStringLiteral("OK"));
    QVERIFY(p.menuEnabled("mnuDATEI") && p.menuEnabled("mnuAUSWERTEN") && p.menuEnabled("mnuEXTRAS"));
    auto other = ProjectFiles::open(p.otherFolder + QStringLiteral("/PLOVA.mdb"));
    QCOMPARE(other->scalar(QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [ID] IN (42,43)")).toLong(), 2);
    QVERIFY2(!p.boxes.unexpected(), qPrintable(p.boxes.unexpectedDescription()));
}

void tst_ExpImpWindow::closingWithoutAProjectLeavesTheProjectUnchanged()
{
    Program p(QStringLiteral("en_US"));
    bool opened = false;
    p.exportImport([&](frmEXPIMP& dialog) {
        opened = true;
        QCOMPARE(dialog.fraIMP()->title(), QStringLiteral("Selected Projekt: BV-2024.07"));
        QCOMPARE(dialog.fraEXP()->title(), QStringLiteral("External Project"));
        QCOMPARE(dialog.cmdSCHLIESSEN()->text(), QStringLiteral("Quit"));
        // Export with nothing open does nothing.
        dialog.lstIMP()->item(0)->setSelected(true);
        dialog.cmdEXP()->click();
        QCOMPARE(dialog.lstEXP()->count(), 0);
        dialog.close();
    });
    QVERIFY(opened);
    QVERIFY(!p.main->GEAENDERT());
    QCOMPARE(p.main->tag(), QString());
    QVERIFY(p.menuEnabled("mnuDATEI") && p.menuEnabled("mnuAUSWERTEN") && p.menuEnabled("mnuEXTRAS"));
    QVERIFY2(!p.boxes.unexpected(), qPrintable(p.boxes.unexpectedDescription()));
}

// Right after the dialog opens, the folder list already shows the projects folder, and a click there
// chooses the folder under the pointer, which stays under the pointer afterwards.
void tst_ExpImpWindow::aClickSelectsTheFolderUnderThePointer()
{
    Program p;
    // Many folders around the way down, so that reading them takes a while.
    for (int i = 0; i < 60; ++i) {
        QDir().mkpath(p.suite.projectsFolder() + QStringLiteral("/AA-%1").arg(i, 2, 10, QLatin1Char('0')));
        QDir().mkpath(p.suite.projectsFolder() + QStringLiteral("/../AB-%1").arg(i, 2, 10, QLatin1Char('0')));
    }
    bool clicked = false;
    p.exportImport([&](frmEXPIMP& dialog) {
        QTreeView* list = dialog.dirEXP();
        const QAbstractItemModel* model = list->model();
        const QModelIndex projects = list->currentIndex();
        QVERIFY(projects.isValid());
        QCOMPARE(projects.data().toString(), QFileInfo(p.suite.projectsFolder()).fileName());
        QModelIndex other;
        // The user opens the projects folder (it is open already).
        list->expand(projects);
        for (int row = 0; row < model->rowCount(projects); ++row) {
            const QModelIndex project = model->index(row, 0, projects);
            if (project.data().toString() == QLatin1String("BV-2023.11"))
                other = project;
        }
        QVERIFY(other.isValid());
        list->scrollTo(other);
        const QPoint at = list->visualRect(other).center();
        QVERIFY(list->viewport()->rect().contains(at));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        clicked = true;
        QTest::qWait(300);
        QCOMPARE(list->currentIndex().data().toString(), QStringLiteral("BV-2023.11"));
        QCOMPARE(list->indexAt(at).data().toString(), QStringLiteral("BV-2023.11"));
        QCOMPARE(dialog.fraEXP()->title(), QStringLiteral("Projekt BV-2023.11"));
        QCOMPARE(dialog.lstEXP()->count(), 1);
        // Opening a folder shows its folders at once.
        list->expand(other);
        QTest::qWait(100);
        QCOMPARE(list->indexAt(at).data().toString(), QStringLiteral("BV-2023.11"));
        dialog.cmdSCHLIESSEN()->click();
    });
    QVERIFY(clicked);
    QVERIFY2(!p.boxes.unexpected(), qPrintable(p.boxes.unexpectedDescription()));
}

// The disk is full while a sample is exported through the dialog: no room for the sample, nor for
// SQLite to write back the pages it had changed, so that the other project cannot even be read until
// there is room again. One box says so, naming the file, and the project takes nothing of the sample.
void tst_ExpImpWindow::aFullDiskIsToldOnce()
{
    Program p;
    const QString target = p.otherFolder + QStringLiteral("/PLOVA.mdb");
    // A megabyte of measured points for the first sample of the list.
    p.main->cnnX()->execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<19999) INSERT INTO "
                       "[G2_2] ([ID],[IDOBJEKT],[KEN],[LFDNR],[PKTNR],[PX],[PY]) SELECT (SELECT [ID] FROM [E1] WHERE "
                       "[ID]<>0 ORDER BY [KEN] LIMIT 1), 20, 'P', i % 7, i % 4000, i * 0.001, i * 0.002 FROM n"));
    p.boxes.queueMessage(MsgResult::Ok);
    bool exported = false;
    p.exportImport([&](frmEXPIMP& dialog) {
        dialog.dirEXP()->setCurrentIndex(dialog.folders()->index(p.otherFolder));
        QCOMPARE(dialog.lstEXP()->count(), 1);
        dialog.lstIMP()->item(0)->setSelected(true);
        {
            // Room for half of what the other project holds already.
            FileSizeLimit full(QFileInfo(target).size() / 2);
            QVERIFY(full.isSet());
            dialog.cmdEXP()->click();
        }
        exported = true;
        dialog.cmdSCHLIESSEN()->click();
    });
    QVERIFY(exported);
    QCOMPARE(p.boxes.messageTexts(),
             QStringList{QStringLiteral("VB-Error: 61\r\nDatenträger voll: ") + QDir::toNativeSeparators(target)});
    QCOMPARE(p.boxes.lastMessage().title, QStringLiteral("Export/Import"));
    QVERIFY2(!p.boxes.unexpected(), qPrintable(p.boxes.unexpectedDescription()));
    // With room again, SQLite takes back what it had written of the sample.
    QCOMPARE(sqliteClient(target, QStringLiteral("PRAGMA integrity_check; SELECT [KEN] FROM [E1];")),
             (QStringList{QStringLiteral("ok"), QStringLiteral("KB 1/2")}));
}

QTEST_MAIN(tst_ExpImpWindow)
#include "tst_expimp_window.moc"
