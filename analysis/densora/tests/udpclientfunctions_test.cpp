// The user interface's client functions against a peer on 127.0.0.1:1337: the exact datagram of
// each, the replies a query accepts, the defaults it returns without a server, and the one client
// shared by the threads and forked children of a process.
#include "operations/udpclientfunctions.h"

#include "hwtestsupport.h"
#include "linux/udprequestresponse.h"
#include "operations/uirequestprotocol.h"
#include "reportpipe.h"
#include "testsupport.h"
#include "udppeer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace NOperation;

namespace {

template <class T> std::string RawBytes(const T &c) {
    return std::string(reinterpret_cast<const char *>(&c), sizeof c);
}

// "1C000000 07000000 616263" in upper case, without spaces.
std::string Packed(const std::string &cszHex) {
    std::string sz = cszHex;
    sz.erase(std::remove(sz.begin(), sz.end(), ' '), sz.end());
    return sz;
}
std::string PackedHex(const std::string &cszBytes) { return Packed(NTest::Hex(cszBytes)); }

long ElapsedMs(std::chrono::steady_clock::time_point t0) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
}

// The server's port, held by a test peer.
class CFakeServer {
public:
    CFakeServer() { EXPECT_EQ(m_peer.Port(), NUIRequest::ciPort) << "127.0.0.1:1337 is taken"; }
    // The next request datagram, in packed hexadecimal; its sender in *pFrom.
    std::string Next(sockaddr_in *pFrom = nullptr) { return PackedHex(m_peer.Receive(pFrom)); }
    void Reply(const sockaddr_in &sTo, const std::string &cszBytes) { m_peer.SendTo(sTo, cszBytes); }

    // Serves iCount requests on a thread: answers each with fnReply(id) unless that is empty.
    void Serve(int iCount, std::function<std::string(int32_t)> fnReply) {
        m_thread = std::thread([this, iCount, fnReply] {
            for (int i = 0; i < iCount; ++i) {
                sockaddr_in sFrom{};
                const std::string sz = m_peer.Receive(&sFrom, 10000);
                if (sz.size() < 8)
                    return;
                int32_t iID = 0;
                std::memcpy(&iID, sz.data(), 4);
                ++m_iReceived;
                const std::string szReply = fnReply(iID);
                if (!szReply.empty())
                    m_peer.SendTo(sFrom, szReply);
            }
        });
    }
    int Received() const { return m_iReceived; }
    ~CFakeServer() {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    NTest::CUdpPeer m_peer{NUIRequest::ciPort};
    std::thread m_thread;
    std::atomic<int> m_iReceived{0};
};

// Records with a mark in a field the default leaves otherwise.
SHWState MarkedHWState() {
    SHWState s;
    s.flBlockTemp = 33.5f;
    s.afValveOpen[ceVentValve] = true;
    return s;
}
SStatus MarkedStatus() {
    SStatus s;
    s.eOperation = ceAnalyze;
    s.iRun = 4242;
    s.iCycle = 2;
    return s;
}

} // namespace

// Every function's datagram: id, payload length and payload, packed and little-endian; texts go
// without terminator after the arguments before them.
TEST(FixedPortUDPClient, EachFunctionSendsItsRequestAsOneDatagram) {
    CFakeServer server;
    CHWProcess::SWaitTime sTime;
    sTime.uiWaitTimeMS = 300000;
    sTime.afPostValveState[ceInletValve] = 1;
    sTime.afPostValveState[ceVentValve] = 1;
    CHWProcess::SWaitPressure sPressure;
    sPressure.flPressureMin = 30.0f;
    sPressure.afPreValveState[ceExpansionValve] = 2; // travels as it is
    CHWProcess::SWaitEvac sEvac;
    sEvac.flPressureMax = 1.2f;
    sEvac.afPreValveState[ceSampleValve] = 1;
    sEvac.afPreValveState[ceVacuumValve] = 1;
    const SAnalysisParameters cAnalysis;
    const SVolumeCalibrationParameters cVolume;
    const SInsertMeasurementParameters cInsert;
    const SIdlePurgeParameters cIdle;
    struct SCase {
        const char *cszName;
        std::function<void()> fcnSend;
        std::string szExpected; // packed hexadecimal
    };
    const SCase acCases[] = {
        {"SetConfig", [] { UDPSetConfig(true, 20.0f); }, "01000000 05000000 01 0000A041"},
        {"SetTempTarget", [] { UDPSetTempTarget(25.0f); }, "02000000 04000000 0000C841"},
        {"OpenValve", [] { UDPOpenValve(ceInletValve); }, "03000000 04000000 00000000"},
        {"CloseValve -1", [] { UDPCloseValve(-1); }, "04000000 04000000 FFFFFFFF"},
        {"SetLEDColor", [] { UDPSetLEDColor(1, 2, 255); }, "05000000 03000000 0102FF"},
        {"SetTempControl", [] { UDPSetTempControl(1.5f, 300); }, "06000000 06000000 0000C03F 2C01"},
        {"SetBlockTempCal", [] { UDPSetBlockTempCal(1.0f, 2.0f, 3.0f); },
         "07000000 0C000000 0000803F 00000040 00004040"},
        {"SetInletTempCal", [] { UDPSetInletTempCal(1.0f, 2.0f, 3.0f); },
         "08000000 0C000000 0000803F 00000040 00004040"},
        {"SetPressureCal", [] { UDPSetPressureCal(1.0f, 2.0f, 3.0f); },
         "09000000 0C000000 0000803F 00000040 00004040"},
        {"SetSimSampleVolume", [] { UDPSetSimSampleVolume(1.0f); }, "0A000000 04000000 0000803F"},
        {"SetSimInletPressure", [] { UDPSetSimInletPressure(20.0f); }, "0B000000 04000000 0000A041"},
        {"DownloadPCBSoftware", [] { UDPDownloadPCBSoftware("/tmp/fw.bin"); },
         "0C000000 0B000000 2F746D702F66772E62696E"},
        {"SetValvesAndWaitTime", [&] { UDPSetValvesAndWaitTime(sTime); },
         "0D000000 10000000 E0930400 000000000000 010000000100"},
        {"SetValvesAndWaitPressure", [&] { UDPSetValvesAndWaitPressure(sPressure); },
         "0E000000 10000000 0000F041 000000020000 000000000000"},
        {"SetValvesAndWaitEvac", [&] { UDPSetValvesAndWaitEvac(sEvac); },
         "0F000000 10000000 9A99993F 000100000001 000000000000"},
        {"CancelOperation", [] { UDPCancelOperation(); }, "13000000 00000000"},
        {"ResumeOperation", [] { UDPResumeOperation(); }, "14000000 00000000"},
        {"SkipWait", [] { UDPSkipWait(); }, "15000000 00000000"},
        {"StartAnalysis", [&] { UDPStartAnalysis(cAnalysis); },
         "16000000 08010000" + PackedHex(RawBytes(cAnalysis))},
        {"StartVolumeCalibration", [&] { UDPStartVolumeCalibration(cVolume); },
         "17000000 30000000" + PackedHex(RawBytes(cVolume))},
        {"StartInsertMeasurement", [&] { UDPStartInsertMeasurement(cInsert); },
         "18000000 B0000000" + PackedHex(RawBytes(cInsert))},
        {"HWTempCalibration", [] { UDPHWTempCalibration(5, ceTempChannelInlet); },
         "19000000 06000000 05000000 0100"},
        {"HWPressCalibration", [] { UDPHWPressCalibration(7); }, "1A000000 04000000 07000000"},
        {"OtherOperation", [] { UDPOtherOperation(9, 5); }, "1B000000 08000000 09000000 05000000"},
        {"ScriptOperation", [] { UDPScriptOperation(7, "abc"); }, "1C000000 07000000 07000000 616263"},
        {"SkipScriptTermination", [] { UDPSkipScriptTermination(); }, "1D000000 00000000"},
        {"SetIdlePurge", [&] { UDPSetIdlePurge(cIdle); }, "1E000000 18000000" + PackedHex(RawBytes(cIdle))},
        {"SetPurgeFlowInfo", [] { UDPSetPurgeFlowInfo(15.0f); }, "1F000000 04000000 00007041"},
        {"CancelIdlePurges", [] { UDPCancelIdlePurges(); }, "20000000 00000000"},
        {"SetDiagnosticLog on", [] { UDPSetDiagnosticLog(true, ""); }, "21000000 01000000 01"},
        {"SetDiagnosticLog off", [] { UDPSetDiagnosticLog(false, "diag"); }, "21000000 05000000 00 64696167"},
        {"SetScriptStatus", [] { UDPSetScriptStatus("Step 2"); }, "22000000 06000000 537465702032"},
        {"NotifyAnalysisSeen", [] { UDPNotifyAnalysisSeen(); }, "23000000 00000000"},
        {"NotifyMessageShown", [] { UDPNotifyMessageShown(true); }, "24000000 01000000 01"},
        {"time zone on GetUDP", [] { GetUDP()->SetTimeZone("UTC"); }, "12270000 03000000 555443"},
    };
    for (const SCase &c : acCases) {
        c.fcnSend();
        sockaddr_in sFrom{};
        EXPECT_EQ(server.Next(&sFrom), Packed(c.szExpected)) << c.cszName;
        EXPECT_EQ(sFrom.sin_addr.s_addr, NTest::Loopback(0).sin_addr.s_addr) << c.cszName;
    }
    EXPECT_EQ(Packed(PackedHex(RawBytes(cAnalysis))).size(), 2 * 264u);
    EXPECT_EQ(GetUDP(), GetUDP());
}

// A query takes a reply of exactly its size, decoded (any non-zero flag byte is true); a reply of
// another size gives the default at once, never a record read from the wrong bytes.
TEST(FixedPortUDPClient, QueriesTakeOnlyAReplyOfTheirSize) {
    CFakeServer server;
    const std::string szHW = RawBytes(MarkedHWState());
    const std::string szStatus = RawBytes(MarkedStatus());
    struct SCase {
        const char *cszName;
        std::string szReply;
        std::function<std::string()> fcnQuery; // the result, as raw bytes
        std::string szExpected;
    };
    const SCase acCases[] = {
        {"hardware state", szHW, [] { return RawBytes(UDPGetHWState()); }, szHW},
        {"ready", szHW, [] { return std::string(1, UDPIsReady()); }, std::string(1, true)},
        {"status", szStatus, [] { return RawBytes(UDPGetOperationStatus()); }, szStatus},
        {"operation active 01", "\x01", [] { return std::string(1, UDPHWIsOperationActive()); },
         std::string(1, true)},
        {"operation active 80", "\x80", [] { return std::string(1, UDPHWIsOperationActive()); },
         std::string(1, true)},
        {"temperature stable", "\x02", [] { return std::string(1, UDPHWIsTemperatureStable()); },
         std::string(1, true)},
        {"hardware state of 235 bytes", szHW.substr(1), [] { return RawBytes(UDPGetHWState()); },
         RawBytes(SHWState())},
        {"ready with 235 bytes", szHW.substr(1), [] { return std::string(1, UDPIsReady()); },
         std::string(1, false)},
        {"status of 235 bytes", szStatus.substr(1), [] { return RawBytes(UDPGetOperationStatus()); },
         RawBytes(SStatus())},
        {"status of 237 bytes", szStatus + '\x01', [] { return RawBytes(UDPGetOperationStatus()); },
         RawBytes(SStatus())},
        {"operation active of 2 bytes", std::string("\x01\x01"),
         [] { return std::string(1, UDPHWIsOperationActive()); }, std::string(1, false)},
    };
    for (const SCase &c : acCases) {
        std::thread reply([&] {
            sockaddr_in sFrom{};
            if (server.Next(&sFrom).size() == 16)
                server.Reply(sFrom, c.szReply);
        });
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(PackedHex(c.fcnQuery()), PackedHex(c.szExpected)) << c.cszName;
        EXPECT_LT(ElapsedMs(t0), 1000) << c.cszName;
        reply.join();
    }
}

// With nothing on the port each query gives up after its two seconds and returns its default:
// the status of an idle block, false, and the default hardware record. Each runs in a child of
// its own (a client of its own), so that the five waits overlap.
TEST(FixedPortUDPClient, WithoutAServerQueriesReturnTheirDefaultsAfterTwoSeconds) {
    {
        const NTest::CUdpPeer probe(NUIRequest::ciPort);
        ASSERT_EQ(probe.Port(), NUIRequest::ciPort) << "127.0.0.1:1337 is taken";
    }
    NTest::CReportPipe report;
    const std::vector<std::pair<std::string, std::function<std::string()>>> vQueries = {
        {"status", [] { return PackedHex(RawBytes(UDPGetOperationStatus())); }},
        {"ready", [] { return std::to_string(UDPIsReady()); }},
        {"active", [] { return std::to_string(UDPHWIsOperationActive()); }},
        {"stable", [] { return std::to_string(UDPHWIsTemperatureStable()); }},
        {"hardware", [] { return PackedHex(RawBytes(UDPGetHWState())); }},
    };
    std::vector<std::unique_ptr<NTest::CChildGuard>> vChildren;
    for (const auto &q : vQueries)
        vChildren.push_back(std::make_unique<NTest::CChild>([&] {
            const auto t0 = std::chrono::steady_clock::now();
            const std::string szResult = q.second();
            const long lMs = ElapsedMs(t0);
            report.Send(q.first + " " + (lMs >= 1900 && lMs <= 3000 ? "in time" : std::to_string(lMs)) + " " +
                        szResult);
        }));
    std::vector<std::string> vLines;
    for (size_t i = 0; i < vQueries.size(); ++i)
        vLines.push_back(report.Next());
    std::sort(vLines.begin(), vLines.end());
    SStatus sIdle;
    EXPECT_EQ(sIdle.eOperation, ceIdle);
    EXPECT_EQ(sIdle.iRefPurge, -1);
    EXPECT_EQ(sIdle.iPurge, -1);
    EXPECT_EQ(sIdle.iCycle, -1);
    EXPECT_TRUE(sIdle.fNeedsTermination);
    EXPECT_EQ(RawBytes(SHWState()).substr(192, 9), std::string("DEMO VER\0", 9));
    EXPECT_EQ(vLines, (std::vector<std::string>{"active in time 0",
                                                "hardware in time " + PackedHex(RawBytes(SHWState())),
                                                "ready in time 0", "stable in time 0",
                                                "status in time " + PackedHex(RawBytes(sIdle))}));
    for (auto &p : vChildren)
        EXPECT_EQ(p->Wait().iExitStatus, 0);
}

// A reply that comes after its query gave up is not the answer to the next query, though both
// records are 236 bytes.
TEST(FixedPortUDPClient, ALateReplyDoesNotAnswerTheNextQuery) {
    CFakeServer server;
    std::atomic<bool> fLateSent{false};
    std::thread peer([&] {
        sockaddr_in sFrom{};
        server.Next(&sFrom);
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        server.Reply(sFrom, RawBytes(MarkedHWState()));
        fLateSent = true;
        if (server.Next(&sFrom) == "1200000000000000")
            server.Reply(sFrom, RawBytes(MarkedStatus()));
    });
    EXPECT_EQ(PackedHex(RawBytes(UDPGetHWState())), PackedHex(RawBytes(SHWState())));
    while (!fLateSent)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the late reply is in the socket
    EXPECT_EQ(PackedHex(RawBytes(UDPGetOperationStatus())), PackedHex(RawBytes(MarkedStatus())));
    peer.join();
}

// Threads of one process query at the same time on the one client: each gets the reply to its own
// request, none loses its reply to another's drain.
TEST(FixedPortUDPClient, ThreadsQueryingAtOnceEachGetTheirOwnReply) {
    constexpr int ciRounds = 40;
    CFakeServer server;
    server.Serve(3 * ciRounds, [](int32_t iID) {
        switch (iID) {
        case NUIRequest::ceGetHWState:
            return RawBytes(MarkedHWState());
        case NUIRequest::ceGetOperationStatus:
            return RawBytes(MarkedStatus());
        default:
            return std::string("\x01");
        }
    });
    std::atomic<int> iWrong{0};
    const std::function<bool()> afcnQueries[] = {
        [] { return RawBytes(UDPGetHWState()) == RawBytes(MarkedHWState()); },
        [] { return RawBytes(UDPGetOperationStatus()) == RawBytes(MarkedStatus()); },
        [] { return UDPHWIsTemperatureStable(); },
    };
    std::vector<std::thread> vThreads;
    for (const auto &fcn : afcnQueries)
        vThreads.emplace_back([&] {
            for (int i = 0; i < ciRounds; ++i)
                if (!fcn())
                    ++iWrong;
        });
    for (std::thread &t : vThreads)
        t.join();
    EXPECT_EQ(iWrong, 0);
    EXPECT_EQ(server.Received(), 3 * ciRounds);
}

// A child forked while a thread of its parent waits in a query starts with a free client of its
// own: it neither hangs on its parent's lock nor takes its parent's reply.
TEST(FixedPortUDPClient, AChildForkedDuringAQueryQueriesOnItsOwn) {
    CFakeServer server;
    // The parent's query gets no answer; the child's gets the marked record.
    std::atomic<bool> fParentAsked{false};
    server.Serve(2, [&](int32_t iID) {
        if (!fParentAsked) {
            fParentAsked = true;
            return std::string();
        }
        return iID == NUIRequest::ceGetHWState ? RawBytes(MarkedHWState()) : std::string();
    });
    std::thread waiting([] { UDPGetOperationStatus(); });
    while (!fParentAsked)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    NTest::CReportPipe report;
    NTest::CChild child(
        [&] { report.Send(RawBytes(UDPGetHWState()) == RawBytes(MarkedHWState()) ? "marked" : "other"); });
    const std::string szChild = report.Next(8000);
    waiting.join();
    ASSERT_EQ(szChild, "marked"); // else the guard ends the child
    EXPECT_EQ(child.Wait().iExitStatus, 0);
}
