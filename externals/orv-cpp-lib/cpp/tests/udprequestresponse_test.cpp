#include "bytes.h"
#include "linux/udprequestresponse.h"
#include "reportpipe.h"
#include "testsupport.h"
#include "udppeer.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

#pragma pack(push, 1)
struct SPacked {
    bool f;
    float fl;
};
#pragma pack(pop)

struct SReply {
    int32_t i = -1;
    double d = 0.5;
};

} // namespace

TEST(UDPRequestResponse, SendsExactDatagrams) {
    NTest::CUdpPeer server;
    CUDPRequestResponse client(server.Port(), "127.0.0.1");
    struct SCase {
        std::function<void()> fnSend;
        std::string szBytes;
    } aCases[] = {
        {[&] { client.LogQueryUserResponded(1234, 2); },
         Bytes({0x13, 0x27, 0, 0, 8, 0, 0, 0, 0xD2, 0x04, 0, 0, 2, 0, 0, 0})},
        {[&] { client.SetTimeZone("UTC"); }, Bytes({0x12, 0x27, 0, 0, 3, 0, 0, 0, 'U', 'T', 'C'})},
        {[&] { client.SetTranslationLocale("de_DE"); },
         Bytes({0x11, 0x27, 0, 0, 5, 0, 0, 0, 'd', 'e', '_', 'D', 'E'})},
        {[&] { client.UpdateUnitSelections("{}"); }, Bytes({0x10, 0x27, 0, 0, 2, 0, 0, 0, '{', '}'})},
        {[&] { client.LogQueryInputUserResponded(-1, 0, "{}"); },
         Bytes({0x14, 0x27, 0, 0, 10, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, '{', '}'})},
        {[&] { client.SendReq(9); }, Bytes({9, 0, 0, 0, 0, 0, 0, 0})},
        // Values packed without alignment: the float at payload offset 1.
        {[&] { client.SendReq(9, true, 2.5f); }, Bytes({9, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0x20, 0x40})},
        {[&] {
             client.SendReq(9, SPacked{true, 2.5f});
         },
         Bytes({9, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0x20, 0x40})},
        {[&] { client.SendReq(9, uint16_t(258), std::string("ab")); },
         Bytes({9, 0, 0, 0, 4, 0, 0, 0, 2, 1, 'a', 'b'})},
    };
    for (size_t i = 0; i < std::size(aCases); ++i) {
        aCases[i].fnSend();
        EXPECT_EQ(server.Receive(), aCases[i].szBytes) << "case " << i;
    }
}

namespace {

// Forks a fake server that takes one datagram and answers it with fnAnswer(sender).
pid_t AnswerOnce(NTest::CUdpPeer &rServer, const std::function<void(const sockaddr_in &)> &fnAnswer) {
    return NTest::ForkChild([&] {
        sockaddr_in sFrom;
        if (rServer.Receive(&sFrom) != Bytes({3, 0, 0, 0, 0, 0, 0, 0}))
            _exit(1);
        fnAnswer(sFrom);
    });
}

std::string AsBytes(const SReply &c) { return std::string(reinterpret_cast<const char *>(&c), sizeof c); }

// In a forked child: a network namespace of its own with loopback up, whose ephemeral ports are
// iFirst to iLast. False when this process may not make one.
bool EnterNetworkWithPorts(int iFirst, int iLast) {
    if (unshare(CLONE_NEWNET) != 0)
        return false;
    const CFileDesc fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    ifreq s{};
    snprintf(s.ifr_name, sizeof s.ifr_name, "lo");
    if (ioctl(fd.Get(), SIOCGIFFLAGS, &s) != 0)
        return false;
    s.ifr_flags = static_cast<short>(s.ifr_flags | IFF_UP);
    if (ioctl(fd.Get(), SIOCSIFFLAGS, &s) != 0)
        return false;
    std::ofstream os("/proc/sys/net/ipv4/ip_local_port_range");
    os << iFirst << " " << iLast << "\n";
    os.close();
    return os.good();
}

} // namespace

TEST(UDPRequestResponse, QueryAcceptsOnlyAReplyOfExactSizeFromTheServer) {
    NTest::CUdpPeer server, stranger;
    CUDPRequestResponse client(server.Port(), "127.0.0.1");
    const std::string cszReply = AsBytes(SReply{42, 2.25});
    struct SCase {
        std::string szReply;
        bool fOK;
    } aCases[] = {
        {cszReply, true}, {cszReply + "x", false}, {cszReply.substr(0, cszReply.size() - 1), false}};
    for (const SCase &c : aCases) {
        NTest::CChildGuard guard(AnswerOnce(server, [&](const sockaddr_in &sFrom) {
            stranger.SendTo(sFrom, cszReply); // not from the server: not an answer
            usleep(50000);
            server.SendTo(sFrom, c.szReply);
        }));
        auto [fOK, sReply] = client.SendReq<SReply>(3);
        EXPECT_EQ(fOK, c.fOK) << c.szReply.size();
        EXPECT_EQ(sReply.i, c.fOK ? 42 : -1);
        EXPECT_EQ(sReply.d, c.fOK ? 2.25 : 0.5);
    }
}

TEST(UDPRequestResponse, ReplyAfterATimeOutDoesNotAnswerTheNextQuery) {
    NTest::CUdpPeer server;
    CUDPRequestResponse client(server.Port(), "127.0.0.1");
    auto start = std::chrono::steady_clock::now();
    {
        // Answers late: after the client has given up.
        NTest::CChildGuard guard(AnswerOnce(server, [&](const sockaddr_in &sFrom) {
            usleep(2300000);
            server.SendTo(sFrom, AsBytes(SReply{1, 1.0}));
        }));
        auto [fOK, sReply] = client.SendReq<SReply>(3);
        EXPECT_FALSE(fOK);
        EXPECT_EQ(sReply.i, -1);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_GE(elapsed, std::chrono::milliseconds(1900));
        EXPECT_LT(elapsed, std::chrono::milliseconds(2300));
        usleep(600000); // the stale reply is now in the client's socket
    }
    NTest::CChildGuard guard(AnswerOnce(server, [&](const sockaddr_in &sFrom) {
        usleep(100000);
        server.SendTo(sFrom, AsBytes(SReply{2, 2.0}));
    }));
    auto [fOK, sReply] = client.SendReq<SReply>(3);
    EXPECT_TRUE(fOK);
    EXPECT_EQ(sReply.i, 2);
}

// Replies carry no header: a reply that comes while the next query waits must not be taken for
// its answer. After a query that got none the client asks from another port, which the late
// reply does not reach.
TEST(UDPRequestResponse, ReplyDuringTheNextQueryDoesNotAnswerIt) {
    NTest::CUdpPeer server;
    CUDPRequestResponse client(server.Port(), "127.0.0.1");
    // Leaves the first query unanswered; once the second is asked, answers the first, then it.
    NTest::CChildGuard guard(NTest::ForkChild([&] {
        const std::string cszQuery = Bytes({3, 0, 0, 0, 0, 0, 0, 0});
        sockaddr_in sFirst, sNext;
        if (server.Receive(&sFirst) != cszQuery || server.Receive(&sNext) != cszQuery)
            _exit(1);
        server.SendTo(sFirst, AsBytes(SReply{1, 1.0}));
        server.SendTo(sNext, AsBytes(SReply{2, 2.0}));
        _exit(sFirst.sin_port == sNext.sin_port ? 2 : 0);
    }));
    EXPECT_FALSE(client.SendReq<SReply>(3).first);
    auto [fOK, sReply] = client.SendReq<SReply>(3);
    EXPECT_TRUE(fOK);
    EXPECT_EQ(sReply.i, 2);
    EXPECT_EQ(guard.Wait().iExitStatus, 0) << "2: both queries came from one port";
}

TEST(UDPRequestResponse, ProcessClientIsNotSharedWithForkedChildren) {
    NTest::CUdpPeer server;
    ProcessUDPClient(server.Port()).SendReq(1);
    sockaddr_in sParent, sChild;
    ASSERT_EQ(server.Receive(&sParent).size(), 8u);
    NTest::SChildResult r = NTest::RunInChild([&] { ProcessUDPClient(server.Port()).SendReq(1); });
    EXPECT_EQ(r.iExitStatus, 0);
    ASSERT_EQ(server.Receive(&sChild).size(), 8u);
    EXPECT_NE(sParent.sin_port, sChild.sin_port);
    // The parent keeps its own.
    ProcessUDPClient(server.Port()).SendReq(1);
    ASSERT_EQ(server.Receive(&sChild).size(), 8u);
    EXPECT_EQ(sParent.sin_port, sChild.sin_port);
}

// With every local port taken the client cannot have one: a query fails as an unanswered one does,
// after the time-out, and the process goes on; once a port is free again, the next query is
// answered. In a network namespace of its own, whose only ephemeral port the test takes first.
TEST(UDPRequestResponse, AQueryWithNoFreeLocalPortFailsAndTheNextOneTriesAgain) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a network namespace of its own needs root";
    const NTest::SChildResult r = NTest::RunInChild(
        [] {
            if (!EnterNetworkWithPorts(40000, 40000)) {
                printf("no network namespace with few ports");
                return;
            }
            auto pTaken = std::make_unique<NTest::CUdpPeer>();
            NTest::CUdpPeer server(40001);
            printf("taken %d\n", pTaken->Port());
            fflush(stdout);
            CUDPRequestResponse client(server.Port(), "127.0.0.1");
            const auto t0 = std::chrono::steady_clock::now();
            const auto [fFirst, sFirst] = client.SendReq<SReply>(3);
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
            printf("first %d %d %s\n", fFirst, sFirst.i,
                   ms.count() >= 1900 && ms.count() < 4000 ? "in time" : "");
            pTaken.reset();
            NTest::CChildGuard guard(AnswerOnce(server, [&](const sockaddr_in &sFrom) {
                server.SendTo(sFrom, AsBytes(SReply{7, 7.0}));
            }));
            const auto [fNext, sNext] = client.SendReq<SReply>(3);
            printf("next %d %d\n", fNext, sNext.i);
        },
        20000);
    if (r.szStdout == "no network namespace with few ports")
        GTEST_SKIP() << r.szStdout;
    EXPECT_TRUE(r.fExited && r.iExitStatus == 0) << r.szStderr;
    EXPECT_EQ(r.szStdout, "taken 40000\nfirst 0 -1 in time\nnext 1 7\n") << r.szStderr;
}

namespace {

// Forks a server that holds its answer to the first query (the number 1) until iLateMs have passed
// or the next query has come, then sends it and reports "late reply sent"; every later query it
// answers at once with its number (2, 3, ...).
pid_t AnswerTheFirstLate(NTest::CUdpPeer &rServer, int iLateMs, NTest::CReportPipe &rReport) {
    return NTest::ForkChild([&] {
        const std::string cszQuery = Bytes({3, 0, 0, 0, 0, 0, 0, 0});
        sockaddr_in sFirst, sFrom;
        if (rServer.Receive(&sFirst) != cszQuery)
            _exit(1);
        bool fNext = rServer.Receive(&sFrom, iLateMs) == cszQuery;
        rServer.SendTo(sFirst, AsBytes(SReply{1, 1.0}));
        rReport.Send("late reply sent");
        for (int i = 2; fNext || rServer.Receive(&sFrom, 20000) == cszQuery; ++i, fNext = false)
            rServer.SendTo(sFrom, AsBytes(SReply{i, 1.0 * i}));
    });
}

// Prints the query's result; a failed one that did not wait for the time-out says so.
void PrintQuery(const char *cszName, CUDPRequestResponse &rClient) {
    const auto t0 = std::chrono::steady_clock::now();
    const auto [fOK, sReply] = rClient.SendReq<SReply>(3);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    printf("%s %d %d%s\n", cszName, fOK, sReply.i, !fOK && (ms < 1900 || ms >= 4000) ? " not in time" : "");
    fflush(stdout);
}

// Runs fnBody in a child in a network namespace whose ephemeral ports are iFirst to iLast, and
// returns what it printed.
std::string RunWithPorts(int iFirst, int iLast, const std::function<void()> &fnBody) {
    const NTest::SChildResult r = NTest::RunInChild(
        [&] {
            if (!EnterNetworkWithPorts(iFirst, iLast)) {
                printf("no network namespace with few ports");
                return;
            }
            fnBody();
        },
        30000);
    EXPECT_TRUE(r.fExited && r.iExitStatus == 0) << r.szStderr;
    return r.szStdout;
}

} // namespace

// While no fresh port can be had, the port of a query that got no answer is not used for the next
// one: that fails as an unanswered query does. Once the late reply has come, nothing more is owed
// to the port and it serves queries again.
TEST(UDPRequestResponse, ALateReplyToTheOnlyLocalPortDoesNotAnswerTheNextQuery) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a network namespace of its own needs root";
    const std::string csz = RunWithPorts(40000, 40000, [] {
        NTest::CUdpPeer server(40001);
        NTest::CReportPipe report;
        NTest::CChildGuard guard(AnswerTheFirstLate(server, 3000, report));
        CUDPRequestResponse client(server.Port(), "127.0.0.1");
        PrintQuery("first", client);
        PrintQuery("second", client);
        printf("%s\n", report.Next(20000).c_str());
        PrintQuery("third", client);
    });
    if (csz == "no network namespace with few ports")
        GTEST_SKIP() << csz;
    EXPECT_EQ(csz, "first 0 -1\nsecond 0 -1\nlate reply sent\nthird 1 2\n");
}

// With every other local port taken, the client waits for a fresh one before it asks again; the
// late reply then goes to the port it left.
TEST(UDPRequestResponse, ALateReplyWhileEveryPortIsTakenDoesNotAnswerAQueryFromAPortFreedSince) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a network namespace of its own needs root";
    const std::string csz = RunWithPorts(40000, 40001, [] {
        NTest::CUdpPeer server(40002);
        NTest::CReportPipe report;
        NTest::CChildGuard guard(AnswerTheFirstLate(server, 30000, report));
        // Made after the fork: the server holds no copy of either.
        auto pTaken = std::make_unique<NTest::CUdpPeer>();
        CUDPRequestResponse client(server.Port(), "127.0.0.1");
        PrintQuery("first", client);
        PrintQuery("second", client);
        pTaken.reset();
        PrintQuery("third", client);
        printf("%s\n", report.Next(20000).c_str());
    });
    if (csz == "no network namespace with few ports")
        GTEST_SKIP() << csz;
    EXPECT_EQ(csz, "first 0 -1\nsecond 0 -1\nthird 1 2\nlate reply sent\n");
}
