#pragma once
// Stream buffers over bytes in memory, so that an archive reads or writes them without copying
// them into a string stream first.

#include <cstddef>
#include <streambuf>
#include <vector>

// Reads a range of bytes that outlives the buffer. Seekable, so that an archive can bound the
// counts it reads by what is left.
class CByteInBuf : public std::streambuf {
public:
    CByteInBuf(const char *pData, size_t uiLen);

protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir eDir, std::ios_base::openmode eWhich) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode eWhich) override;
};

// Appends what is written to a byte vector that outlives the buffer.
class CByteOutBuf : public std::streambuf {
public:
    explicit CByteOutBuf(std::vector<char> &rv) : m_rv(rv) {}

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char *pch, std::streamsize n) override;

private:
    std::vector<char> &m_rv;
};
