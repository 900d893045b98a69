#pragma once
// A stream buffer over a byte string that behaves as a pipe reader's: it cannot seek, each refill
// brings at most a chunk of bytes, and only the last byte before a refill can be given back.

#include <algorithm>
#include <cstring>
#include <streambuf>
#include <string>
#include <vector>

namespace NFuzz {

class CChunkStreamBuf : public std::streambuf {
public:
    CChunkStreamBuf(std::string szBytes, size_t uiChunk)
        : m_szBytes(std::move(szBytes)), m_uiChunk(std::max<size_t>(uiChunk, 1)), m_acBuf(m_uiChunk + 1) {
        setg(m_acBuf.data(), m_acBuf.data() + 1, m_acBuf.data() + 1);
    }
    // Bytes taken so far.
    size_t Consumed() const { return m_uiNext - static_cast<size_t>(egptr() - gptr()); }

protected:
    int_type underflow() override {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (m_uiNext >= m_szBytes.size())
            return traits_type::eof();
        m_acBuf[0] = gptr() > eback() ? gptr()[-1] : '\0';
        const size_t n = std::min(m_uiChunk, m_szBytes.size() - m_uiNext);
        memcpy(m_acBuf.data() + 1, m_szBytes.data() + m_uiNext, n);
        m_uiNext += n;
        setg(m_acBuf.data(), m_acBuf.data() + 1, m_acBuf.data() + 1 + n);
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string m_szBytes;
    size_t m_uiChunk;
    std::vector<char> m_acBuf;
    size_t m_uiNext = 0;
};

} // namespace NFuzz
