/*
 * Gives tests a main window without a screen, which owns up to two database connections and hands
 * them out by reference. Opening one drops its predecessor first, so earlier references must not
 * be used afterwards. The program language and the dialog slots outlive the object, so the
 * destructor resets them for the next test.
 */
#include "FakeMainServices.h"

#include "platform/Connection.h"
#include "platform/LanguageText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace plova::test {

void RecordingProgress::setValue(int value)
{
    if (m_failure.number != 0) {
        // Cleared before the throw, so the failure strikes once; the value passed in is not
        // recorded.
        const Failure failure = m_failure;
        m_failure = {};
        throw VbError(failure.number, failure.description);
    }
    m_value = value;
    m_history.append(value);
}

FakeMainServices::FakeMainServices() : m_environment(Environment::forTests())
{
    // The build's program folder holds the template database, as beside the real program.
    const QString programDir = qEnvironmentVariable("PLOVA_PROGRAM_DIR");
    if (!programDir.isEmpty())
        m_environment.setProgramFolder(programDir);
}

FakeMainServices::~FakeMainServices()
{
    unloadDialogSlots();
    setProgramLanguage(3);
}

void FakeMainServices::setSPRACHE(int sprache)
{
    m_sprache = sprache;
    setProgramLanguage(sprache);
}

Connection& FakeMainServices::openX(const QString& path)
{
    closeX();
    m_cnnX = std::make_unique<Connection>(path, Connection::projectTables(), QStringLiteral("cnnX"), m_sprache);
    return *m_cnnX;
}

Connection& FakeMainServices::openTemplateCopy(const QString& folder)
{
    const QString source = QDir(qEnvironmentVariable("PLOVA_PROGRAM_DIR")).filePath(QStringLiteral("PLOVA.mdb"));
    const QString target = QDir(folder).filePath(QStringLiteral("PLOVA.mdb"));
    QFile::remove(target);
    if (!QFile::copy(source, target))
        throw VbError(ErrorNumber::FileNotFound, QStringLiteral("Vorlage nicht kopiert: ") + source);
    // QFile::copy carries the permissions over, so a read-only template would yield a copy that
    // cannot be written.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    return openX(target);
}

Connection& FakeMainServices::openPresets(const QString& path)
{
    return openPresets(path, Connection::presetTables());
}

Connection& FakeMainServices::openPresets(const QString& path, const QStringList& requiredTables)
{
    // Dropped first: if the new connection throws, cnnX_V() returns null, not the old database.
    m_cnnX_V.reset();
    m_cnnX_V = std::make_unique<Connection>(path, requiredTables, QStringLiteral("cnnX_V"), m_sprache);
    return *m_cnnX_V;
}

void FakeMainServices::closeX()
{
    if (m_cnnX)
        m_cnnX->close();
    m_cnnX.reset();
}

void FakeMainServices::processEvents()
{
    ++m_processEvents;
    QCoreApplication::processEvents();
}

} // namespace plova::test
