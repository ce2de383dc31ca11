/*
 * Sets up a main window over a scripted environment and gives tests short ways to fill, read and
 * compare sample tables. The constructor builds the window and installs the commands; start() then
 * loads it and has to be called by the test. The sample list is replaced by a callback that
 * answers from the list fields, so no dialog waits for a user. The table helpers go through the
 * main window's connection, which must exist when they are called.
 */
#pragma once

// A started main window on a developer-mode suite with empty sample tables, scripted boxes and the
// input commands installed, for the tests of saving and opening samples.

#include "SuiteFixture.h"
#include "commands/EingabeCommands.h"

#include "frame/StatusPanel.h"
#include "frame/frmMAIN.h"
#include "input/mdiEINGABE.h"
#include "platform/Connection.h"
#include "platform/Environment.h"
#include "platform/RecordSet.h"
#include "platform/ScriptedDialogService.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace plova::test {

struct EingabeFixture
{
    // Static because the initializer of suite calls it while the fixture itself is still being
    // constructed.
    static SuiteFixture::Options options()
    {
        SuiteFixture::Options o;
        o.developerMode = true;
        o.demoSamples = false;
        return o;
    }

    // Declared ahead of the window: members are built in this order, and the window's constructor
    // is handed env and boxes.
    SuiteFixture suite{options()};
    Environment env = Environment::forTests();
    ScriptedDialogService boxes;
    std::unique_ptr<frmMAIN> main;
    EingabeCommands* commands = nullptr;
    // What the sample list answers, after writing the active flags the test asks for.
    QString listAnswer = QStringLiteral("OK");
    // The samples left active when the list is answered; used only if listChangesSelection is set
    // and the answer is "OK".
    QList<std::int32_t> listSelection;
    bool listChangesSelection = false;
    // Counts every call of the list, whatever its answer, so a test can check that it was shown or
    // skipped.
    int listShown = 0;

    explicit EingabeFixture(const QString& locale = QStringLiteral("de_DE"))
    {
        // The environment is configured and given its locale before the window exists, so the
        // window is created under the locale the test asked for.
        suite.configure(env);
        env.setLocale(QLocale(locale));
        main = std::make_unique<frmMAIN>(env, boxes);
        installEingabeCommands(*main);
        commands = main->findChild<EingabeCommands*>();
        // The callback reads the fields when it is called, not now, so a test may set them after
        // construction. It captures this, so the fixture must stay where it is while the window
        // lives.
        commands->setSampleList([this] {
            ++listShown;
            if (listChangesSelection && listAnswer == QLatin1String("OK")) {
                // Clears all flags first, so exactly the selection ends up active among positive
                // IDs: with 1, 2 and 3 stored and {2} selected, 1 and 3 become 0 and 2 becomes 1.
                db().execute(QStringLiteral("UPDATE [E1] SET [AKT]=0 WHERE [ID]>0"));
                for (std::int32_t id : listSelection)
                    db().execute(QStringLiteral("UPDATE [E1] SET [AKT]=1 WHERE [ID]=?"), {Variant(id)});
            }
            main->setTag(listAnswer);
        });
    }
    ~EingabeFixture()
    {
        // The window goes first, while env, boxes and the test's locale are still in place.
        // commands was found among its children and must not be used after this.
        main.reset();
        env.setLocale(QLocale(QLocale::German, QLocale::Germany));
    }

    // True only if loading left the program running; the constructor alone does not load the
    // window.
    bool start() { return main->MDIForm_Load().running; }
    QString unexpected() const { return boxes.unexpectedDescription(); }
    Connection& db() { return *main->cnnX(); }

    // Writes the E1 row alone, with no rows in other tables. A null QVariant is stored as NULL,
    // which is also what an omitted kom gives.
    void addSample(std::int32_t id, const QVariant& ken, bool active, const QVariant& kom = {})
    {
        db().execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT]) VALUES (?,?,?,?)"),
                     {Variant(id), ken.isNull() ? Variant::null() : Variant(ken.toString()),
                      kom.isNull() ? Variant::null() : Variant(kom.toString()), Variant(active)});
    }

    // Tables row by row as text, for "nothing changed" comparisons: every table, or the rows of one
    // sample in the tables named.
    QString dump(std::optional<std::int32_t> id = std::nullopt, QStringList tables = {})
    {
        // With an id but no table names, every table is filtered by [ID], so each of them must
        // have that column.
        if (tables.isEmpty())
            tables = db().tableNames();
        QStringList lines;
        for (const QString& table : tables) {
            RecordSet rows(db(),
                           QStringLiteral("SELECT * FROM [") + table + QStringLiteral("]") +
                               (id ? QStringLiteral(" WHERE [ID]=?") : QString()) + QStringLiteral(" ORDER BY rowid"),
                           id ? QList<Variant>{Variant(*id)} : QList<Variant>{});
            for (; !rows.atEnd(); rows.moveNext()) {
                QStringList cells{table};
                // A row of table T holding 7 and Null becomes "T|7|<null>". Null is marked because
                // toMessageText() gives "" for it, and it would then look like an empty text.
                for (int c = 0; c < rows.fieldCount(); ++c)
                    cells.append(rows.field(c).isNull() ? QStringLiteral("<null>") : rows.field(c).toMessageText());
                lines.append(cells.join(QLatin1Char('|')));
            }
        }
        return lines.join(QLatin1Char('\n'));
    }

    // One column of the sample's rows of a table, in NR order where the table has it.
    QList<Variant> column(const QString& table, const QString& col, std::int32_t id)
    {
        // Only these two tables are sorted by [NR]; for others the order is whatever the database
        // returns.
        const bool ordered = table == QLatin1String("E3") || table == QLatin1String("E4");
        RecordSet rows(db(),
                       QStringLiteral("SELECT [") + col + QStringLiteral("] FROM [") + table +
                           QStringLiteral("] WHERE [ID]=?") + (ordered ? QStringLiteral(" ORDER BY [NR]") : QString()),
                       {Variant(id)});
        QList<Variant> values;
        for (; !rows.atEnd(); rows.moveNext())
            values.append(rows.field(0));
        return values;
    }
    Variant value(const QString& table, const QString& col, std::int32_t id)
    {
        // Takes the first row's value. Empty means that there is no row, as distinct from a Null
        // stored in the column.
        const QList<Variant> values = column(table, col, id);
        return values.isEmpty() ? Variant() : values.first();
    }
    int count(const QString& table, std::int32_t id)
    {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM [") + table + QStringLiteral("] WHERE [ID]=?"), {Variant(id)})
            .toLong();
    }

    mdiEINGABE* form() const { return commands->inputWindow(); }
    // True only when both panels show and all three menus are disabled. isVisibleTo() asks whether
    // a panel would show if the main window did, so the window itself need not be on screen.
    bool editing() const
    {
        return main->panel(8)->isVisibleTo(main.get()) && main->panel(9)->isVisibleTo(main.get()) &&
               !main->menuItem(QStringLiteral("mnuDATEI"))->isEnabled() &&
               !main->menuItem(QStringLiteral("mnuAUSWERTEN"))->isEnabled() &&
               !main->menuItem(QStringLiteral("mnuEXTRAS"))->isEnabled();
    }
    // Not the plain opposite of editing(): with one panel showing or one menu out of step, both
    // are false, so a half-finished switch fails either check.
    bool idle() const
    {
        return !main->panel(8)->isVisibleTo(main.get()) && !main->panel(9)->isVisibleTo(main.get()) &&
               main->menuItem(QStringLiteral("mnuDATEI"))->isEnabled() &&
               main->menuItem(QStringLiteral("mnuAUSWERTEN"))->isEnabled() &&
               main->menuItem(QStringLiteral("mnuEXTRAS"))->isEnabled();
    }
};

} // namespace plova::test
