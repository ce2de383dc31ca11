#pragma once

#include "FakeMainServices.h"
#include "platform/Connection.h"
#include "platform/Variant.h"

#include <QLocale>
#include <QTemporaryDir>

namespace plova::test {

// A working copy of the empty template with samples written straight into its tables, and the main
// window as the comparison pages see it (German, decimal comma).
class ComparisonFixture
{
public:
    ComparisonFixture()
    {
        main.environment().setLocale(QLocale(QLocale::German, QLocale::Germany));
        main.openTemplateCopy(m_dir.path());
    }

    Connection& db() { return *main.cnnX(); }

    void addSample(qint32 id, const QString& ken, bool active, const QString& kom = {})
    {
        db().execute(
            QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT]) VALUES (?,?,?,?)"),
            {Variant(id), Variant(ken), kom.isEmpty() ? Variant::null() : Variant(kom), Variant(active ? 1 : 0)});
    }
    // One value of a sample's row in E2 or E5; the row is added when it is missing.
    void set(const QString& table, qint32 id, const QString& column, const Variant& value)
    {
        if (db().scalar(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE [ID]=?").arg(table), {Variant(id)}).toLong() ==
            0)
            db().execute(QStringLiteral("INSERT INTO [%1] ([ID]) VALUES (?)").arg(table), {Variant(id)});
        db().execute(QStringLiteral("UPDATE [%1] SET [%2]=? WHERE [ID]=?").arg(table, column), {value, Variant(id)});
    }
    void addStage(const QString& table, qint32 id, int nr, double si)
    {
        db().execute(QStringLiteral("INSERT INTO [%1] ([ID],[NR],[SI]) VALUES (?,?,?)").arg(table),
                     {Variant(id), Variant(nr), Variant(si)});
    }
    void setComment(const QString& kom)
    {
        db().execute(QStringLiteral("DELETE FROM [M1]"));
        db().execute(QStringLiteral("INSERT INTO [M1] ([IDM],[KOM]) VALUES (1,?)"), {Variant(kom)});
    }

    FakeMainServices main;

private:
    QTemporaryDir m_dir;
};

} // namespace plova::test
