/*
 * Sends and receives framed requests over a pipe, each outgoing request being built in one static
 * buffer. Constructing a CRequest resets that buffer to a blank header, the caller's stream output
 * follows it, and Write fills in the header and sends both together; a second CRequest begun
 * before that Write would wipe out the first. Read takes the header, checks the length it
 * announces, then takes exactly that many bytes. Write reports failure by returning false, whereas
 * Read ends the process, because it can no longer tell where the next request starts.
 */
#include "linux/requestpipe.h"

#include "base/bytestreambuf.h"
#include "base/oserror.h"
#include "linux/filedesc.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

std::vector<char> CRequestPipe::ms_vszBuffer(CRequestPipe::cuiNonBlockingMax);

namespace {

void PutLittleEndian(char *pch, uint64_t ui, size_t uiBytes) {
    for (size_t i = 0; i < uiBytes; ++i)
        pch[i] = static_cast<char>(ui >> (8 * i));
}

uint64_t GetLittleEndian(const char *pch, size_t uiBytes) {
    uint64_t ui = 0;
    // Going through unsigned char keeps a byte such as 0xFF from being sign-extended, which would
    // set all the bits above it.
    for (size_t i = 0; i < uiBytes; ++i)
        ui |= static_cast<uint64_t>(static_cast<unsigned char>(pch[i])) << (8 * i);
    return ui;
}

[[noreturn]] void EndBrokenStream(const std::string &cszWhat) {
    EndProcess("Request pipe of process " + std::to_string(getpid()) + " broken: " + cszWhat +
               "; the process ends");
}

} // namespace

std::ostream &CRequestPipe::SendStream() {
    static CByteOutBuf s_buf(ms_vszBuffer);
    static std::ostream s_os(&s_buf);
    return s_os;
}

CRequestPipe::CRequest::CRequest() : m_rOs(SendStream()) {
    // A large request must not keep its memory for the life of the process.
    if (ms_vszBuffer.capacity() > 16 * cuiNonBlockingMax)
        std::vector<char>().swap(ms_vszBuffer);
    ms_vszBuffer.assign(cuiHeaderSize, 0);
    // The stream outlives each request, so an error state left by an earlier one would make all
    // output to this one do nothing.
    m_rOs.clear();
}

CRequestPipe::CRequestPipe(bool fBlocking) : m_fBlocking(fBlocking) {
    SPipe sPipe = MakePipe("a request pipe");
    if (!sPipe.IsOpen()) {
        m_fBlocking = true;
        return;
    }
    m_iReadID = std::move(sPipe.fdRead);
    m_iWriteID = std::move(sPipe.fdWrite);
    if (!m_fBlocking) {
        // F_SETFL replaces the whole set of flags, so the present ones are read first. Only the
        // write end is changed; Read still waits.
        const int iFlags = fcntl(m_iWriteID.Get(), F_GETFL);
        if (iFlags == -1 || fcntl(m_iWriteID.Get(), F_SETFL, iFlags | O_NONBLOCK) == -1)
            m_fBlocking = true;
    }
}

bool CRequestPipe::Write(int iID, CRequest &) {
    const size_t uiTotal = ms_vszBuffer.size();
    // Cannot wrap below 0: constructing the CRequest put cuiHeaderSize bytes into the buffer.
    const uint64_t uiLen = uiTotal - cuiHeaderSize;
    // The non-blocking limit counts the header, so the longest payload there is 4096 - 12 = 4084
    // bytes.
    if (!m_iWriteID.IsOpen() || uiLen > cuiMaxPayload || (!m_fBlocking && uiTotal > cuiNonBlockingMax))
        return false;
    // Id 1 with a 5-byte payload gives 01 00 00 00, then 05 and seven zero bytes, 17 bytes in all.
    // A negative id survives as its 32-bit pattern, which Read casts back.
    PutLittleEndian(ms_vszBuffer.data(), static_cast<uint32_t>(iID), 4);
    PutLittleEndian(ms_vszBuffer.data() + 4, uiLen, 8);
    if (m_fBlocking)
        return WriteAll(m_iWriteID.Get(), ms_vszBuffer.data(), uiTotal);
    // Never a partial request: up to 4096 bytes a pipe takes whole or not at all.
    const ssize_t n = RetryInterrupted([&] { return write(m_iWriteID.Get(), ms_vszBuffer.data(), uiTotal); });
    return n == static_cast<ssize_t>(uiTotal);
}

bool CRequestPipe::Write(int iID, const std::string &cszPayload) {
    CRequest request;
    request.Stream().write(cszPayload.data(), static_cast<std::streamsize>(cszPayload.size()));
    return Write(iID, request);
}

bool CRequestPipe::HasData() const {
    pollfd sPoll = {m_iReadID.Get(), POLLIN, 0};
    return m_iReadID.IsOpen() && RetryInterrupted([&] { return poll(&sPoll, 1, 0); }) == 1 &&
           (sPoll.revents & POLLIN) != 0;
}

CRequestPipe::SRequest CRequestPipe::Read() {
    char achHeader[cuiHeaderSize];
    if (!ReadExactly(m_iReadID.Get(), achHeader, sizeof achHeader))
        EndBrokenStream("a request header ended early");
    SRequest sReq;
    sReq.iID = static_cast<int32_t>(static_cast<uint32_t>(GetLittleEndian(achHeader, 4)));
    const uint64_t uiLen = GetLittleEndian(achHeader + 4, 8);
    // Checked before the resize, so that a garbled length cannot demand a huge allocation.
    if (uiLen > cuiMaxPayload)
        EndBrokenStream("request " + std::to_string(sReq.iID) + " announces " + std::to_string(uiLen) +
                        " payload bytes (at most " + std::to_string(cuiMaxPayload) + ")");
    sReq.szPayload.resize(uiLen);
    if (!ReadExactly(m_iReadID.Get(), sReq.szPayload.data(), uiLen))
        EndBrokenStream("a request payload ended early");
    return sReq;
}
