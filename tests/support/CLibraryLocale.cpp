/*
 * Copies the current locale name before switching all categories, because setlocale may overwrite
 * its returned string, and sets it again on destruction.
 */
#include "CLibraryLocale.h"

#include <clocale>

namespace plova::test {

CLibraryLocale::CLibraryLocale(const char* name) : m_before(std::setlocale(LC_ALL, nullptr))
{
    m_set = std::setlocale(LC_ALL, name) != nullptr;
}

CLibraryLocale::~CLibraryLocale()
{
    std::setlocale(LC_ALL, m_before.constData());
}

QByteArray CLibraryLocale::decimalPoint() const
{
    return QByteArray(std::localeconv()->decimal_point);
}

} // namespace plova::test
