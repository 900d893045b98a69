// The demo's start when the instrument's ports are taken: a message and status 1, nothing started.
#include "base/filedesc.h"
#include "runprogram.h"
#include "testsupport.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

CFileDesc Bound(int iPort, int iType) {
    CFileDesc fd(socket(AF_INET, iType | SOCK_CLOEXEC, 0));
    // Connections of an earlier test in TIME_WAIT do not hold the port.
    const int iOn = 1;
    setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &iOn, sizeof iOn);
    sockaddr_in sAddr{};
    sAddr.sin_family = AF_INET;
    sAddr.sin_port = htons(static_cast<uint16_t>(iPort));
    sAddr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(fd.Get(), reinterpret_cast<const sockaddr *>(&sAddr), sizeof sAddr), 0);
    if (iType == SOCK_STREAM)
        listen(fd.Get(), 1);
    return fd;
}

} // namespace

TEST(FixedPortDemo, APortInUseEndsItWithAMessage) {
    const struct {
        int iPort;
        int iType;
        const char *cszMessage;
    } acCases[] = {
        {8000, SOCK_STREAM,
         "Port 8000 (TCP) of 127.0.0.1, the web application's, is in use: another instrument "
         "program or web application is running. Stop it and try again.\n"},
        {1337, SOCK_DGRAM,
         "Port 1337 (UDP) of 127.0.0.1, the UDP request server's, is in use: another instrument "
         "program or web application is running. Stop it and try again.\n"},
    };
    for (const auto &c : acCases) {
        NTest::CTempDir work("orvdemo");
        const CFileDesc fd = Bound(c.iPort, c.iType);
        const NTest::SChildResult r =
            NTest::RunProgram({ORV_DEMO_PROGRAM, "--program", ORV_ANALYSIS_PROGRAM, "--standin",
                               NTest::FixturesDir() + "/webapp_standin.py", "--work", work.Path()},
                              10000);
        EXPECT_EQ(r.iSignal, 0);
        EXPECT_EQ(r.iExitStatus, 1);
        EXPECT_EQ(r.szStderr.substr(0, std::string(c.cszMessage).size()), c.cszMessage);
        EXPECT_FALSE(NTest::Exists(work.File("webapp.log")));
        EXPECT_FALSE(NTest::Exists(work.File("4720analysis.log")));
    }
}
