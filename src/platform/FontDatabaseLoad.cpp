#include "FontDatabaseLoad.h"

#include "BackgroundWork.h"
#include "FontMapping.h"

#include <QFontMetrics>
#include <QGuiApplication>

namespace plova {

FontDatabaseLoad::FontDatabaseLoad()
{
    // Nothing can hurry it: the end of the process waits the few milliseconds it takes.
    m_loaded = BackgroundWork::start({}, [] {
        // Measuring with the window font and the program's face fills what the font database keeps
        // for every thread: the font list and each family's substitutes. The engines themselves are
        // per thread and are made again where the widgets measure.
        QFontMetrics(QGuiApplication::font()).height();
        QFontMetrics(FontMapping::widgetFont(QStringLiteral("Arial"), 8.25)).height();
    });
}

FontDatabaseLoad::~FontDatabaseLoad()
{
    if (m_loaded.valid())
        m_loaded.wait();
}

} // namespace plova
