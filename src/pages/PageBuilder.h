#pragma once

#include "pages/SinglePageDescriptor.h"

#include <QByteArray>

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

// What a page's content depends on: the active sample's record number and its rows in E1 to E4 (and E5
// for the result page). Two equal fingerprints mean the page would show the same.
QByteArray activeSampleFingerprint(MainServices& main, const SinglePageDescriptor& page);

} // namespace plova
