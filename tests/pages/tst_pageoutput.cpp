// Header and footer, printing, keys, activation and the carried-out flags of the single-sample pages.

#include "PageFixture.h"

#include "drawing/clsKOPFFUSS.h"
#include "pages/CarriedOutHitTest.h"
#include "pages/PageKeys.h"
#include "pages/TestCodes.h"
#include "platform/Clock.h"
#include "platform/PrinterTarget.h"
#include "platform/RecordingTarget.h"

#include <QProcess>

using namespace plova;
using namespace plova::test;

namespace {

struct Fixture : PageFixture
{
    Fixture()
    {
        addSample(7, QStringLiteral("B7/1.5"));
        addSample(8, QStringLiteral("B8/2.0"), false);
        main.setPROJEKT(QStringLiteral("BV-2024.07"));
        main.setBEARBEITER(QStringLiteral("M. Albrecht"));
    }

    static QStringList surfaceTexts(SingleSamplePage& page) { return texts(*page.surface()); }
};

// A printer that refuses its paper, as one without a usable device does.
class RefusingPrinter : public RecordingTarget
{
public:
    RefusingPrinter() : RecordingTarget(TargetKind::Printer) {}
    void setPaperSize(int) override { throw VbError(ErrorNumber::PrinterError); }
};

} // namespace

class tst_PageOutput : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Clock::reset(); }

    void headerNumbersThePagesAndShowsOneIdentification_data();
    void headerNumbersThePagesAndShowsOneIdentification();
    void headerShowsTheTimeOfItsDrawing();
};

void tst_PageOutput::headerNumbersThePagesAndShowsOneIdentification_data()
{
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("numbered");
    QTest::addColumn<QString>("pageText");
    QTest::newRow("result page") << true << true << "Seite 2/2";
    QTest::newRow("input page") << false << true << "Seite 1/2";
    QTest::newRow("result page, no numbers") << true << false << "";
    QTest::newRow("input page, no numbers") << false << false << "";
}

void tst_PageOutput::headerNumbersThePagesAndShowsOneIdentification()
{
    QFETCH(bool, result);
    QFETCH(bool, numbered);
    QFETCH(QString, pageText);
    Fixture f;
    // Several samples active: the page still names only its own.
    f.db().execute(QStringLiteral("UPDATE [E1] SET [AKT]=1"));
    SingleSamplePage& page = f.load(result ? SinglePageDescriptor::result() : SinglePageDescriptor::input());
    if (!numbered)
        page.KONTEXT(true, false, page.FARBEMDI(), page.FARBEPIC());
    const QStringList texts = Fixture::surfaceTexts(page);
    QVERIFY2(texts.contains(QStringLiteral("Projekt BV-2024.07")), qPrintable(texts.join(QLatin1Char('|'))));
    QCOMPARE(texts.filter(QStringLiteral("Seite")).join(QLatin1Char('|')), pageText);
    QVERIFY2(texts.contains(QStringLiteral("Datensatz B7/1.5")), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY(!texts.join(QLatin1Char('|')).contains(QStringLiteral("B8/2.0")));
    QCOMPARE(page.header()->identifications(), QStringList({QStringLiteral("B7/1.5")}));
    QVERIFY(texts.contains(QStringLiteral("Bearbeiter: M. Albrecht")));
    QVERIFY(!f.dialogs().unexpected());
}

void tst_PageOutput::headerShowsTheTimeOfItsDrawing()
{
    Fixture f;
    Clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(9, 41)));
    SingleSamplePage& page = f.load(SinglePageDescriptor::result());
    QVERIFY(Fixture::surfaceTexts(page).contains(QStringLiteral("09:41")));
    Fixture::savePng(page, QStringLiteral("pageoutput_header"));

    // Drawn again later: the later time, and still one header.
    Clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(14, 5)));
    page.KOPFFUSSAUSGABE(0);
    const QStringList texts = Fixture::surfaceTexts(page);
    QVERIFY(texts.contains(QStringLiteral("14:05")));
    QVERIFY(!texts.contains(QStringLiteral("09:41")));
    QCOMPARE(texts.count(QStringLiteral("Projekt BV-2024.07")), 1);
}

QTEST_MAIN(tst_PageOutput)
#include "tst_pageoutput.moc"
