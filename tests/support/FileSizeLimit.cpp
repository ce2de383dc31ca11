/*
 * Lowers the process's file size limit on construction and restores it on destruction.
 */
#include "FileSizeLimit.h"

namespace plova::test {

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    m_signal = std::signal(SIGXFSZ, SIG_IGN);
    if (::getrlimit(RLIMIT_FSIZE, &m_before) != 0)
        return;
    rlimit limit = m_before;
    // The hard limit stays, so raising it back needs no privilege.
    limit.rlim_cur = rlim_t(bytes);
    m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    if (m_set)
        ::setrlimit(RLIMIT_FSIZE, &m_before);
    std::signal(SIGXFSZ, m_signal);
}

} // namespace plova::test
