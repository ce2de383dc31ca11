/*
 * Finds or builds the page of a single sample and decides by a fingerprint whether a loaded page
 * can be used again. The fingerprint is a hash over the active sample's rows and is kept on the
 * page as a dynamic property. Loading compares it with a fresh one and replaces the page when they
 * differ; changeShownSample renews it after a change the page already shows, so that the change
 * alone does not force a rebuild. An empty fingerprint never counts as a match.
 */
#include "pages/PageBuilder.h"

#include "data/ActiveSample.h"
#include "pages/SingleSamplePage.h"
#include "platform/Connection.h"
#include "platform/MainServices.h"
#include "platform/RecordSet.h"

#include <QCryptographicHash>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace plova {

namespace {

const char* const FingerprintProperty = "plovaSampleFingerprint";

// The type is hashed with the text so that equal texts of different types differ. The separators
// after each value and each row keep boundaries apart: "ab", "c" must not hash like "a", "bc".
void addRows(QCryptographicHash& hash, Connection& db, const QString& sql, const Variant& id)
{
    RecordSet rows = db.openRecordSet(sql, {id});
    while (!rows.atEnd()) {
        for (int i = 0; i < rows.fieldCount(); ++i) {
            const Variant value = rows.field(i);
            hash.addData(QByteArray::number(int(value.type())));
            hash.addData(value.toMessageText().toUtf8());
            hash.addData(QByteArrayView("\x1f"));
        }
        hash.addData(QByteArrayView("\x1e"));
        rows.moveNext();
    }
    rows.close();
}

} // namespace

QByteArray activeSampleFingerprint(MainServices& main, const SinglePageDescriptor& page)
{
    // Anything that cannot be read counts as a change: the page is built anew and reports it itself.
    try {
        Connection* db = main.cnnX();
        if (!db)
            return {};
        const Variant id(firstActiveSample(*db));
        QCryptographicHash hash(QCryptographicHash::Sha1);
        hash.addData(id.toMessageText().toUtf8());
        addRows(hash, *db, QStringLiteral("SELECT * FROM [E1] WHERE [ID]=?"), id);
        addRows(hash, *db, QStringLiteral("SELECT * FROM [E2] WHERE [ID]=?"), id);
        // The fixed order matters, since the same rows read in another sequence would give another
        // hash.
        addRows(hash, *db, QStringLiteral("SELECT * FROM [E3] WHERE [ID]=? ORDER BY [NR]"), id);
        addRows(hash, *db, QStringLiteral("SELECT * FROM [E4] WHERE [ID]=? ORDER BY [NR]"), id);
        // Only result pages depend on E5, so a change there leaves other pages valid.
        if (page.resultPage)
            addRows(hash, *db, QStringLiteral("SELECT * FROM [E5] WHERE [ID]=?"), id);
        return hash.result();
    } catch (const VbError&) {
        return {};
    }
}

void changeShownSample(MainServices& main, SingleSamplePage& page, const std::function<void()>& change)
{
    // Must be compared before the change runs. A page that was already out of date keeps its old
    // fingerprint and is rebuilt at the next load; renewing it would hide the earlier difference.
    const QByteArray shown = page.property(FingerprintProperty).toByteArray();
    const bool upToDate = !shown.isEmpty() && shown == activeSampleFingerprint(main, page.descriptor());
    change();
    if (upToDate)
        page.setProperty(FingerprintProperty, activeSampleFingerprint(main, page.descriptor()));
}

SingleSamplePage* findSingleSamplePage(QMdiArea& area, const QString& name)
{
    for (QMdiSubWindow* window : area.subWindowList()) {
        auto* page = qobject_cast<SingleSamplePage*>(window->widget());
        if (page && page->windowName() == name)
            return page;
    }
    return nullptr;
}

SingleSamplePage& loadSingleSamplePage(MainServices& main, QMdiArea& area, const SinglePageDescriptor& page)
{
    // Taken before the page reads its data, so rows changed during loading leave an older
    // fingerprint and lead to a rebuild next time.
    const QByteArray fingerprint = activeSampleFingerprint(main, page);
    if (SingleSamplePage* loaded = findSingleSamplePage(area, page.name)) {
        const QByteArray shown = loaded->property(FingerprintProperty).toByteArray();
        if (loaded->isLoaded() && !fingerprint.isEmpty() && shown == fingerprint)
            return *loaded;
        // Another sample, or its rows changed: the page is made again for the sample as it stands.
        if (QMdiSubWindow* frame = qobject_cast<QMdiSubWindow*>(loaded->parentWidget())) {
            // Deleting the frame deletes the page inside it, so references to the old page are
            // invalid from here on.
            area.removeSubWindow(frame);
            delete frame;
        } else {
            delete loaded;
        }
    }

    auto* created = new SingleSamplePage(main, page);
    QMdiSubWindow* frame = area.addSubWindow(created, Qt::FramelessWindowHint);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setObjectName(page.name);
    frame->hide();
    try {
        created->Form_Load();
    } catch (...) {
        // A page whose loading failed must not stay in the area, where findSingleSamplePage would
        // find it by name.
        area.removeSubWindow(frame);
        delete frame;
        throw;
    }
    created->setProperty(FingerprintProperty, fingerprint);
    return *created;
}

} // namespace plova
