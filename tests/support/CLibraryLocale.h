#pragma once

#include <QByteArray>

namespace plova::test {

// The C library's locale of this process, set for the life of the object and given back after it. The
// program takes it from the user's environment at start (QCoreApplication does), so a test that shows
// that a conversion does not depend on it runs under the lab's own: "de_DE.UTF-8", a comma for the
// decimal sign. isSet() is false when the system lacks that locale (scripts/install-deps makes it).
class CLibraryLocale
{
public:
    explicit CLibraryLocale(const char* name);
    ~CLibraryLocale();
    CLibraryLocale(const CLibraryLocale&) = delete;
    CLibraryLocale& operator=(const CLibraryLocale&) = delete;

    bool isSet() const { return m_set; }
    // The decimal sign the C library now writes and reads.
    QByteArray decimalPoint() const;

private:
    QByteArray m_before;
    bool m_set = false;
};

} // namespace plova::test
