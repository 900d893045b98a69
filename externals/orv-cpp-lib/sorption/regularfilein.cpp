#include "sorption/regularfilein.h"

#include "linux/filedesc.h"
#include "linux/oserror.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace {
// Whole kernel rows and vectors are read at once; the buffer serves the small fields.
constexpr size_t cuiBufferSize = 64 * 1024;
} // namespace

CRegularFileIn::CRegularFileIn(const std::string &szPath) {
    m_is.setstate(std::ios::badbit);
    // Without O_NONBLOCK, opening a FIFO would wait for a writer.
    CFileDesc fd(
        RetryInterrupted([&] { return open(szPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); }));
    if (!fd.IsOpen())
        return;
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        m_eOpen = ceNotRegularFile;
        return;
    }
    m_pBuf = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd.Get(), std::ios::in | std::ios::binary,
                                                              cuiBufferSize);
    if (!m_pBuf->is_open())
        return;
    fd.Release(); // the buffer closes it now
    m_is.rdbuf(m_pBuf.get());
    m_is.clear();
    m_eOpen = ceOpened;
}
