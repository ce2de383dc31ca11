/*
 * Prints a report page as a chain of guarded steps: printer setup, document start, header and
 * footer, pictures, document end, then the page once more on screen. The page's own routines do
 * the drawing, with the printer target lent to the page while DRUCKEN runs. Cancelling a step ends
 * the chain, while OK carries on with the next one.
 */
#include "pages/ReportPage.h"

#include "platform/DialogService.h"
#include "platform/ErrorBox.h"
#include "platform/LanguageText.h"
#include "platform/MainServices.h"
#include "platform/PrinterTarget.h"

#include <functional>
#include <memory>
#include <vector>

namespace plova {

namespace {

constexpr int PaperA4 = 9;
constexpr int OrientationPortrait = 1;

} // namespace

bool ReportPage::DRUCKEN()
{
    MainServices& main = services();
    if (isDrawing()) {
        MessageRequest busy;
        busy.text = byLanguage(
            main.SPRACHE(), QStringLiteral("The page is still being drawn and can be printed only when it is done!"),
            QStringLiteral("Die Seite wird gerade gezeichnet und kann erst danach gedruckt werden!"));
        busy.title = printErrorTitle();
        busy.icon = MsgIcon::Warning;
        main.dialogs().message(busy);
        return false;
    }
    GuardedSteps g(main.dialogs(), {VbErrorPrefix, printErrorTitle()});
    DrawTarget* const given = printer();
    std::unique_ptr<PrinterTarget> own;
    DrawTarget* target = given;
    if (!target && !g.step([&] {
            own = std::make_unique<PrinterTarget>();
            target = own.get();
        }))
        return false;
    // Still without a target when creating the printer failed and the box was answered with OK.
    if (!target)
        return false;
    // Null for a target of another type, which is drawn on without starting, ending or discarding
    // a document.
    auto* job = dynamic_cast<PrinterTarget*>(target);
    setPrinter(target);
    // Takes effect on every return path. Declared after own, it is destroyed first, so the page
    // lets go of the pointer before the printer object is deleted.
    struct GivenBack
    {
        ReportPage& page;
        DrawTarget* given;
        ~GivenBack() { page.setPrinter(given); }
    } givenBack{*this, given};

    std::vector<std::function<void()>> printing{
        [&] { target->setScaleMode(ScaleMode::Millimetres); },
        [&] { target->setPaperSize(PaperA4); },
        [&] { target->setOrientation(OrientationPortrait); },
        [&] {
            if (job)
                job->beginDoc();
        },
        [&] {
            if (HBOKF())
                KOPFFUSSAUSGABE(PictureOutput::Printer);
            main.processEvents();
        },
    };
    for (const PrintedPicture& picture : printedPictures()) {
        // picture is copied because the step runs after this loop, when the loop's reference is
        // gone.
        printing.push_back([&main, this, picture] {
            BILD(picture.picture, PictureOutput::Printer, picture.XDL, picture.YDO);
            main.processEvents();
        });
    }
    printing.push_back([&] {
        if (job)
            job->endDoc();
    });
    for (const auto& step : printing) {
        if (!g.step(step)) {
            // Cancel: the job is thrown away and the screen keeps what it shows.
            if (job)
                job->killDoc();
            return false;
        }
    }

    if (!g.step([&] {
            if (HBOKF())
                KOPFFUSSAUSGABE(PictureOutput::Screen);
        }))
        return false;
    for (int picture : pictureNumbers()) {
        if (!g.step([&] {
                BILD(picture, PictureOutput::Screen, 0, 0);
                main.processEvents();
            }))
            return false;
    }
    // A failure answered with OK lets the chain finish, yet the result is still false.
    return g.failures() == 0;
}

} // namespace plova
