#pragma once
// An input stream over the read end of a real pipe that already holds the given bytes: a stream
// that cannot seek and whose buffer refills in pieces of BUFSIZ bytes, as a pipe reader's does.

#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace NTest {

class CPipeInput {
public:
    explicit CPipeInput(const std::string &cszBytes) : m_is(nullptr) {
        int afd[2];
        if (pipe2(afd, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe2 failed");
        // Written whole before reading starts, so that every refill is a full buffer.
        const bool fWritten =
            fcntl(afd[1], F_SETPIPE_SZ, 1 << 20) >= static_cast<int>(cszBytes.size()) &&
            write(afd[1], cszBytes.data(), cszBytes.size()) == static_cast<ssize_t>(cszBytes.size());
        close(afd[1]);
        m_pBuf = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(afd[0], std::ios::in); // owns afd[0]
        if (!fWritten)
            throw std::runtime_error("the bytes do not fit in the pipe");
        m_is.rdbuf(m_pBuf.get());
    }
    std::istream &Stream() { return m_is; }

private:
    std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> m_pBuf;
    std::istream m_is;
};

} // namespace NTest
