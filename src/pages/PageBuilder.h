#pragma once

#include "pages/SinglePageDescriptor.h"

#include <QByteArray>

#include <functional>

class QMdiArea;

namespace plova {

class MainServices;
class SingleSamplePage;

// Loading a single-sample page into the main window's MDI area, for the page-building commands.
//
// A page of that name that is loaded and still shows the active sample as it stands is only returned,
// with its earlier content. A page loaded for another sample, or for a sample whose rows have changed
// since, is unloaded and built anew, so that a build always shows the active sample.
//
// A new page is made as a maximised child without caption, loaded (read and drawn while hidden) and
// returned hidden; the command shows it with showPage(). When the load fails the half-built window is
// unloaded and the VbError reaches the caller, whose error box reports it.
SingleSamplePage& loadSingleSamplePage(MainServices& main, QMdiArea& area, const SinglePageDescriptor& page);

// The loaded single-sample page of that name in the MDI area; nullptr when there is none.
SingleSamplePage* findSingleSamplePage(QMdiArea& area, const QString& name);

// Runs a change the page makes to its own sample's rows and shows at once (a carried-out flag toggled on it).
// A page that showed the sample as it stood before the change is taken to show it as it stands after, so
// that building it again keeps it with its scroll position and context settings; a page that was out of
// date before stays so and is built anew.
void changeShownSample(MainServices& main, SingleSamplePage& page, const std::function<void()>& change);

// What a page's content depends on: the active sample's record number and its rows in E1 to E4 (and E5
// for the result page). Two equal fingerprints mean the page would show the same.
QByteArray activeSampleFingerprint(MainServices& main, const SinglePageDescriptor& page);

} // namespace plova
