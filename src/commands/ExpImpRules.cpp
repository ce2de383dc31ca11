#include "ExpImpRules.h"

#include "SampleCopier.h"

#include "data/SampleIdentification.h"
#include "frame/WorkingCopy.h"
#include "platform/Connection.h"
#include "platform/Environment.h"
#include "platform/ErrorBox.h"
#include "platform/FileSystem.h"
#include "platform/LanguageText.h"
#include "platform/MainServices.h"
#include "platform/RecordSet.h"

#include <algorithm>

namespace plova {

namespace {

ErrorBoxStyle dialogErrorStyle(MainServices& main)
{
    return ErrorBoxStyle{VbErrorPrefix, main.environment().programTitle(), MsgIcon::None, MsgButtons::OkCancel};
}

} // namespace

ExpImpRules::ExpImpRules(MainServices& main) : m_main(main) {}

ExpImpRules::~ExpImpRules()
{
    Form_Unload();
}

QString ExpImpRules::startFolder() const
{
    const QString projectFolder = FileSystem::buildPath(m_main.PROJEKTSPFAD(), m_main.PROJEKT());
    return FileSystem::parentFolder(projectFolder);
}

bool ExpImpRules::Form_Load()
{
    GuardedSteps guarded(m_main.dialogs(), dialogErrorStyle(m_main));
    m_SPRACHE = m_main.SPRACHE();
    m_open = false;
    if (!dirEXP_Change(startFolder()))
        return false;
    if (!guarded.step([&] {
            const QString project = m_main.PROJEKT();
            if (m_SPRACHE == 1) {
                m_fraIMP = QStringLiteral("Selected Projekt: ") + project;
                m_fraEXP = QStringLiteral("External Project");
                m_cmdSCHLIESSEN = QStringLiteral("Quit");
            } else if (m_SPRACHE == 3) {
                m_fraIMP = QStringLiteral("Aktuelles Projekt: ") + project;
            }
        }))
        return false;
    return guarded.step([&] {
        m_lstIMP.clear();
        m_lstIMP = LISTEFUELLEN(m_main.workingConnection());
    });
}

QString ExpImpRules::candidatePath(const QString& folder) const
{
    return FileSystem::buildPath(folder, m_main.environment().programTitle() + QStringLiteral(".mdb"));
}

bool ExpImpRules::isRefused(const QString& path)
{
    const QString projectDatabase =
        FileSystem::buildPath(FileSystem::buildPath(m_main.PROJEKTSPFAD(), m_main.PROJEKT()),
                              m_main.environment().programTitle() + QStringLiteral(".mdb"));
    return FileSystem::samePath(path, m_main.XMDBPFAD()) || FileSystem::samePath(path, projectDatabase);
}

bool ExpImpRules::dirEXP_Change(const QString& folder)
{
    GuardedSteps guarded(m_main.dialogs(), dialogErrorStyle(m_main));
    return guarded.step([&] { openFolder(folder); });
}

void ExpImpRules::openFolder(const QString& folder)
{
    m_folder = folder;
    m_lstEXP.clear();
    const QString path = candidatePath(folder);
    if (!m_main.environment().fileSystem().fileExists(path) || isRefused(path))
        return;
    // The new project replaces the open one only once it has opened: a file that is no project
    // database leaves the dialog on the project it had.
    // Another project's database keeps its journal mode: a program that reads it in WAL mode goes on.
    auto opened = std::make_unique<Connection>(path, Connection::projectTables(), QStringLiteral("EXPIMP"), m_SPRACHE,
                                               Connection::Journal::AsFound);
    m_external = std::move(opened);
    m_exported.clear();
    m_open = true;
    m_lstEXP = LISTEFUELLEN(*m_external);
    const QString name = FileSystem::fileName(folder);
    if (m_SPRACHE == 1)
        m_fraEXP = QStringLiteral("Project ") + name;
    else if (m_SPRACHE == 3)
        m_fraEXP = QStringLiteral("Projekt ") + name;
}

QList<ExpImpEntry> ExpImpRules::LISTEFUELLEN(Connection& connection)
{
    QList<ExpImpEntry> list;
    RecordSet rs(connection, QStringLiteral("SELECT * FROM [E1] WHERE [KEN]<>'M' AND [ID]<>0 ORDER BY [KEN]"));
    for (; !rs.atEnd(); rs.moveNext())
        list.append(
            {rs.field(1).toMessageText() + QStringLiteral(" (") + rs.field(2).toMessageText() + QStringLiteral(")"),
             rs.field(0).toLong()});
    rs.close();
    if (list.isEmpty())
        list.append({QStringLiteral("<leer>"), 0});
    return list;
}

QList<VbError> ExpImpRules::copy(Connection& source, const QList<ExpImpEntry>& sourceList, const QList<int>& selected,
                                 Connection& target, bool intoOtherProject)
{
    QList<qint32> ids;
    for (int row = 0; row < sourceList.size(); ++row) {
        if (selected.contains(row) && !sourceList.at(row).isPlaceholder())
            ids.append(sourceList.at(row).ID);
    }
    if (ids.isEmpty())
        return {};
    SampleCopier copier(m_main.dialogs(), m_main.environment().programTitle(), m_SPRACHE);
    // Between samples the dialog paints and the end of the program is heard; the copy then stops.
    copier.setStopCheck([this] {
        Environment& environment = m_main.environment();
        environment.letWindowsPaint();
        return environment.stopRequested();
    });
    // Looked at again before every sample, with the target locked: a user who starts on the project
    // in the middle of the export enters the run before copying it, and a save renames a new file in.
    if (intoOtherProject) {
        copier.setTargetCheck([this, &target, &copier] {
            QStringList exported = m_exported;
            for (const SampleCopier::Copied& sample : copier.copied())
                exported << sample.KEN;
            QString text = replacedText(target, exported);
            if (text.isEmpty())
                text = openElsewhereText(target.filePath());
            return text;
        });
    }
    const QList<SampleCopier::Copied> copied = copier.KOPIEREN(source, ids, target);
    if (intoOtherProject) {
        for (const SampleCopier::Copied& sample : copied)
            m_exported << sample.KEN;
    }
    return copier.reported();
}

void ExpImpRules::refill(QList<ExpImpEntry>& list, Connection& connection, const QList<VbError>& told)
{
    GuardedSteps guarded(m_main.dialogs(), dialogErrorStyle(m_main));
    list.clear();
    guarded.step([&] {
        try {
            list = LISTEFUELLEN(connection);
        } catch (const VbError& error) {
            // The copy has said it: a full disk that kept a sample out of the database also keeps
            // SQLite from rolling that sample's pages back, and so from reading the database.
            if (std::any_of(told.cbegin(), told.cend(), [&](const VbError& shown) {
                    return shown.number() == error.number() && shown.description() == error.description();
                }))
                return;
            throw;
        }
    });
}

// A user's save copies the working copy over the project database: whatever was exported into it
// since that user started would be gone. That holds for a running program and for the working copy
// an interrupted run left, which its user is offered to go on with and save. Who cannot be looked
// for might be either.
QString ExpImpRules::openElsewhereText(const QString& target) const
{
    const WorkingCopy::OtherRuns runs = WorkingCopy::otherRuns(m_main.XMDBPFAD(), target);
    if (!runs.any())
        return {};
    const QString project = FileSystem::fileName(FileSystem::parentFolder(target));
    const QString title = m_main.environment().programTitle();
    const QString separator = QStringLiteral(", ");
    QStringList texts;
    // %1 the project, %2 the program, %3 the users.
    const auto tell = [&](const QStringList& users, const QString& english, const QString& german) {
        if (!users.isEmpty())
            texts << byLanguage(m_SPRACHE, english, german).arg(project, title, users.join(separator));
    };
    tell(runs.running,
         QStringLiteral("The project %1 is open in %2 for %3. Samples exported into it would be lost at the next "
                        "save there; export into it once it has been closed."),
         QStringLiteral("Das Projekt %1 ist in %2 für %3 geöffnet. Dorthin exportierte Datensätze gingen beim "
                        "nächsten Speichern dort verloren; exportieren Sie erst, wenn es geschlossen ist."));
    tell(runs.kept,
         QStringLiteral("An interrupted run of %2 left a working copy of the project %1 for %3. Samples exported "
                        "into the project would be lost when it is saved; export into it once %3 has opened it in "
                        "%2 again and closed it."),
         QStringLiteral("Ein unterbrochener Lauf von %2 hat für %3 eine Arbeitskopie des Projekts %1 hinterlassen. "
                        "Dorthin exportierte Datensätze gingen beim Speichern dieser Kopie verloren; exportieren Sie "
                        "erst, wenn %3 das Projekt in %2 wieder geöffnet und geschlossen hat."));
    // Each thing that cannot be judged is named with what to do about it; %1 the project, %2 what
    // cannot be judged.
    for (const WorkingCopy::Unjudged& unjudged : runs.unjudged) {
        QString english;
        QString german;
        switch (unjudged.kind) {
        case WorkingCopy::Unjudged::Kind::Unreadable:
            english = QStringLiteral("Whether the project %1 is open elsewhere cannot be told: %2 cannot be read. "
                                     "Nothing is exported into it; make %2 readable for the users of the project.");
            german = QStringLiteral("Ob das Projekt %1 anderswo geöffnet ist, lässt sich nicht feststellen: %2 kann "
                                    "nicht gelesen werden. Es wird nichts dorthin exportiert; machen Sie %2 für die "
                                    "Benutzer des Projekts lesbar.");
            break;
        case WorkingCopy::Unjudged::Kind::EmptyEntry:
            english = QStringLiteral("Whether the project %1 is open elsewhere cannot be told: the entry %2 names no "
                                     "run. Nothing is exported into it; remove the entry once every user has closed "
                                     "the project.");
            german = QStringLiteral("Ob das Projekt %1 anderswo geöffnet ist, lässt sich nicht feststellen: der "
                                    "Eintrag %2 nennt keinen Lauf. Es wird nichts dorthin exportiert; löschen Sie den "
                                    "Eintrag, wenn alle Benutzer das Projekt geschlossen haben.");
            break;
        case WorkingCopy::Unjudged::Kind::RegisterIsFile:
            english = QStringLiteral("Whether the project %1 is open elsewhere cannot be told: %2 is a file, not the "
                                     "register of runs. Nothing is exported into it; remove the file once every user "
                                     "has closed the project (the next start makes the register).");
            german = QStringLiteral("Ob das Projekt %1 anderswo geöffnet ist, lässt sich nicht feststellen: %2 ist "
                                    "eine Datei statt des Verzeichnisses der Läufe. Es wird nichts dorthin exportiert; "
                                    "löschen Sie die Datei, wenn alle Benutzer das Projekt geschlossen haben (der "
                                    "nächste Start legt das Verzeichnis an).");
            break;
        case WorkingCopy::Unjudged::Kind::OtherMachine:
            english = QStringLiteral("The project %1 may be open on another computer: the entry %2 names the working "
                                     "copy %3, which this computer cannot see. Nothing is exported into it; quit that "
                                     "run there, or remove the entry once it has ended.");
            german = QStringLiteral("Das Projekt %1 ist womöglich auf einem anderen Rechner geöffnet: der Eintrag %2 "
                                    "nennt die Arbeitskopie %3, die dieser Rechner nicht sieht. Es wird nichts dorthin "
                                    "exportiert; beenden Sie den Lauf dort, oder löschen Sie den Eintrag, wenn er "
                                    "beendet ist.");
            break;
        }
        QString text = byLanguage(m_SPRACHE, english, german).arg(project, unjudged.path);
        if (unjudged.kind == WorkingCopy::Unjudged::Kind::OtherMachine)
            text = text.arg(unjudged.workingCopy);
        texts << text;
    }
    return texts.join(QStringLiteral("\r\n"));
}

// Another user's save renames a new file into the place of the project database; this dialog's
// connection still has the old one open, and what it wrote there is gone with it. The samples
// exported into the old file that the new one lacks are named, so that they can be exported again.
QString ExpImpRules::replacedText(const Connection& target, const QStringList& exported) const
{
    if (!target.fileReplaced())
        return {};
    const QString project = FileSystem::fileName(FileSystem::parentFolder(target.filePath()));
    QString text = byLanguage(m_SPRACHE,
                              QStringLiteral("The project database of %1 has been replaced since it was opened here "
                                             "(saved by another user). Choose the project again to export into it.")
                                  .arg(project),
                              QStringLiteral("Die Projektdatenbank von %1 wurde ersetzt, seit sie hier geöffnet wurde "
                                             "(von einem anderen Benutzer gespeichert). Wählen Sie das Projekt erneut, "
                                             "um dorthin zu exportieren.")
                                  .arg(project));
    QStringList missing;
    try {
        Connection now(target.filePath(), Connection::projectTables(), QStringLiteral("EXPIMP"), m_SPRACHE,
                       Connection::Journal::AsFound);
        QList<Variant> present;
        for (RecordSet rs(now, QStringLiteral("SELECT [KEN] FROM [E1]")); !rs.atEnd(); rs.moveNext())
            present << rs.field(0);
        for (const QString& KEN : exported) {
            const bool there = std::any_of(present.cbegin(), present.cend(),
                                           [&](const Variant& stored) { return sameIdentification(stored, KEN); });
            if (!there && !missing.contains(KEN))
                missing << KEN;
        }
    } catch (const VbError&) {
        // The new file cannot be read: none of them can be shown to be in it.
        missing = exported;
        missing.removeDuplicates();
    }
    if (!missing.isEmpty()) {
        text += QStringLiteral("\r\n") +
                byLanguage(m_SPRACHE, QStringLiteral("These samples exported into it are not in the project: %1."),
                           QStringLiteral("Diese dorthin exportierten Datensätze sind nicht im Projekt: %1."))
                    .arg(missing.join(QStringLiteral(", ")));
    }
    return text;
}

bool ExpImpRules::isOpenElsewhere(const QString& target)
{
    const QString text = openElsewhereText(target);
    if (text.isEmpty())
        return false;
    m_main.dialogs().message(text, QStringLiteral("Export/Import"), MsgButtons::Ok, MsgIcon::Warning);
    return true;
}

void ExpImpRules::cmdEXP_Click(const QList<int>& selectedIMP)
{
    Connection* cnnX = m_main.cnnX();
    if (!m_open || !m_external || !m_external->isOpen() || !cnnX || selectedIMP.isEmpty())
        return;
    // Looked at now, not when the project was chosen: the other user may have started since.
    if (isOpenElsewhere(m_external->filePath()))
        return;
    const QList<VbError> told = copy(*cnnX, m_lstIMP, selectedIMP, *m_external, true);
    refill(m_lstEXP, *m_external, told);
}

void ExpImpRules::cmdIMP_Click(const QList<int>& selectedEXP)
{
    Connection* cnnX = m_main.cnnX();
    if (!m_open || !m_external || !m_external->isOpen() || !cnnX || selectedEXP.isEmpty())
        return;
    const QList<VbError> told = copy(*m_external, m_lstEXP, selectedEXP, *cnnX, false);
    refill(m_lstIMP, *cnnX, told);
}

void ExpImpRules::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (m_open) {
        m_external.reset();
        m_main.setTag(QStringLiteral("OK"));
    }
}

} // namespace plova
