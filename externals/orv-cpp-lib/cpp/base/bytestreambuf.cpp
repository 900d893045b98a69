/*
 * Lets streams read from and write to memory that the caller owns. The input buffer makes the
 * caller's bytes its whole get area, so a seek only moves the get pointer; the output buffer sets
 * up no put area, so what is written goes straight to the vector through overflow or xsputn.
 */
#include "base/bytestreambuf.h"

CByteInBuf::CByteInBuf(const char *pData, size_t uiLen) {
    // The get area is only read from: std::streambuf merely wants it non-const.
    char *p = const_cast<char *>(pData);
    setg(p, p, p + uiLen);
}

CByteInBuf::pos_type CByteInBuf::seekoff(off_type off, std::ios_base::seekdir eDir,
                                         std::ios_base::openmode eWhich) {
    if (!(eWhich & std::ios_base::in))
        return pos_type(off_type(-1));
    const off_type offBase = eDir == std::ios_base::beg   ? 0
                             : eDir == std::ios_base::cur ? gptr() - eback()
                                                          : egptr() - eback();
    const off_type offNew = offBase + off;
    // The end itself is a valid position: with 10 bytes, 10 is taken and 11 fails, leaving the
    // position unchanged.
    if (offNew < 0 || offNew > egptr() - eback())
        return pos_type(off_type(-1));
    setg(eback(), eback() + offNew, egptr());
    return pos_type(offNew);
}

CByteInBuf::pos_type CByteInBuf::seekpos(pos_type pos, std::ios_base::openmode eWhich) {
    return seekoff(off_type(pos), std::ios_base::beg, eWhich);
}

CByteOutBuf::int_type CByteOutBuf::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    m_rv.push_back(traits_type::to_char_type(ch));
    return ch;
}

std::streamsize CByteOutBuf::xsputn(const char *pch, std::streamsize n) {
    m_rv.insert(m_rv.end(), pch, pch + n);
    return n;
}
