#pragma once

#include <future>

namespace plova {

// Loads the font database on another core: fontconfig reads its configuration and Qt lists the
// installed fonts and their substitutes, some 10 ms at a start that would otherwise fall on the
// first text a widget measures. Meanwhile the start-up goes on with what needs no text (menus,
// databases, the working copy); a widget that measures text before the load has finished waits for
// it, since Qt's font database serves one thread at a time.
class FontDatabaseLoad
{
public:
    // Needs the application object, which must outlive the load.
    FontDatabaseLoad();
    // Waits for the load.
    ~FontDatabaseLoad();

    FontDatabaseLoad(const FontDatabaseLoad&) = delete;
    FontDatabaseLoad& operator=(const FontDatabaseLoad&) = delete;

private:
    std::future<void> m_loaded;
};

} // namespace plova
