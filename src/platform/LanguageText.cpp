#include "LanguageText.h"

#include <atomic>

namespace plova {

namespace {

// Atomic: the project check of the start-up raises its errors on a worker thread.
std::atomic<int> g_programLanguage{3};

} // namespace

int programLanguage()
{
    return g_programLanguage.load();
}

void setProgramLanguage(int language)
{
    g_programLanguage.store(language == 1 ? 1 : 3);
}

} // namespace plova
