#pragma once

#include "FakeMainServices.h"
#include "TestOutput.h"
#include "drawing/DiagramFixture.h"
#include "platform/Connection.h"
#include "platform/RecordSet.h"

#include "pages/PageBuilder.h"
#include "pages/PagePicture.h"
#include "pages/SingleSamplePage.h"

#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollBar>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

namespace plova::test {

// Stage rows of E3 or E4: (NR, SI).
using StageRows = QList<std::pair<int, double>>;

// A copy of the empty project database with samples the test writes, a main window stand-in and an MDI
// area to load pages into.
struct PageFixture
{
    QTemporaryDir dir;
    FakeMainServices main;
    QMdiArea area;

    PageFixture()
    {
        main.openTemplateCopy(dir.path());
        main.environment().setWaitEnabled(false);
        area.resize(1100, 900);
    }

    Connection& db() { return *main.cnnX(); }
    ScriptedDialogService& dialogs() { return main.scripted(); }

    // A sample in E1 (made the only active one when active) and, when columns are given, its E2 row.
    void addSample(int id, const QString& ken, bool active = true, const QStringList& e2Columns = {},
                   const QList<Variant>& e2Values = {})
    {
        if (active)
            db().execute(QStringLiteral("UPDATE [E1] SET [AKT]=0"));
        db().execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT]) VALUES (?,?,?,?)"),
                     {Variant(std::int32_t(id)), Variant(ken), Variant(QStringLiteral("Kommentar ") + ken),
                      Variant(std::int32_t(active ? 1 : 0))});
        if (!e2Columns.isEmpty())
            insert(QStringLiteral("E2"), id, e2Columns, e2Values);
    }

    void activate(int id)
    {
        db().execute(QStringLiteral("UPDATE [E1] SET [AKT]=CASE WHEN [ID]=? THEN 1 ELSE 0 END"),
                     {Variant(std::int32_t(id))});
    }

    void insert(const QString& table, int id, const QStringList& columns, const QList<Variant>& values)
    {
        QStringList names{QStringLiteral("[ID]")};
        QStringList marks{QStringLiteral("?")};
        for (const QString& column : columns) {
            names << QStringLiteral("[%1]").arg(column);
            marks << QStringLiteral("?");
        }
        QList<Variant> all{Variant(std::int32_t(id))};
        all += values;
        db().execute(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                         .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                     all);
    }

    // Stage rows as the input window stores them: the stress a single.
    void addStages(const QString& table, int id, const StageRows& stages)
    {
        for (const auto& [nr, si] : stages)
            insert(table, id, {QStringLiteral("NR"), QStringLiteral("SI")},
                   {Variant(std::int16_t(nr)), Variant(float(si))});
    }

    int count(const QString& sql, const QList<Variant>& values = {})
    {
        RecordSet rows = db().openRecordSet(sql, values);
        return rows.atEnd() ? 0 : rows.field(0).toLong();
    }

    SingleSamplePage& load(const SinglePageDescriptor& page) { return loadSingleSamplePage(main, area, page); }

    // Texts drawn on a picture, as drawn (Greek letters shown as such), in drawing order.
    static QStringList texts(const PagePicture& picture)
    {
        QStringList result;
        for (const DrawPrimitive& p : picture.drawn()) {
            if (p.kind == DrawPrimitive::Kind::Text || p.kind == DrawPrimitive::Kind::RotatedText)
                result << p.text;
        }
        return result;
    }

    // Saves what a page shows, its surface with the pictures and the scroll bar where they stand, as a
    // PNG in the test-output folder (the page's upper part, A4 wide).
    static QString savePng(SingleSamplePage& page, const QString& name)
    {
        const QRect area(0, 0, 800, 700);
        QImage image(area.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            const QImage& surface = page.surface()->image();
            if (!surface.isNull())
                painter.drawImage(0, 0, surface);
            for (int number : {13, 12, 11}) {
                PagePicture* picture = page.picture(number);
                painter.drawImage(picture->geometry().topLeft(), picture->image());
                for (QScrollBar* bar : picture->findChildren<QScrollBar*>()) {
                    if (!bar->isHidden())
                        bar->render(&painter, picture->geometry().topLeft() + bar->geometry().topLeft());
                }
            }
        }
        const QString file = testOutputDir() + QStringLiteral("/") + name + QStringLiteral(".png");
        image.save(file);
        return file;
    }
};

} // namespace plova::test
