#include "base/regularfilein.h"

#include "base/regularfile.h"

#include <fcntl.h>

namespace {
// Whole kernel rows and vectors are read at once; the buffer serves the small fields.
constexpr size_t cuiBufferSize = 64 * 1024;
} // namespace

CRegularFileIn::CRegularFileIn(const std::string &szPath) {
    m_is.setstate(std::ios::badbit);
    SRegularFile sFile = OpenRegularFile(szPath, O_RDONLY);
    if (sFile.eResult == SRegularFile::ceCannotOpen)
        return;
    if (sFile.eResult != SRegularFile::ceOpened) {
        m_eOpen = ceNotRegularFile;
        return;
    }
    m_pBuf = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(sFile.fd.Get(), std::ios::in | std::ios::binary,
                                                              cuiBufferSize);
    if (!m_pBuf->is_open())
        return;
    sFile.fd.Release(); // the buffer closes it now
    m_is.rdbuf(m_pBuf.get());
    m_is.clear();
    m_eOpen = ceOpened;
}
