#pragma once
// A UDP socket on 127.0.0.1 for tests: the other end of a client or server under test.

#include "base/filedesc.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>

namespace NTest {

inline sockaddr_in Loopback(int iPort, const char *cszIP = "127.0.0.1") {
    sockaddr_in s{};
    s.sin_family = AF_INET;
    s.sin_port = htons(static_cast<uint16_t>(iPort));
    inet_pton(AF_INET, cszIP, &s.sin_addr);
    return s;
}

class CUdpPeer {
public:
    explicit CUdpPeer(int iPort = 0) : m_fd(socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in s = Loopback(iPort);
        bind(m_fd.Get(), reinterpret_cast<sockaddr *>(&s), sizeof s);
        socklen_t uiLen = sizeof s;
        getsockname(m_fd.Get(), reinterpret_cast<sockaddr *>(&s), &uiLen);
        m_iPort = ntohs(s.sin_port);
    }
    int Port() const { return m_iPort; }
    // The next datagram ("<timeout>" when none came); its sender in *pFrom.
    std::string Receive(sockaddr_in *pFrom = nullptr, int iTimeoutMs = 5000) {
        pollfd pfd = {m_fd.Get(), POLLIN, 0};
        if (poll(&pfd, 1, iTimeoutMs) <= 0)
            return "<timeout>";
        char ach[70000];
        sockaddr_in sFrom{};
        socklen_t uiLen = sizeof sFrom;
        ssize_t n = recvfrom(m_fd.Get(), ach, sizeof ach, 0, reinterpret_cast<sockaddr *>(&sFrom), &uiLen);
        if (pFrom)
            *pFrom = sFrom;
        return n < 0 ? "<error>" : std::string(ach, static_cast<size_t>(n));
    }
    void SendTo(const sockaddr_in &sTo, const std::string &csz) {
        sendto(m_fd.Get(), csz.data(), csz.size(), 0, reinterpret_cast<const sockaddr *>(&sTo), sizeof sTo);
    }
    void SendTo(int iPort, const std::string &csz) { SendTo(Loopback(iPort), csz); }

private:
    CFileDesc m_fd;
    int m_iPort = 0;
};

// A UDP port on 127.0.0.1 for a server under test to bind, kept for this process until it ends.
// It lies below the kernel's range of ephemeral ports, so no socket bound to port 0 (a test peer,
// a client) can be given it meanwhile, and no other test process running at once is given it too.
int FreeUdpPort();

// Whether a UDP socket of this network namespace is bound to iPort. Read from /proc/net/udp: a probe
// that binds the port itself could take it just when the server under test binds it.
inline bool UdpPortBound(int iPort) {
    std::ifstream in("/proc/net/udp");
    std::string szLine;
    std::getline(in, szLine); // the column titles
    while (std::getline(in, szLine)) {
        std::istringstream ss(szLine);
        std::string szSlot, szLocal;
        ss >> szSlot >> szLocal; // "0100007F:0539": address and port in hexadecimal
        const size_t i = szLocal.find(':');
        if (i != std::string::npos && std::strtol(szLocal.c_str() + i + 1, nullptr, 16) == iPort)
            return true;
    }
    return false;
}

// Waits until something has bound iPort (at most iTimeoutMs); true when it has.
inline bool WaitBound(int iPort, int iTimeoutMs = 5000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (UdpPortBound(iPort))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace NTest
