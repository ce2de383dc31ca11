#pragma once

#include "platform/VbError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace plova {

class Connection;
class DialogService;

// Copies samples with every row that belongs to them from one project database into another
// (KOPIEREN of the export/import dialog). Each sample gets the target's highest record number plus
// one (1 in an empty E1) and is written as one transaction: a sample is in the target whole or not
// at all. The multi-sample record 0 is never copied.
//
// A sample whose identification the target already holds is offered for skipping: OK skips it,
// Cancel stops the copy (samples copied before stay). A failure shows the error box "Export/Import":
// OK goes on with the next sample, Cancel stops. A target that nobody may write is refused before
// the first sample, with one box.
//
// Each sample is read, checked and written while the target is locked against every other program:
// another program writing into the target meanwhile (a colleague's export, a save) is waited for,
// and its samples are never taken for leftovers; a program copying the target (a colleague's
// start) is waited for too, and a copy begun later holds the sample. The duplicate question is asked
// with the lock given back.
class SampleCopier
{
public:
    // The tables of a sample, in the order they are copied. Every one has the record number ID as
    // its first column; rows are copied column by column by position.
    static const QStringList& tables();

    // A sample copied: its record number in the source and the new one in the target.
    struct Copied
    {
        qint32 sourceID = 0;
        qint32 targetID = 0;
        QString KEN; // its identification
    };

    // language: the program's (1 English, 3 German), for the copier's own texts.
    SampleCopier(DialogService& dialogs, QString programTitle, int language = 3);

    // Copies the samples with the record numbers `ids`, in that order. Returns what was copied.
    QList<Copied> KOPIEREN(Connection& source, const QList<qint32>& ids, Connection& target);

    // The copy was left by Cancel (in the duplicate question or an error box).
    bool cancelled() const { return m_cancelled; }
    // What the copy under way has copied so far (what KOPIEREN returns at its end).
    const QList<Copied>& copied() const { return m_copied; }
    // The failures the last copy's error boxes have shown, in their order.
    const QList<VbError>& reported() const { return m_reported; }

    // Asked after each sample: true stops the copy there, with that sample whole in the target.
    void setStopCheck(std::function<bool()> stop) { m_stop = std::move(stop); }

    // Asked before each sample while the target is locked against every other program: a text stops
    // the copy there and is shown in a box (with the lock given back); empty lets the sample in.
    void setTargetCheck(std::function<QString()> check) { m_targetCheck = std::move(check); }

private:
    // German also for a language other than English: an error needs a description.
    QString text(const QString& english, const QString& german) const;

    DialogService& m_dialogs;
    QString m_programTitle;
    int m_language = 3;
    bool m_cancelled = false;
    QList<Copied> m_copied;
    QList<VbError> m_reported;
    std::function<bool()> m_stop;
    std::function<QString()> m_targetCheck;
};

} // namespace plova
