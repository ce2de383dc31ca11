#pragma once

#include "FakeMainServices.h"
#include "platform/Connection.h"

#include <QTemporaryDir>

namespace plova::test {

// The main window as the drawing components see it, on a fresh working copy of the empty template.
class DrawingMainServices : public FakeMainServices
{
public:
    DrawingMainServices() { openTemplateCopy(m_dir.path()); }
    Connection& connection() { return *cnnX(); }

private:
    QTemporaryDir m_dir;
};

} // namespace plova::test
