// Saving, compacting and leaving: the working copy of the project database and the way back to
// the frame program.

#include "frmMAIN.h"

#include "platform/Environment.h"

#include <QCloseEvent>

namespace plova {

bool frmMAIN::prepareWorkingCopy()
{
    const QString title = m_environment.programTitle();
    const QString project =
        FileSystem::buildPath(FileSystem::buildPath(m_PROJEKTSPFAD, m_PROJEKT), title + QStringLiteral(".mdb"));
    m_environment.fileSystem().copyFile(project, XMDBPFAD(), true);
    return false;
}

void frmMAIN::mnuSPEICHERN_Click() {}

void frmMAIN::mnuKOMPRIMIEREN_Click() {}

void frmMAIN::mnuSCHLIESSEN_Click()
{
    m_RUECKKEHR = true;
    close();
}

void frmMAIN::mnuBEENDEN_Click()
{
    m_RUECKKEHR = false;
    close();
}

void frmMAIN::closeEvent(QCloseEvent* event)
{
    event->accept();
}

} // namespace plova
