// The texts of the working copy's boxes, and the sizes they name.

#include "WorkingCopy.h"

#include "platform/LanguageText.h"
#include "platform/Variant.h"

#include <QDir>

namespace plova {

namespace {

// The line break inside a box text. changedProjectQuestion joins its findings with it too, so they
// break like the sentences of overwriteQuestion around them.
const QString crlf = QStringLiteral("\r\n");

// Takes no language, so a figure reads alike in the English and the German text of a box. The
// figures come from megabytes and savingPercent, which have already rounded them to tenths.
QString number(float value)
{
    return Variant(value).toString();
}

// Tenths of a megabyte (10^6 bytes), halves to the even tenth; whole numbers keep it exact.
qint64 tenths(qint64 numerator, qint64 denominator)
{
    // The sign is taken off first, because the rest of a negative division would be negative and
    // the tie test below would fail: -25 over 10 is worked as 25 over 10, gives 2, and goes back
    // as -2. The denominator must not be zero.
    const bool negative = (numerator < 0) != (denominator < 0);
    numerator = numerator < 0 ? -numerator : numerator;
    denominator = denominator < 0 ? -denominator : denominator;
    qint64 quotient = numerator / denominator;
    // Doubling the rest compares it with one half without a fraction. 250000 over 100000 gives 2
    // with rest 50000, a tie, and 2 is even, so it stays 2; 350000 gives 3 with the same tie, and
    // the odd 3 goes up to 4.
    const qint64 twiceRest = 2 * (numerator % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && quotient % 2 != 0))
        ++quotient;
    return negative ? -quotient : quotient;
}

} // namespace

// One tenth of a megabyte is 100000 bytes, hence the divisor. save asks about compaction above 10,
// and the rounding decides where that begins: 10050000 bytes tie at 100 tenths and stay 10.0, so
// nothing is asked, while one byte more gives 10.1 and the question.
float WorkingCopy::megabytes(qint64 bytes)
{
    return float(tenths(bytes, 100000)) / 10.0f;
}

// By how much a file shrank, in percent of its size before. From 12000000 to 9000000 bytes the
// difference times 1000, over 12000000, is 250 tenths, so 25.0. A file that grew gives a negative
// figure.
float WorkingCopy::savingPercent(qint64 before, qint64 after)
{
    // Nothing can be a share of an empty file, and tenths would divide by zero.
    if (before <= 0)
        return 0.0f;
    // The factor 1000 is 100 for percent times 10 for tenths. It is applied before the division,
    // so that the whole-number arithmetic loses nothing but the final rounding.
    return float(tenths((before - after) * 1000, before)) / 10.0f;
}

// Both wordings are put together first and byLanguage then picks one by the language number; the
// other box texts work the same way, so a change to one wording needs its counterpart changed too.
QString WorkingCopy::interruptedQuestion(int language)
{
    return byLanguage(language,
                      QStringLiteral("Program was interuped during the execution!") + crlf +
                          QStringLiteral("Do you want to save the changes till the interuption?"),
                      QStringLiteral("Programm wurde während der Ausführung unterbrochen!") + crlf +
                          QStringLiteral("Soll die bis zum Abbruch vorhandenen Daten gepeichert werden?"));
}

// save passes the same rounded size it compared with 10, so the box never names a figure at or
// below the limit that brought it up. Yes there leads to compact, any other answer straight on to
// the copy.
QString WorkingCopy::compactionQuestion(int language, float megabytes)
{
    return byLanguage(language,
                      QStringLiteral("Database reaches ") + number(megabytes) + QStringLiteral(" MB! ") + crlf +
                          QStringLiteral("Do you want to compact the file?"),
                      QStringLiteral("Datenbank hat ") + number(megabytes) + QStringLiteral(" MB erreicht! ") + crlf +
                          QStringLiteral("Soll die Datei komprimiert werden?"));
}

// The percentage comes before the size, and both are float: exchanged arguments would compile and
// report, for a file shrunk by 25 percent to 9 MB, a saving of 9 percent to 25 MB.
QString WorkingCopy::compactionReport(int language, float percent, float megabytes)
{
    return byLanguage(language,
                      QStringLiteral("Database was compact about ") + number(percent) + QStringLiteral(" % to ") +
                          number(megabytes) + QStringLiteral(" MB!"),
                      QStringLiteral("Datenbank wurde um ") + number(percent) + QStringLiteral(" % auf ") +
                          number(megabytes) + QStringLiteral(" MB komprimiert !"));
}

// The project is named twice in each language, as what the data belongs to and as what to open
// first.
QString WorkingCopy::otherProjectMessage(int language, const QString& project)
{
    return byLanguage(language,
                      QStringLiteral("The working copy holds unsaved data of project ") + project +
                          QStringLiteral("!") + crlf + QStringLiteral("Please open project ") + project +
                          QStringLiteral(" first and save or discard them there."),
                      QStringLiteral("Die Arbeitskopie enthält nicht gespeicherte Daten von Projekt ") + project +
                          QStringLiteral("!") + crlf + QStringLiteral("Bitte zuerst Projekt ") + project +
                          QStringLiteral(" öffnen und sie dort speichern oder verwerfen."));
}

// For a damaged copy that has already been moved: the text states as done that it lies under the
// name in aside, and that the program goes on. Where the move failed, damagedCopyKeptMessage is
// the one that fits.
QString WorkingCopy::damagedCopyMessage(int language, const QString& problem, const QString& aside)
{
    return byLanguage(language,
                      QStringLiteral("The working copy left by the interrupted run is damaged and cannot be used:") +
                          crlf + problem + crlf +
                          QStringLiteral("The project database stays as it is; the program goes on with a fresh "
                                         "copy of it. The damaged working copy was put aside as ") +
                          aside + QStringLiteral("."),
                      QStringLiteral("Die Arbeitskopie des unterbrochenen Laufs ist beschädigt und kann nicht "
                                     "übernommen werden:") +
                          crlf + problem + crlf +
                          QStringLiteral("Die Projektdatenbank bleibt unverändert; das Programm arbeitet mit einer "
                                         "frischen Kopie weiter. Die beschädigte Arbeitskopie wurde als ") +
                          aside + QStringLiteral(" beiseitegelegt."));
}

// The counterpart for a copy that could not be moved, where the start ends. It carries two causes
// on lines of their own: problem says what is damaged, reason why the file stayed in place. All
// three strings have one type, so their order is not checked by the compiler.
QString WorkingCopy::damagedCopyKeptMessage(int language, const QString& problem, const QString& reason,
                                            const QString& workingCopy)
{
    return byLanguage(
        language,
        QStringLiteral("The working copy left by the interrupted run is damaged and cannot be used:") + crlf + problem +
            crlf + QStringLiteral("It could not be put aside:") + crlf + reason + crlf +
            QStringLiteral("PLOVA does not start. The damaged working copy stays as ") + workingCopy +
            QStringLiteral("; please save it elsewhere or remove it, then start PLOVA again."),
        QStringLiteral("Die Arbeitskopie des unterbrochenen Laufs ist beschädigt und kann nicht "
                       "übernommen werden:") +
            crlf + problem + crlf + QStringLiteral("Sie kann nicht beiseitegelegt werden:") + crlf + reason + crlf +
            QStringLiteral("PLOVA startet nicht. Die beschädigte Arbeitskopie bleibt als ") + workingCopy +
            QStringLiteral(" liegen; bitte an anderer Stelle sichern oder entfernen und PLOVA neu "
                           "starten."));
}

// Saving can be advised here although the file is gone from its path, because copyBack reads
// through the open connection and not from the path.
QString WorkingCopy::replacedCopyMessage(int language, const QString& workingCopy)
{
    return byLanguage(language,
                      QStringLiteral("The working copy ") + workingCopy +
                          QStringLiteral(" is no longer the file this run works on (it was removed or replaced); it "
                                         "cannot be compacted now. Please save the changes first."),
                      QStringLiteral("Die Arbeitskopie ") + workingCopy +
                          QStringLiteral(" ist nicht mehr die Datei, mit der dieser Lauf arbeitet (sie wurde gelöscht "
                                         "oder ersetzt); sie kann jetzt nicht komprimiert werden. Bitte zuerst die "
                                         "Änderungen speichern."));
}

QString WorkingCopy::alreadyOpenMessage(int language)
{
    return byLanguage(language,
                      QStringLiteral("The project is already open!") + crlf +
                          QStringLiteral("PLOVA is already running for this user in another window."),
                      QStringLiteral("Das Projekt ist bereits geöffnet!") + crlf +
                          QStringLiteral("PLOVA läuft für diesen Benutzer schon in einem anderen Fenster."));
}

namespace {

// A few names, then how many more.
QString fewNames(int language, const QStringList& names)
{
    // Seven names give the first five and "and 2 more"; exactly five give no tail. An empty list
    // would give an empty text, so the callers test for that before they write a line.
    constexpr int Named = 5;
    QString text = names.mid(0, Named).join(QStringLiteral(", "));
    if (names.size() > Named)
        text += byLanguage(language, QStringLiteral(" and %1 more"), QStringLiteral(" und %1 weitere"))
                    .arg(names.size() - Named);
    return text;
}

// The save's question around what it found in the project.
QString overwriteQuestion(int language, const QString& project, const QString& found)
{
    // The text in found may run over several lines but brings no break at its end, since one is
    // added here before the question.
    return byLanguage(language,
                      QStringLiteral("Project ") + project +
                          QStringLiteral(" was changed by another user or program since the start or the last "
                                         "save!") +
                          crlf + found + crlf +
                          QStringLiteral("Do you want to overwrite the project with the working copy all the same?"),
                      QStringLiteral("Projekt ") + project +
                          QStringLiteral(" wurde seit dem Start oder dem letzten Speichern von einem anderen Benutzer "
                                         "oder Programm geändert!") +
                          crlf + found + crlf +
                          QStringLiteral("Soll das Projekt trotzdem mit der Arbeitskopie überschrieben werden?"));
}

} // namespace

// The cases are tested in this order because projectFindings leaves the lists empty when the
// project is absent or unreadable. Taken for a comparison, such findings would end in the line
// that Yes removes or changes nothing.
QString WorkingCopy::changedProjectQuestion(int language, const QString& project, const QString& database,
                                            const ProjectFindings& found)
{
    const QString file = QDir::toNativeSeparators(database);
    if (found.absent)
        return overwriteQuestion(language, project,
                                 byLanguage(language, QStringLiteral("The project database %1 does not exist."),
                                            QStringLiteral("Die Projektdatenbank %1 ist nicht vorhanden."))
                                     .arg(file));
    // The file name is filled in before the error text is appended, so that a "%1" within that
    // text is not taken for the placeholder.
    if (!found.unreadable.isEmpty())
        return overwriteQuestion(language, project,
                                 byLanguage(language, QStringLiteral("The project database %1 cannot be read:"),
                                            QStringLiteral("Die Projektdatenbank %1 kann nicht gelesen werden:"))
                                         .arg(file) +
                                     crlf + found.unreadable);
    // What Yes does to each sample named, what costs another user or program most first, so that no
    // loss hides among the few more behind a lesser one: the samples it takes out of the project; then
    // those it changes, taking another's changes back; last those another removed that it puts back.
    // A sample whose record number the working copy gives another one goes like a missing one, and
    // the box says which takes its place; it leads its line, as its number stays in the project and
    // a name of the user's own now stands for it.
    QStringList removed;
    // Replaced and missing samples share one list, so the limit of five in fewNames counts them
    // together: three replaced and four missing show the three, two of the missing, and "and 2
    // more".
    for (const ProjectFindings::Replaced& replaced : found.replaced)
        removed << replaced.project +
                       byLanguage(language, QStringLiteral(" (replaced by %1)"), QStringLiteral(" (ersetzt durch %1)"))
                           .arg(replaced.copy);
    removed << found.missing;
    // One line for each kind of change that occurs; a kind with no samples leaves no line and no
    // gap.
    QStringList lines;
    if (!removed.isEmpty())
        lines << byLanguage(language, QStringLiteral("Yes removes these samples from the project: "),
                            QStringLiteral("Ja entfernt diese Datensätze aus dem Projekt: ")) +
                     fewNames(language, removed) + QLatin1Char('.');
    if (!found.differing.isEmpty())
        lines << byLanguage(language, QStringLiteral("Yes changes these samples of the project: "),
                            QStringLiteral("Ja ändert diese Datensätze des Projekts: ")) +
                     fewNames(language, found.differing) + QLatin1Char('.');
    if (!found.restored.isEmpty())
        lines << byLanguage(language, QStringLiteral("Yes restores these samples in the project: "),
                            QStringLiteral("Ja stellt diese Datensätze im Projekt wieder her: ")) +
                     fewNames(language, found.restored) + QLatin1Char('.');
    // The project's checksum can differ without any sample being affected. The question is still
    // asked then, and says so instead of leaving its middle empty.
    if (lines.isEmpty())
        lines << byLanguage(language, QStringLiteral("Yes removes or changes no sample of the project."),
                            QStringLiteral("Ja entfernt oder ändert keinen Datensatz des Projekts."));
    return overwriteQuestion(language, project, lines.join(crlf));
}

} // namespace plova
