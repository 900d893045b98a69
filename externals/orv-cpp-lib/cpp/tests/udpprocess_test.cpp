/*
 * Tests the UDP request server as a separate process, over real loopback sockets. A datagram holds
 * a 4-byte request id, a 4-byte payload length and the payload, which the server turns into the
 * arguments of the handler registered for that id. Handlers run in the server process, so what
 * they receive comes back to the test through a report pipe. Locale, time zone and unit updates go
 * on to a queue process that reports into the same pipe. Request 1 serves as an end marker after
 * the datagrams under test.
 */
#include "bytes.h"
#include "linux/answerfifo.h"
#include "linux/platformpaths.h"
#include "linux/queueprocess.h"
#include "linux/udpprocess.h"
#include "linux/udprequestresponse.h"
#include "reportpipe.h"
#include "testsupport.h"
#include "udppeer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

#pragma pack(push, 1)
// Packed to 5 bytes, with i at offset 1. With normal alignment it would take 8, and the raw copy
// used as payload below would carry padding.
struct SRec {
    uint8_t uch;
    int32_t i;
};
#pragma pack(pop)

// Not packed: it travels as this build lays it out, which works because handler and client use the
// same type.
struct SReply {
    int32_t i = 0;
    double d = 0;
};

// The server process works on its own copy of this object, so a member changed in a handler would
// stay unseen by the test; only the pipe carries results back.
struct CHandlers {
    NTest::CReportPipe &rReport;
    void OnNone() { rReport.Send("none"); }
    void OnValues(bool f, float fl) {
        rReport.Send("values " + std::to_string(f) + " " + std::to_string(fl));
    }
    void OnValuesText(int i, const std::string &csz) { rReport.Send("vt " + std::to_string(i) + " " + csz); }
    void OnRecord(const SRec &c) { rReport.Send("rec " + std::to_string(c.uch) + " " + std::to_string(c.i)); }
    void OnText(const std::string &csz) { rReport.Send("text " + std::to_string(csz.size())); }
    SReply Query() { return {42, 2.5}; }
};

// A UDP request server on a free port with handlers of every form, notifying one queue that
// reports the common updates it receives; answer FIFOs in a temporary folder.
struct UDPProcess : ::testing::Test {
    // Declaration order matters: report must exist before handlers binds to it, and iPort before
    // server uses it. The guards come after the processes they watch and so are destroyed before
    // them.
    NTest::CTempDir dir;
    SPlatformPaths sSaved = PlatformPaths();
    NTest::CReportPipe report;
    CHandlers handlers{report};
    const int iPort = NTest::FreeUdpPort();
    CQueueProcess queue{nullptr, true};
    CUDPProcess server{iPort};
    std::unique_ptr<NTest::CChildGuard> pQueueGuard, pServerGuard;
    NTest::CUdpPeer peer;

    void SetUp() override {
        SPlatformPaths s;
        s.szRootFifoFolder = s.szUserFifoFolder = dir.Path();
        SetPlatformPaths(s);

        // Never returns, so the queue process lives until it is ended from outside.
        queue.SetProcessFcn([this] {
            for (;;)
                queue.Wait().WaitTimeOrEvent(CTimeInterval::MilliSec(200u));
        });
        CQueueProcess::CIDCallBackMap queueMap;
        for (int iID : {10000, 10001, 10002})
            queueMap[iID] = [this, iID](CDataArchive &rAr) {
                std::string sz;
                Serialize(rAr, sz);
                report.Send("queue " + std::to_string(iID) + " " + sz);
            };
        queue.SetRequestMap(std::move(queueMap));
        // The handler's signature fixes the payload: a bool and a float need exactly 5 bytes,
        // while a trailing string takes whatever follows the values before it.
        server.SetRequestMap({{1, server.MakeReq(&handlers, &CHandlers::OnNone)},
                              {2, server.MakeReq(&handlers, &CHandlers::OnValues)},
                              {3, server.MakeReq(&handlers, &CHandlers::OnValuesText)},
                              {4, server.MakeReq(&handlers, &CHandlers::OnRecord)},
                              {5, server.MakeReq(&handlers, &CHandlers::Query)},
                              {6, server.MakeReq(&handlers, &CHandlers::OnText)}},
                             {&queue});
        // Paths, process function and request maps must be set by now: the child starts with the
        // memory as it is here, and later changes in the test process would not reach it.
        queue.RunProcess("queue");
        pQueueGuard = std::make_unique<NTest::CChildGuard>(queue.PID());
        server.RunProcess("udp");
        pServerGuard = std::make_unique<NTest::CChildGuard>(server.PID());
        // A datagram sent before the port is bound would be lost, so no test may start earlier.
        ASSERT_TRUE(NTest::WaitBound(iPort));
    }
    void TearDown() override { SetPlatformPaths(sSaved); }

    // Copies id and length in the host's byte order. On a little-endian machine Datagram(1, "") is
    // 1 0 0 0 0 0 0 0.
    static std::string Datagram(int iID, const std::string &cszPayload) {
        std::string sz(reinterpret_cast<const char *>(&iID), 4);
        const uint32_t uiLen = static_cast<uint32_t>(cszPayload.size());
        return sz + std::string(reinterpret_cast<const char *>(&uiLen), 4) + cszPayload;
    }
    // Reports until (and without) the "none" of a final request 1.
    std::vector<std::string> ReportsUntilMarker() {
        peer.SendTo(iPort, Datagram(1, ""));
        std::vector<std::string> v;
        // A timeout ends the loop too, so a lost marker gives a shorter list rather than a hang.
        for (std::string sz = report.Next(); sz != "none" && sz != "<timeout>"; sz = report.Next())
            v.push_back(sz);
        return v;
    }
};

} // namespace

TEST_F(UDPProcess, ServesEachPayloadFormAndDropsShortOrTruncatedDatagrams) {
    const SRec cRec{200, -3};
    const std::string cszRec(reinterpret_cast<const char *>(&cRec), sizeof cRec);
    // Eleven datagrams, of which five are served. The float bytes 0, 0, 0x20, 0x40 are 2.5, and
    // the largest datagram is 8 bytes of header plus 4088 of text. Valid ones follow dropped ones,
    // which shows that a drop does not disturb later requests.
    const std::string aszDatagrams[] = {
        Bytes({1, 0, 0, 0, 0}),                                         // shorter than a header
        Datagram(99, "x"),                                              // no handler
        Datagram(2, Bytes({1, 0, 0, 0x20, 0x40})),                      // bool, float at offset 1
        Datagram(2, Bytes({2, 0, 0, 0x20, 0x40})),                      // any non-zero bool is true
        Datagram(2, Bytes({1, 0, 0, 0x20})),                            // one byte short
        Datagram(3, Bytes({7, 0, 0, 0}) + "abc"),                       // value and text
        Datagram(3, Bytes({7, 0, 0})),                                  // short of the value
        Datagram(4, cszRec),                                            // a packed record
        Datagram(4, cszRec.substr(1)),                                  // one byte short
        Datagram(6, std::string(CUDPProcess::cuiMaxDatagram - 8, 't')), // exactly 4096 bytes
        Datagram(6, std::string(CUDPProcess::cuiMaxDatagram - 7, 't')), // one byte too long
    };
    for (const std::string &csz : aszDatagrams)
        peer.SendTo(iPort, csz);
    EXPECT_EQ(ReportsUntilMarker(), (std::vector<std::string>{"values 1 2.500000", "values 1 2.500000",
                                                              "vt 7 abc", "rec 200 -3", "text 4088"}));
    // A bare header calls a handler without arguments.
    peer.SendTo(iPort, Bytes({1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(report.Next(), "none");
}

namespace {

// The server's syslog lines reach the report pipe too.
struct UDPProcessLines : UDPProcess {
    std::unique_ptr<NTest::CSyslogToReport> pSyslog;
    // The redirection must be in place before the base SetUp starts the server, which inherits it.
    // TearDown goes the opposite way.
    void SetUp() override {
        pSyslog = std::make_unique<NTest::CSyslogToReport>(report);
        UDPProcess::SetUp();
    }
    void TearDown() override {
        UDPProcess::TearDown();
        pSyslog.reset();
    }
};

} // namespace

// Every dropped datagram gets a line naming its request id where it has one; a flood of one kind
// gives no more than a line a second.
TEST_F(UDPProcessLines, DroppedDatagramsAreLoggedAtMostOnceASecondPerKind) {
    peer.SendTo(iPort, Bytes({1, 0, 0, 0, 0}));
    for (int i = 0; i < 20; ++i)
        peer.SendTo(iPort, Datagram(99, "x"));
    peer.SendTo(iPort, Datagram(2, Bytes({1, 0, 0, 0x20})));
    peer.SendTo(iPort, Datagram(6, std::string(CUDPProcess::cuiMaxDatagram - 7, 't')));
    const std::vector<std::string> v = ReportsUntilMarker();
    // Keeps the indexing below within the vector.
    ASSERT_GE(v.size(), 4u);
    EXPECT_EQ(v[0], "syslog UDP request of 5 bytes dropped: shorter than its header");
    EXPECT_EQ(v[1], "syslog UDP request 99 dropped: no such request");
    size_t uiUnknown = 0;
    // Compares the beginning only, so a line with more text after it counts as well. Three lines
    // instead of one leave room for a flood that runs across a second.
    for (const std::string &csz : v)
        uiUnknown += csz.rfind("syslog UDP request 99 dropped: no such request", 0) == 0;
    EXPECT_LE(uiUnknown, 3u) << ::testing::PrintToString(v);
    // Counted from the end because the number of lines for request 99 varies. Both lines appear
    // although that kind has just used up its own: the limit holds for each kind separately.
    EXPECT_EQ(v[v.size() - 2], "syslog UDP request 2 dropped: payload of 4 bytes, 5 needed");
    EXPECT_EQ(v.back(), "syslog UDP request of 4097 bytes dropped: longer than 4096");
}

TEST_F(UDPProcess, QueryIsAnsweredToItsSender) {
    CUDPRequestResponse client(iPort, "127.0.0.1");
    // The handler's return value goes back to the address the request came from. The reply's
    // defaults are zero, so 42 and 2.5 can only have come from the server.
    auto [fOK, sReply] = client.SendReq<SReply>(5);
    EXPECT_TRUE(fOK);
    EXPECT_EQ(sReply.i, 42);
    EXPECT_EQ(sReply.d, 2.5);
}

TEST_F(UDPProcess, LocaleIsAppliedAndForwardedOnceForEachChange) {
    CUDPRequestResponse client(iPort, "127.0.0.1");
    // Five calls, three reports: the repeated en_US and the path give none, while the last en_US
    // differs from the de_DE before it. Time zones are not compared this way, so UTC is reported
    // twice.
    for (const char *csz : {"en_US", "en_US", "de_DE", "/tmp/evil", "en_US"})
        client.SetTranslationLocale(csz);
    client.SetTimeZone("UTC");
    client.SetTimeZone("UTC");
    client.UpdateUnitSelections("{}");
    std::vector<std::string> v;
    // Read one by one, because these come from the queue process and could arrive after the
    // server's own marker.
    for (int i = 0; i < 6; ++i)
        v.push_back(report.Next());
    EXPECT_EQ(v, (std::vector<std::string>{"queue 10001 en_US", "queue 10001 de_DE", "queue 10001 en_US",
                                           "queue 10002 UTC", "queue 10002 UTC", "queue 10000 {}"}));
    EXPECT_EQ(ReportsUntilMarker(), std::vector<std::string>{});
}

TEST_F(UDPProcess, AnswersReachTheWaitingProcessFifoAndNeverBlockTheServer) {
    // Opened before any answer is sent, so that the answers find a reader.
    CFileDesc fd = NAnswerFifo::OpenForReading(getpid());
    ASSERT_TRUE(fd.IsOpen());
    // The FIFO of a process that has ended: nobody reads it.
    const int iEnded = 4194304 + 7;
    ASSERT_EQ(mkfifo(NAnswerFifo::Path(iEnded, geteuid()).c_str(), 0600), 0);
    CUDPRequestResponse client(iPort, "127.0.0.1");
    // Comes first on purpose: opening a FIFO for writing blocks while nobody reads it, unless
    // O_NONBLOCK is set. A server stuck here would never deliver the answers that follow.
    client.LogQueryUserResponded(iEnded, 0);
    client.LogQueryUserResponded(getpid(), 5);
    client.LogQueryUserResponded(getpid(), -1);
    client.LogQueryUserResponded(getpid(), 3);
    client.LogQueryInputUserResponded(getpid(), 0, "{}");
    // Once the marker is back, the server has handled every answer, so a single read finds them
    // all.
    EXPECT_EQ(ReportsUntilMarker(), std::vector<std::string>{});
    char ach[64];
    ssize_t n = read(fd.Get(), ach, sizeof ach);
    // Only the 3, as a 4-byte integer, and the input answer arrive; 5 and -1 leave no bytes. A
    // failed read counts as empty, since -1 must not become a huge size.
    EXPECT_EQ(std::string(ach, n > 0 ? static_cast<size_t>(n) : 0),
              Bytes({3, 0, 0, 0}) + NAnswerFifo::FormAnswer(0, "{}"));
}

TEST_F(UDPProcess, ListensOnLoopbackOnly) {
    // Another local address may still use the port: the server has not taken every address.
    CFileDesc fd(socket(AF_INET, SOCK_DGRAM, 0));
    sockaddr_in s = NTest::Loopback(iPort, "127.0.0.2");
    // Had the server bound the wildcard address, this bind would fail with EADDRINUSE.
    EXPECT_EQ(bind(fd.Get(), reinterpret_cast<sockaddr *>(&s), sizeof s), 0);
    NTest::CUdpPeer other;
    other.SendTo(s, Datagram(1, "")); // reaches the other socket, not the server
    EXPECT_EQ(report.Next(300), "<timeout>");
    EXPECT_EQ(ReportsUntilMarker(), std::vector<std::string>{});
}

TEST(UDPProcessStart, PortInUseEndsTheServerWithStatus1) {
    // Holds the port for the whole test, so the server's bind has to fail.
    NTest::CUdpPeer taken;
    CUDPProcess server(taken.Port());
    server.RunProcess("udp");
    int iStatus = 0;
    // Blocks until the server has ended. The status means something only if this succeeds, hence
    // the ASSERT; WIFEXITED then tells a normal exit from death by a signal.
    ASSERT_EQ(waitpid(server.PID(), &iStatus, 0), server.PID());
    EXPECT_TRUE(WIFEXITED(iStatus));
    EXPECT_EQ(WEXITSTATUS(iStatus), 1);
}
