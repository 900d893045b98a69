#include "udppeer.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace NTest {

namespace {

// The lowest port the kernel hands to sockets bound to port 0.
int FirstEphemeralPort() {
    std::ifstream in("/proc/sys/net/ipv4/ip_local_port_range");
    int iLow = 32768;
    in >> iLow;
    return iLow;
}

// The file whose byte N stands for port N: a test process holds an open-file-description lock on
// that byte while it uses the port. One file a user, as /tmp may refuse another user's file.
CFileDesc OpenReservations() {
    const std::string szPath = "/tmp/orv-test-udp-ports-" + std::to_string(getuid()) + ".lock";
    CFileDesc fd(open(szPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!fd.IsOpen())
        throw std::runtime_error("cannot open " + szPath);
    return fd;
}

bool Reserve(int fd, int iPort) {
    struct flock s {};
    s.l_type = F_WRLCK;
    s.l_whence = SEEK_SET;
    s.l_start = iPort;
    s.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &s) == 0;
}

bool Bindable(int iPort) {
    CFileDesc fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    sockaddr_in s = Loopback(iPort);
    return bind(fd.Get(), reinterpret_cast<sockaddr *>(&s), sizeof s) == 0;
}

} // namespace

int FreeUdpPort() {
    // The locks live as long as the process: a port stays this test's even after its server ended.
    static const CFileDesc s_fdReservations = OpenReservations();
    const int iEnd = FirstEphemeralPort();
    const int iBegin = std::max(2048, iEnd - 8192);
    const int iCount = iEnd - iBegin;
    const int iStart = static_cast<int>(getpid()) % iCount;
    for (int i = 0; i < iCount; ++i) {
        const int iPort = iBegin + (iStart + i) % iCount;
        if (iPort == 8000 || iPort == 1337) // the program's own ports, which tests bind under a lock
            continue;
        if (Reserve(s_fdReservations.Get(), iPort) && Bindable(iPort))
            return iPort;
    }
    throw std::runtime_error("no free UDP port below the ephemeral range");
}

} // namespace NTest
