#pragma once

#include "FakeMainServices.h"
#include "drawing/clsGRAFIK.h"
#include "platform/Connection.h"
#include "platform/RecordingTarget.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

namespace plova::test {

// A diagram on a recording target over a copy of the empty project database with sample 1 active.
// The target is A4 in millimetres at 96 dpi; the frame is the pages' one by default (x to the right,
// y downwards, one world unit per millimetre) with the plot area from (10, 10) to (110, 110).
struct DiagramFixture
{
    QTemporaryDir dir;
    FakeMainServices main;
    std::unique_ptr<RecordingTarget> target;
    std::unique_ptr<clsGRAFIK> diagram;

    explicit DiagramFixture(TargetKind kind = TargetKind::PictureBox)
    {
        main.openTemplateCopy(dir.path());
        db().execute(QStringLiteral("INSERT INTO [E1] ([ID], [KEN], [AKT]) VALUES (1, 'P1', 1)"));
        target = std::make_unique<RecordingTarget>(kind);
        diagram = std::make_unique<clsGRAFIK>(main);
        diagram->setEOBJEKT(target.get());
        diagram->setFrame(pageFrame());
        target->clearRecording();
    }

    Connection& db() { return *main.cnnX(); }
    ScriptedDialogService& dialogs() { return main.scripted(); }

    static clsGRAFIK::CoordinateFrame pageFrame()
    {
        clsGRAFIK::CoordinateFrame f;
        f.OX = 1;
        f.OY = -1;
        f.RL = 10;
        f.RO = 10;
        f.RR = 100;
        f.RU = 187;
        f.XMIN = 0;
        f.XMAX = 100;
        f.YMIN = 0;
        f.YMAX = 100;
        f.MX = 1;
        f.MY = 1;
        return f;
    }

    QList<DrawPrimitive> lines() const { return target->primitives(DrawPrimitive::Kind::Line); }
    QList<DrawPrimitive> texts() const { return target->texts(); }
};

inline bool near(double a, double b, double tolerance = 1e-3)
{
    return std::fabs(a - b) <= tolerance;
}

inline bool samePoint(QPointF a, QPointF b, double tolerance = 1e-3)
{
    return near(a.x(), b.x(), tolerance) && near(a.y(), b.y(), tolerance);
}

// A segment drawn from a to b, in either direction.
inline bool sameSegment(const DrawPrimitive& line, QPointF a, QPointF b, double tolerance = 1e-3)
{
    return (samePoint(line.p1, a, tolerance) && samePoint(line.p2, b, tolerance)) ||
           (samePoint(line.p1, b, tolerance) && samePoint(line.p2, a, tolerance));
}

inline QString describe(const QList<DrawPrimitive>& lines)
{
    QStringList parts;
    for (const DrawPrimitive& l : lines)
        parts.append(QStringLiteral("(%1,%2)-(%3,%4)").arg(l.p1.x()).arg(l.p1.y()).arg(l.p2.x()).arg(l.p2.y()));
    return parts.join(QLatin1Char(' '));
}

} // namespace plova::test
