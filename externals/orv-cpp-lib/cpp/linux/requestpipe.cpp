#include "linux/requestpipe.h"

#include "base/orvsyslog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    for (size_t i = 0; i < uiBytes; ++i)
        ui |= static_cast<uint64_t>(static_cast<unsigned char>(pch[i])) << (8 * i);
    return ui;
}

void PutHeader(char *pch, int iID, uint64_t uiLen) {
    PutLittleEndian(pch, static_cast<uint32_t>(iID), 4);
    PutLittleEndian(pch + 4, uiLen, 8);
}

[[noreturn]] void EndBrokenStream(const char *cszWhat) {
    char sz[160];
    snprintf(sz, sizeof sz, "Request pipe of process %d broken: %s; the process ends",
             static_cast<int>(getpid()), cszWhat);
    fprintf(stderr, "%s\n", sz);
    WriteSyslogErr(sz);
    exit(1);
}

} // namespace

CRequestPipe::CRequestPipe(bool fBlocking) : m_fBlocking(fBlocking) {
    int aiFd[2];
    if (pipe(aiFd) != 0) {
        m_fBlocking = true;
        return;
    }
    m_iReadID.Reset(aiFd[0]);
    m_iWriteID.Reset(aiFd[1]);
    if (!m_fBlocking) {
        int iFlags = fcntl(aiFd[1], F_GETFL);
        if (iFlags == -1 || fcntl(aiFd[1], F_SETFL, iFlags | O_NONBLOCK) == -1)
            m_fBlocking = true;
    }
}

bool CRequestPipe::Write(int iID, const std::string &cszPayload) {
    if (!m_iWriteID.IsOpen() || cszPayload.size() > cuiMaxPayload)
        return false;
    if (m_fBlocking) {
        char achHeader[cuiHeaderSize];
        PutHeader(achHeader, iID, cszPayload.size());
        return WriteAll(m_iWriteID.Get(), achHeader, sizeof achHeader) &&
               WriteAll(m_iWriteID.Get(), cszPayload.data(), cszPayload.size());
    }
    const size_t uiTotal = cuiHeaderSize + cszPayload.size();
    if (uiTotal > cuiNonBlockingMax)
        return false;
    PutHeader(ms_vszBuffer.data(), iID, cszPayload.size());
    memcpy(ms_vszBuffer.data() + cuiHeaderSize, cszPayload.data(), cszPayload.size());
    ssize_t n;
    do
        n = write(m_iWriteID.Get(), ms_vszBuffer.data(), uiTotal);
    while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(uiTotal);
}

bool CRequestPipe::IsReadable() const {
    if (!m_iReadID.IsOpen())
        return false;
    pollfd pfd = {m_iReadID.Get(), POLLIN, 0};
    int n;
    do
        n = poll(&pfd, 1, 0);
    while (n < 0 && errno == EINTR);
    return n > 0 && (pfd.revents & POLLIN);
}

CRequestPipe::SRequest CRequestPipe::Read() {
    char achHeader[cuiHeaderSize];
    if (!ReadExactly(m_iReadID.Get(), achHeader, sizeof achHeader))
        EndBrokenStream("a request header ended early");
    SRequest sReq;
    sReq.iID = static_cast<int32_t>(static_cast<uint32_t>(GetLittleEndian(achHeader, 4)));
    const uint64_t uiLen = GetLittleEndian(achHeader + 4, 8);
    if (uiLen > cuiMaxPayload) {
        char sz[96];
        snprintf(sz, sizeof sz, "request %d announces %llu payload bytes (at most %llu)", sReq.iID,
                 static_cast<unsigned long long>(uiLen), static_cast<unsigned long long>(cuiMaxPayload));
        EndBrokenStream(sz);
    }
    sReq.szPayload.resize(uiLen);
    if (!ReadExactly(m_iReadID.Get(), sReq.szPayload.data(), uiLen))
        EndBrokenStream("a request payload ended early");
    return sReq;
}
