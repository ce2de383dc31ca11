#pragma once

#include <QtGlobal>

#include <csignal>

#include <sys/resource.h>

namespace plova::test {

// A limit on the size of the files this process writes, as `ulimit -f` sets one, for the lifetime of
// the object: a write past it fails as on a full disk. The signal the system sends with such a write,
// which would end the process, is ignored meanwhile, as the program itself does.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Whether the limit holds (the system took it).
    bool isSet() const { return m_set; }

private:
    rlimit m_before{};
    void (*m_signal)(int) = SIG_DFL;
    bool m_set = false;
};

} // namespace plova::test
