#include "FontDatabaseLoad.h"

#include "FontMapping.h"

#include <QFontMetrics>
#include <QGuiApplication>

namespace plova {

FontDatabaseLoad::FontDatabaseLoad()
{
    m_loaded = std::async(std::launch::async, [] {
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
