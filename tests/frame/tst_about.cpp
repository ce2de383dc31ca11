// The start screen, the about box and the address lines in both languages.

#include "TestOutput.h"
#include "frame/InstitutePictures.h"
#include "frame/clsADRESSE.h"
#include "frame/frmINFO.h"
#include "frame/mdiAUTOSTART.h"

#include "platform/Environment.h"
#include "platform/MainServices.h"
#include "platform/ScriptedDialogService.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using namespace plova;

namespace {

// Just enough of the main window for the three pieces: the language, the boxes and the environment.
class LanguageOnly : public MainServices
{
public:
    explicit LanguageOnly(int programLanguage) : language(programLanguage) {}

    int SPRACHE() const override { return language; }
    QString DEZIMALPUNKT() const override { return QStringLiteral(","); }
    QString PROJEKT() const override { return {}; }
    QString PROJEKTSPFAD() const override { return {}; }
    QString BEARBEITER() const override { return {}; }
    QString BENUTZER() const override { return {}; }
    QString DATENBANKPFAD() const override { return {}; }
    QString XMDBPFAD() override { return {}; }
    Connection* cnnX() override { return nullptr; }
    Connection* cnnX_V() override { return nullptr; }
    QString tag() const override { return {}; }
    void setTag(const QString&) override {}
    bool GEAENDERT() const override { return false; }
    void setGEAENDERT(bool) override {}
    void DATENSATZANZEIGE() override {}
    void stbMAIN_PanelClick(Panel) override {}
    void mnuBEENDEN_Click() override {}
    // A reference cannot be null, so a missing progress bar is reported by throwing. Code that
    // reaches for it through this class ends in the error instead of working on a dummy.
    ProgressIndicator& pgbBERECHNEN() override { throw VbError(ErrorNumber::ObjectRequired); }
    DialogService& dialogs() override { return boxes; }
    Environment& environment() override { return env; }
    void processEvents() override {}

    // Public and changeable, because the objects under test hold a reference to this class: a test
    // can switch the language after they were built.
    int language;
    ScriptedDialogService boxes;
    Environment env = Environment::forTests();
};

} // namespace

// Each test that needs the main window builds its own LanguageOnly, so no language, box or setting
// passes from one test to the next. Expected address texts are read from a clsADRESSE on the same
// main window, which keeps the contact data themselves out of the comparisons.
class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void addressFollowsLanguageOnEveryRead();
    void startScreenTexts_data();
    void startScreenTexts();
    void startScreenLayoutForTwelveByEightThousandTwips();
    void startScreenKeepsProgressBarHidden();
    void aboutBox_data();
    void aboutBox();
    void aboutBoxWithoutStartScreenReportsAndKeepsWhatIsFilled();
    void developersText_data();
    void developersText();
    void pictures();
};

// One const address object is read under the languages 3, 1 and 0. Texts stored at construction
// would stay German after the switch, and the comparison of the two company names would fail.
void TestAbout::addressFollowsLanguageOnEveryRead()
{
    LanguageOnly main(3);
    const clsADRESSE address(main);
    const QString german = address.FIRMA1();
    main.language = 1;
    const QString english = address.FIRMA1();
    QVERIFY(!german.isEmpty());
    QVERIFY(!english.isEmpty());
    QVERIFY(german != english);
    // QString() equals an empty string in a comparison, so these two lines ask for text that is
    // not empty, here with the language still at 1.
    QVERIFY(address.FIRMA2() != QString());
    QVERIFY(address.PLZ() != QString());
    // 0 is neither of the two languages: the parts that depend on the language come back empty,
    // with no fallback to one of them.
    main.language = 0;
    QCOMPARE(address.FIRMA1(), QString());
    QCOMPARE(address.FIRMA2(), QString());
    QCOMPARE(address.PLZ(), QString());
    // The contact data do not depend on the language.
    QVERIFY(!address.STR().isEmpty());
    QVERIFY(!address.VORSITZ().isEmpty());
    QVERIFY(!address.TEL().isEmpty());
    QVERIFY(!address.FAX().isEmpty());
    QVERIFY(address.EMAIL().contains(QLatin1Char('@')));
    QVERIFY(!address.URL().isEmpty());
}

void TestAbout::startScreenTexts_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("chairman");
    QTest::addColumn<QString>("contact");
    QTest::addColumn<QString>("version");
    QTest::newRow("English") << 1 << "Head of Found.: "
                             << "Phone: "
                             << "Version February 2003";
    QTest::newRow("German") << 3 << "Vorsitzender: "
                            << "Telefon: "
                            << "Version Februar 2003";
}

void TestAbout::startScreenTexts()
{
    QFETCH(int, language);
    QFETCH(QString, chairman);
    QFETCH(QString, contact);
    QFETCH(QString, version);
    LanguageOnly main(language);
    const clsADRESSE address(main);
    mdiAUTOSTART screen(main);
    // The pixel size and the twips passed to Form_Load describe the same area at 15 twips to the
    // pixel (96 dpi): 1200 * 15 = 18000 and 800 * 15 = 12000.
    screen.resize(1200, 800);
    screen.Form_Load(18000, 12000);

    QCOMPARE(screen.lblKOPF(0)->text(), address.FIRMA1());
    QCOMPARE(screen.lblKOPF(1)->text(), address.PLZ() + ", " + address.STR());
    QCOMPARE(screen.lblKOPF(2)->text(), chairman + address.VORSITZ());
    QCOMPARE(screen.lblKOPF(3)->text(),
             contact + address.TEL() + ", E-Mail: " + address.EMAIL() + ", Internet: " + address.URL());
    QCOMPARE(screen.lblTITEL()->text(), QStringLiteral("Sarnel"));
    QCOMPARE(screen.lblUNTERTITEL()->text(), QString());
    QCOMPARE(screen.lblVERSION()->text(), version);

    // The language is part of the name, so the second row does not overwrite the picture of the
    // first.
    const QString name = QStringLiteral("start-screen-%1.png").arg(language == 1 ? "en" : "de");
    QVERIFY(screen.grab().save(QDir(test::testOutputDir()).filePath(name)));
}

void TestAbout::startScreenLayoutForTwelveByEightThousandTwips()
{
    // arrange() is called without a window, so the sizes do not depend on the fonts of the
    // machine. In order: the width and height of the area, the sizes of title, subtitle and
    // version text, and the height of a text line, all in twips.
    const StartScreenGeometry g =
        mdiAUTOSTART::arrange(12000, 8000, QSizeF(2000, 800), QSizeF(100, 800), QSizeF(3000, 420), 195);
    // 12000 less a margin of 120 on both sides.
    QCOMPARE(g.fraKOPF.width(), 11760.0);
    QCOMPARE(g.fraKOPF.left(), 120.0);
    QCOMPARE(g.fraKOPF.top(), 0.0);
    QCOMPARE(g.fraKOPF.height(), 1710.0);
    QCOMPARE(g.lblVERSION.top(), 7000.0);
    QCOMPARE(g.lblVERSION.left(), 200.0);
    // The bar is as wide as the version text (3000) and starts at the same left edge. Its top lies
    // three bar heights above that text: 7000 - 1035 = 5965.
    QCOMPARE(g.pgbBERECHNEN.width(), 3000.0);
    QCOMPARE(g.pgbBERECHNEN.height(), 345.0);
    QCOMPARE(g.pgbBERECHNEN.left(), 200.0);
    QCOMPARE(g.pgbBERECHNEN.top(), 7000.0 - 3 * 345.0);
    // The logo: 85 % of the frame's height, a tenth of it from the top, as far from the right edge
    // as half its top.
    QCOMPARE(g.imgTARVO.height(), 0.85 * 1710);
    QCOMPARE(g.imgTARVO.top(), 171.0);
    // Measured inside the frame, whose width of 11760 is the base: less the logo's width of 1500
    // and the gap of 85.5, the left edge is at 10174.5.
    QCOMPARE(g.imgTARVO.left(), 11760.0 - 1500.0 - 85.5);
    // The title centred, at a 2.75th of the free height; the subtitle 1.15 of its height below.
    QCOMPARE(g.lblTITEL.left(), 5000.0);
    // The free height is 8000 less the title's own 800, so the top is at about 2618. QCOMPARE
    // allows for rounding in doubles, so the quotient can stand here as it is.
    QCOMPARE(g.lblTITEL.top(), 7200.0 / 2.75);
    QCOMPARE(g.lblUNTERTITEL.left(), 5950.0);
    QCOMPARE(g.lblUNTERTITEL.top(), 7200.0 / 2.75 + 920.0);
    // The diagram picture 1000 twips in from the right and the bottom, lowered by one text line.
    QCOMPARE(g.imgDIA, QRectF(12000 - 3450 - 1000, 8000 - 2895 - 1000 + 195, 3450, 2895));
}

void TestAbout::startScreenKeepsProgressBarHidden()
{
    LanguageOnly main(3);
    mdiAUTOSTART screen(main);
    screen.resize(1200, 800);
    // Showing a window also shows its children, except those hidden explicitly. With the screen
    // shown, isHidden() below therefore speaks for the bar itself and not for a parent that is not
    // on screen.
    screen.show();
    screen.Form_Load(18000, 12000);
    QVERIFY(screen.pgbBERECHNEN()->isHidden());
    QCOMPARE(screen.pgbBERECHNEN()->minimum(), 0);
    QCOMPARE(screen.pgbBERECHNEN()->maximum(), 100);
}

void TestAbout::aboutBox_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("chairman");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("developedBy");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("version");
    QTest::newRow("English") << 1 << "Info of PLOVA"
                             << "Head of Found.: "
                             << "Phone: "
                             << "Program developed by: "
                             << "Done"
                             << "Version February 2003";
    QTest::newRow("German") << 3 << "Info zu PLOVA"
                            << "Vorsitzender: "
                            << "Telefon: "
                            << "Programmentwicklung: "
                            << "Schließen"
                            << "Version Februar 2003";
}

void TestAbout::aboutBox()
{
    QFETCH(int, language);
    QFETCH(QString, caption);
    QFETCH(QString, chairman);
    QFETCH(QString, phone);
    QFETCH(QString, developedBy);
    QFETCH(QString, button);
    QFETCH(QString, version);
    LanguageOnly main(language);
    // Set before Form_Load, which puts the names into the label checked further down. At 24
    // characters they are short enough to appear uncut.
    main.env.setLegalTrademarks(QStringLiteral("A. Lehmann, B. Tonhauser"));
    const clsADRESSE address(main);
    mdiAUTOSTART screen(main);
    // The box is given this screen and needs it while it loads: with a null pointer its Form_Load
    // ends in error 424, as the next test expects. The screen is therefore filled first.
    screen.Form_Load(18000, 12000);

    frmINFO info(main, &screen);
    info.Form_Load();
    // Form_Load reports a failure in a message box and does not throw. No answer is queued here,
    // so a box would count as unexpected, and its text explains the failure before the labels are
    // compared.
    QVERIFY2(!main.boxes.unexpected(), qPrintable(main.boxes.unexpectedDescription()));
    QCOMPARE(info.windowTitle(), caption);
    QCOMPARE(info.lblVARNHOLT(0)->text(), address.FIRMA1());
    QCOMPARE(info.lblVARNHOLT(1)->text(), address.FIRMA2());
    QCOMPARE(info.lblVARNHOLT(2)->text(), address.PLZ() + ", " + address.STR());
    QCOMPARE(info.lblVARNHOLT(3)->text(), chairman + address.VORSITZ());
    QCOMPARE(info.lblVARNHOLT(4)->text(), phone + address.TEL());
    QCOMPARE(info.lblVARNHOLT(5)->text(), "Fax: " + address.FAX());
    QCOMPARE(info.lblVARNHOLT(6)->text(), "E-Mail: " + address.EMAIL());
    QCOMPARE(info.lblVARNHOLT(7)->text(), "Internet: " + address.URL());
    QCOMPARE(info.lblINFO(0)->text(), QStringLiteral("Brinnow"));
    QCOMPARE(info.lblINFO(1)->text(), QStringLiteral("Sarnel"));
    QCOMPARE(info.lblINFO(2)->text(), QString());
    QCOMPARE(info.lblINFO(3)->text(), QStringLiteral("(PLOVA.exe)"));
    QCOMPARE(info.lblINFO(4)->text(), version);
    // Only the year and the company name are required; the wording around them is left open.
    QVERIFY(info.lblINFO(5)->text().contains(QStringLiteral("2003")));
    QVERIFY(info.lblINFO(5)->text().contains(address.FIRMA1()));
    QCOMPARE(info.lblINFO(6)->text(), developedBy + "A. Lehmann, B. Tonhauser");
    QCOMPARE(info.lblINFO(7)->text(), QString());
    QCOMPARE(info.cmdSCHLIESSEN()->text(), button);
    QVERIFY(info.cmdSCHLIESSEN()->isDefault());

    // The box has to be visible before the click, or the check that the button closed it would
    // pass without the button doing anything.
    info.show();
    const QString name = QStringLiteral("about-box-%1.png").arg(language == 1 ? "en" : "de");
    QVERIFY(info.grab().save(QDir(test::testOutputDir()).filePath(name)));
    info.cmdSCHLIESSEN()->click();
    QVERIFY(!info.isVisible());
}

void TestAbout::aboutBoxWithoutStartScreenReportsAndKeepsWhatIsFilled()
{
    LanguageOnly main(3);
    // Queued before Form_Load, because the error box asks for its answer during that call.
    main.boxes.queueMessage(MsgResult::Ok);
    frmINFO info(main, nullptr);
    info.Form_Load();
    QCOMPARE(main.boxes.messages().size(), 1);
    const MessageRequest& box = main.boxes.lastMessage();
    // Error 424 is "Object required", here for the missing start screen. Only the first line of
    // the text is compared; what follows the line break is left open.
    QVERIFY(box.text.startsWith(QStringLiteral("VB-Error: 424\r\n")));
    QCOMPARE(box.title, QStringLiteral("PLOVA"));
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(box.icon, MsgIcon::Warning);
    // What came before the failure stays.
    QCOMPARE(info.windowTitle(), QStringLiteral("Info zu PLOVA"));
    QCOMPARE(info.lblINFO(0)->text(), QStringLiteral("Brinnow"));
    // The program name belongs to the part after the failure, so its label stays empty. Together
    // with the filled first label this shows that loading stopped in between and was not undone.
    QCOMPARE(info.lblINFO(3)->text(), QString());
}

// The rows mark the edges of one rule: a text longer than 50 characters is cut after a comma at
// position 50 or later, and " ..." is appended. Without such a comma it stays whole, however long
// it is.
void TestAbout::developersText_data()
{
    QTest::addColumn<QString>("developers");
    QTest::addColumn<QString>("shown");

    const QString fortyFive = QStringLiteral("Dipl.-Ing. A. Lehmann, Dr. B. Tonhauser, C.K.");
    QTest::newRow("45 characters in full") << fortyFive << fortyFive;

    // 70 characters with commas at positions 30 and 55 (counted from 1).
    QString seventy = QString(29, QLatin1Char('a')) + QLatin1Char(',') + QString(24, QLatin1Char('b')) +
                      QLatin1Char(',') + QString(15, QLatin1Char('c'));
    // The comma at 30 comes too early to count. left(55) keeps the comma at 55, so the result has
    // 55 + 4 = 59 characters.
    QTest::newRow("70 characters, cut after the comma at 55") << seventy << seventy.left(55) + QStringLiteral(" ...");

    // 56 characters with the comma as the 50th: the lowest position at which a cut is made.
    const QString commaAt50 = QString(49, QLatin1Char('x')) + QStringLiteral(",yyyyyy");
    QTest::newRow("comma exactly at 50") << commaAt50 << QString(49, QLatin1Char('x')) + QStringLiteral(", ...");
    // One character earlier: the text has 55 characters, but its comma is the 49th, so nothing is
    // cut.
    const QString commaAt49 = QString(48, QLatin1Char('x')) + QStringLiteral(",yyyyyy");
    QTest::newRow("only comma before 50") << commaAt49 << commaAt49;
    // The comma is at 50, but the text is not longer than 50 characters. A cut would remove
    // nothing and only add the dots.
    const QString fifty = QString(49, QLatin1Char('x')) + QLatin1Char(',');
    QTest::newRow("exactly 50 characters") << fifty << fifty;
    QTest::newRow("long without comma") << QString(60, QLatin1Char('z')) << QString(60, QLatin1Char('z'));
}

void TestAbout::developersText()
{
    QFETCH(QString, developers);
    QFETCH(QString, shown);
    // These two checks hold the row names to their data: a sample edited to another length would
    // otherwise go on under a name that no longer fits.
    if (QByteArray(QTest::currentDataTag()).startsWith("45"))
        QCOMPARE(developers.size(), 45);
    if (QByteArray(QTest::currentDataTag()).startsWith("70"))
        QCOMPARE(developers.size(), 70);
    QCOMPARE(frmINFO::shortenedDevelopers(developers), shown);
    // In a shortened text the comma stays in front of the dots, which shows that the cut fell
    // between two entries and not inside one.
    if (shown != developers)
        QVERIFY(shown.endsWith(QStringLiteral(", ...")));
}

void TestAbout::pictures()
{
    // Each picture draws something at any size the windows ask for.
    for (const QSize& size : {QSize(100, 97), QSize(230, 193), QSize(32, 32)}) {
        // At 15 twips to the pixel, 230 x 193 is the diagram's 3450 x 2895 from the layout test,
        // and 100 x 97 is the logo's 1500 x 1453.5 rounded up. Each picture is drawn at all three
        // sizes, not only at its own.
        for (const QImage& image :
             {InstitutePictures::logo(size), InstitutePictures::diagram(size), InstitutePictures::icon(size)}) {
            QCOMPARE(image.size(), size);
            int painted = 0;
            // Every third pixel in both directions is enough to find a drawing: 11 x 11 = 121
            // samples at 32 x 32. A picture left fully transparent counts 0 and fails.
            for (int y = 0; y < image.height(); y += 3)
                for (int x = 0; x < image.width(); x += 3)
                    painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
            QVERIFY(painted > 0);
        }
    }
}

// Widgets need a QApplication, which this macro creates before the tests run; the variant without
// a GUI would not do here.
QTEST_MAIN(TestAbout)
#include "tst_about.moc"
