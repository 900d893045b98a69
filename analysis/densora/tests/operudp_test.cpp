/*
 * Sends operation records over real UDP sockets and checks what comes out of the decoders at the
 * far end. In the first test the server runs as a separate process, so its handlers turn each
 * decoded record into a line of text that travels back through a pipe for comparison. In the
 * second the roles swap: a child process answers two queries with raw bytes and the test's own
 * client decodes them. Both tests depend on order, since reports and replies are matched by
 * sequence alone.
 */
#include "hardware/hwstate.h"
#include "records/operparameters.h"
#include "records/operstatus.h"

#include "linux/udpprocess.h"
#include "linux/udprequestresponse.h"
#include "reportpipe.h"
#include "testsupport.h"
#include "udppeer.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace NOperation;

namespace {

std::string Flags(std::initializer_list<bool> il) {
    std::string sz;
    for (bool f : il)
        sz += f ? '1' : '0';
    return sz;
}

struct CHandlers {
    NTest::CReportPipe &rReport;
    void OnAnalysis(const SAnalysisParameters &c) {
        rReport.Send("analysis " +
                     Flags({c.fDoPrePurges, c.fUseVacuumPrep, c.fP1RecordEquilibrationData,
                            c.fP2RecordEquilibrationData, c.fUseRunPrecision}) +
                     " " + std::to_string(c.iNumberOfCycles));
    }
    void OnVolume(const SVolumeCalibrationParameters &c) { rReport.Send("volume " + Flags({c.fIsCheck})); }
    void OnIdle(const SIdlePurgeParameters &c) { rReport.Send("idle " + Flags({c.fIdlePurgeEnabled})); }
};

// The header is 8 bytes, the ID and then the payload length, both in host byte order. The length
// is taken from the payload itself, so a shortened record still has a consistent header and is
// wrong only in its size.
std::string Datagram(int iID, const std::string &cszPayload) {
    std::string sz(reinterpret_cast<const char *>(&iID), 4);
    const uint32_t uiLen = static_cast<uint32_t>(cszPayload.size());
    return sz + std::string(reinterpret_cast<const char *>(&uiLen), 4) + cszPayload;
}

} // namespace

// Records from a datagram reach the base server's typed handlers through their decoders: flag bytes
// 02 and FF are true, and no byte is read as a bool on the way (the sanitizer build reports one).
TEST(OperationRecordsOverUDP, TheServerDecodesRecordsWithFlags) {
    NTest::CReportPipe report;
    CHandlers handlers{report};
    const int iPort = NTest::FreeUdpPort();
    CUDPProcess server(iPort);
    server.SetRequestMap({{22, server.MakeReq(&handlers, &CHandlers::OnAnalysis)},
                          {4, server.MakeReq(&handlers, &CHandlers::OnVolume)},
                          {10, server.MakeReq(&handlers, &CHandlers::OnIdle)}},
                         {});
    server.RunProcess("udp");
    NTest::CChildGuard guard(server.PID());
    ASSERT_TRUE(NTest::WaitBound(iPort));
    NTest::CUdpPeer peer;
    for (char cFlag : {'\x02', '\xFF', '\x00'}) {
        std::string szAnalysis(sizeof(SAnalysisParameters), cFlag);
        // The fill would otherwise make the cycle count 0x02020202 for flag byte 02. The explicit
        // length 4 keeps the three zero bytes, which a plain literal would lose.
        szAnalysis.replace(36, 4, std::string("\x07\x00\x00\x00", 4)); // iNumberOfCycles
        peer.SendTo(iPort, Datagram(22, szAnalysis));
        // Nothing is read for this one: had it reached the handler, the next report would be a
        // second "analysis" line and the "volume" comparison would fail.
        peer.SendTo(iPort, Datagram(22, szAnalysis.substr(1))); // one byte short: dropped
        peer.SendTo(iPort, Datagram(4, std::string(sizeof(SVolumeCalibrationParameters), cFlag)));
        peer.SendTo(iPort, Datagram(10, std::string(sizeof(SIdlePurgeParameters), cFlag)));
        const std::string szFlag = cFlag ? "1" : "0";
        EXPECT_EQ(report.Next(), "analysis " + std::string(5, szFlag[0]) + " 7");
        EXPECT_EQ(report.Next(), "volume " + szFlag);
        EXPECT_EQ(report.Next(), "idle " + szFlag);
    }
}

// A query's reply is received as bytes and decoded: the status and the hardware state from a peer
// that puts FF into every byte but the ones that must stay plain.
TEST(OperationRecordsOverUDP, TheClientDecodesRepliesWithFlags) {
    NTest::CUdpPeer peer;
    CUDPRequestResponse client(peer.Port(), "127.0.0.1");
    // Four FF bytes read as a signed int give -1, the value expected of iCycle below.
    std::string szStatus(sizeof(SStatus), '\xFF');
    std::string szHW(sizeof(SHWState), '\x02');
    NTest::CChild child([&] {
        // Replies go out in this fixed order whatever the query's ID, so the client must ask for
        // the status first.
        for (const std::string *psz : {&szStatus, &szHW}) {
            sockaddr_in sFrom{};
            if (peer.Receive(&sFrom) == "<timeout>")
                _exit(1);
            peer.SendTo(sFrom, *psz);
        }
    });
    const auto [fStatus, sStatus] = client.SendReq<SStatus>(18);
    ASSERT_TRUE(fStatus);
    EXPECT_TRUE(sStatus.fIsTerminating && sStatus.fIsSuspended && sStatus.fIsWaitingSkip &&
                sStatus.fNeedsTermination);
    EXPECT_EQ(sStatus.iCycle, -1);
    const auto [fHW, sHW] = client.SendReq<SHWState>(0);
    ASSERT_TRUE(fHW);
    for (bool f : sHW.afValveOpen)
        EXPECT_TRUE(f);
    EXPECT_TRUE(sHW.fIs100cm3 && sHW.fIsInit && sHW.fIsHardwareError && sHW.fIsHardwareFatalError &&
                sHW.fPCBDownloadInProgress && sHW.fPressureSwitchPresent && sHW.fPressureSwitchFlow &&
                sHW.fAllowTempCtrl && sHW.fIsTempControlActive);
    // Status 1 would mean that a query never reached the peer before its timeout.
    EXPECT_EQ(child.Wait().iExitStatus, 0);
}
