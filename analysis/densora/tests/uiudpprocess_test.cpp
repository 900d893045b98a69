// The user interface's request server on the hardware simulator, as the program builds it: after
// the hardware and operation process objects, forked last, on a free port of 127.0.0.1. Datagrams
// from a test peer reach the hardware and the operation status; values no check downstream can
// handle are dropped; the queries answer the records' raw bytes, and a reply that comes after its
// query gave up answers no later query.
#include "operations/uiudpprocess.h"

#include "children.h"
#include "fakehwport.h"
#include "hardwarerig.h"
#include "hwtestsupport.h"
#include "linux/udprequestresponse.h"
#include "operations/operprocess.h"
#include "operations/uirequestprotocol.h"
#include "reportpipe.h"
#include "stringtables.h"
#include "udppeer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>

using namespace NOperation;

namespace {

template <class T> std::string Raw(const T &c) {
    return std::string(reinterpret_cast<const char *>(&c), sizeof c);
}

std::string Datagram(int32_t iID, const std::string &cszPayload) {
    return Raw(iID) + Raw(static_cast<uint32_t>(cszPayload.size())) + cszPayload;
}

std::string FromHex(const std::string &cszHex) {
    std::string sz;
    for (size_t i = 0; i + 1 < cszHex.size();) {
        if (cszHex[i] == ' ') {
            ++i;
            continue;
        }
        sz += static_cast<char>(std::stoi(cszHex.substr(i, 2), nullptr, 16));
        i += 2;
    }
    return sz;
}

class CServerOnTheSimulator {
public:
    CServerOnTheSimulator() : m_rig(NTest::CHardwareRig::Simulator()), m_iPort(NTest::FreeUdpPort()) {
        m_rig.Paths().Change([&](SPlatformPaths &r) { r.szWebAppAddress = m_rig.Web().Address(); });
        m_pOper = std::make_unique<COperProcess>(m_rig.HW(), &m_rig.LogCtrl());
        m_pServer = std::make_unique<CUIUDPProcess>(m_iPort, m_rig.HW(), *m_pOper);
        m_rig.Start();
        m_pOper->Start();
        m_pOperation = std::make_unique<NTest::CChildGuard>(m_pOper->GetProcess().PID());
        m_pIdle = std::make_unique<NTest::CChildGuard>(m_pOper->GetIdleProcess().PID());
        m_pServer->Start();
        m_pServerGuard = std::make_unique<NTest::CChildGuard>(m_pServer->GetProcess().PID());
        EXPECT_TRUE(NTest::WaitBound(m_iPort));
    }
    ~CServerOnTheSimulator() {
        m_pServerGuard.reset();
        m_pOperation.reset();
        m_pIdle.reset();
        m_pServer.reset();
        m_pOper.reset();
        m_rig.Stop();
    }

    void Send(int32_t iID, const std::string &cszPayload = "") {
        m_peer.SendTo(m_iPort, Datagram(iID, cszPayload));
    }
    // A query's answer. Answers come in order, so a query also waits until the requests sent
    // before it have been served.
    std::string Query(int32_t iID) {
        Send(iID);
        return m_peer.Receive();
    }
    void Flush() { ASSERT_EQ(Query(16).size(), 1u); }
    // The hardware interface applies requests in its own process: its state catches up a
    // moment later.
    template <class F> bool WaitFor(F fcn) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!fcn(HWState())) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    // The same for what the hardware process writes to files.
    template <class F> bool WaitForFile(F fcn) {
        return WaitFor([&](const SHWState &) { return fcn(); });
    }
    SHWState HWState() { return m_rig.HW().GetHW().GetState(); }
    COperProcess &Oper() { return *m_pOper; }
    NTest::CHardwareRig &Rig() { return m_rig; }
    void SendRaw(const std::string &csz) { m_peer.SendTo(m_iPort, csz); }
    int Port() const { return m_iPort; }
    pid_t ServerPID() { return m_pServer->GetProcess().PID(); }

private:
    NTest::SStringTables m_strings;
    NTest::CHardwareRig m_rig;
    const int m_iPort;
    NTest::CUdpPeer m_peer;
    std::unique_ptr<COperProcess> m_pOper;
    std::unique_ptr<CUIUDPProcess> m_pServer;
    std::unique_ptr<NTest::CChildGuard> m_pOperation, m_pIdle, m_pServerGuard;
};

// The header lines of a diagnostic log: data lines follow them once a second.
size_t HeaderCount(const std::string &csz) {
    size_t n = 0;
    for (const std::string &szLine : NTest::Lines(csz))
        n += szLine.rfind("Local Time\t", 0) == 0 ? 1 : 0;
    return n;
}

} // namespace

TEST(UIUDPProcessOnTheSimulator, RequestsReachTheHardwareAndTheOperations) {
    CServerOnTheSimulator s;

    // Queries: raw records of their size.
    const std::string szHW = s.Query(0);
    ASSERT_EQ(szHW.size(), 236u);
    EXPECT_EQ(szHW.substr(192, 8), "DEMO VER");
    const std::string szStatus = s.Query(18);
    ASSERT_EQ(szStatus.size(), 236u);
    EXPECT_EQ(szStatus, Raw(s.Oper().GetStatus()));
    EXPECT_EQ(s.Oper().GetStatus().eOperation, ceIdle);
    EXPECT_EQ(s.Query(16).size(), 1u);
    EXPECT_EQ(s.Query(17).size(), 1u);

    // A default temperature that is not a number is dropped; so are a datagram shorter than a
    // header and a script request shorter than its operation id.
    const float flNaN = std::numeric_limits<float>::quiet_NaN();
    s.Send(1, std::string(1, '\1') + Raw(flNaN));
    s.SendRaw(std::string("\1\0\0\0\5", 5));
    s.Send(28, "abc");
    s.Send(28, Raw(uint32_t(7)) + std::string("/tmp/x\0y", 8));
    s.Flush();
    EXPECT_EQ(s.Oper().GetStatus().eOperation, ceIdle);

    // Valves: 0 opens the inlet valve, 6 and -1 change nothing.
    s.Send(3, Raw(int32_t(6)));
    s.Send(3, Raw(int32_t(-1)));
    s.Flush();
    EXPECT_EQ(NTest::ValveNames(s.HWState().afValveOpen), "{}");
    s.Send(3, Raw(int32_t(0)));
    EXPECT_TRUE(s.WaitFor([](const SHWState &c) { return NTest::ValveNames(c.afValveOpen) == "{inlet}"; }));
    s.Send(4, Raw(int32_t(0)));
    EXPECT_TRUE(s.WaitFor([](const SHWState &c) { return NTest::ValveNames(c.afValveOpen) == "{}"; }));
    // The interface applies its requests in order: the configuration with NaN came before.
    EXPECT_FALSE(s.HWState().fIsInit);

    // Another operation of value 5 does nothing.
    s.Send(27, Raw(uint32_t(9)) + Raw(int32_t(5)));
    s.Flush();
    EXPECT_EQ(s.Oper().GetStatus().eOperation, ceIdle);

    // A status text of 4088 bytes is stored as its first 191; a text ends at its first NUL.
    s.Send(34, std::string(4088, 'a'));
    s.Flush();
    EXPECT_EQ(std::string(s.Oper().GetStatus().szStatus.data()), std::string(191, 'a'));
    s.Send(34, std::string("ready\0later", 11));
    s.Flush();
    EXPECT_EQ(std::string(s.Oper().GetStatus().szStatus.data()), "ready");

    // The manual log on (its header written) keeps the automatic log from starting; switched off
    // with an empty path, it no longer does.
    const std::string szManualLog = PlatformPaths().szManualDiagLogFolder + "manual.txt";
    s.Send(33, std::string(1, '\1') + "manual.txt");
    EXPECT_TRUE(s.WaitForFile([&] { return HeaderCount(NTest::ReadFile(szManualLog)) == 1; }));
    s.Rig().HW().SetDiagnosticLog(CDiagLogController::ceAutoOn, CStr(""));
    s.Flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(s.Rig().AutoLog(), "");
    s.Send(33, std::string(1, '\0'));
    s.Flush();
    s.Rig().HW().SetDiagnosticLog(CDiagLogController::ceAutoOn, CStr(""));
    EXPECT_TRUE(s.WaitForFile([&] { return HeaderCount(s.Rig().AutoLog()) == 1; }));
    EXPECT_EQ(HeaderCount(NTest::ReadFile(szManualLog)), 1u);

    // The configuration, bytes as the client sends them.
    s.SendRaw(FromHex("01000000 05000000 01 0000A041"));
    EXPECT_TRUE(s.WaitFor([](const SHWState &c) { return c.fIsInit; }));
    EXPECT_EQ(s.HWState().flDefaultTemp, 20.0f);
}

// What is dropped is said in syslog under the program's ident (through the one syslog seam),
// naming the request and the value; a temperature the block cannot reach is dropped as a value
// that is not a number is. A status text that is not UTF-8 is stored with U+FFFD in its place.
TEST(UIUDPProcessOnTheSimulator, DroppedRequestsAreLoggedAndStatusTextsMadeValid) {
    NTest::CReportPipe report;
    const NTest::CSyslogToReport syslog(report);
    CServerOnTheSimulator s;
    s.Send(2, Raw(3e38f));
    s.Send(2, Raw(60.5f));
    s.Send(1, std::string(1, '\0') + Raw(3.9f));
    s.Send(3, Raw(int32_t(6)));
    s.Send(4, Raw(int32_t(-1)));
    s.Send(27, Raw(uint32_t(9)) + Raw(int32_t(5)));
    s.Send(6, Raw(std::numeric_limits<float>::infinity()) + Raw(uint16_t(0)));
    s.Send(34, "\xff ok\xe2\x82");
    s.Flush();
    std::vector<std::string> v;
    for (std::string sz = report.Next(2000); sz != "<timeout>"; sz = report.Next(2000))
        if (sz.rfind("syslog UI request", 0) == 0)
            v.push_back(sz.substr(7));
    EXPECT_EQ(v, (std::vector<std::string>{
                     "UI request SetTempTarget dropped: target 3e+38 °C outside 4 to 60 °C",
                     "UI request SetConfig dropped: default temperature 3.9 °C outside 4 to 60 °C",
                     "UI request OpenValve dropped: valve 6 outside 0 to 5",
                     "UI request CloseValve dropped: valve -1 outside 0 to 5",
                     "UI request OtherOperation dropped: operation 5 outside 0 to 4",
                     "UI request SetTempControl dropped: a value that is not a finite number",
                 }));
    EXPECT_EQ(std::string(s.Oper().GetStatus().szStatus.data()), "\xef\xbf\xbd ok\xef\xbf\xbd");
    EXPECT_FALSE(s.HWState().fIsInit);
    EXPECT_NE(s.HWState().flTempControlTarget, 3e38f);
    EXPECT_NEAR(s.HWState().flBlockTemp, 25.0f, 0.01f) << "the simulator's target is unchanged";
}

namespace {

// The next syslog line of the request server ("<timeout>" when none comes); the simulated
// hardware's own lines are passed over.
std::string NextServerLine(NTest::CReportPipe &rReport) {
    for (;;) {
        const std::string sz = rReport.Next(5000);
        if (sz.rfind("syslog UI request ", 0) == 0 || sz.rfind("syslog ", 0) != 0)
            return sz;
    }
}

} // namespace

// A valve-and-wait step whose pressure limit is not a number would never end (no pressure is at
// least or at most NaN). The server drops it with a syslog line naming the request (the first of
// each request; the others within a second are held back): the hardware process never sees it,
// no step starts and no valve moves. A finite step goes through.
TEST(UIUDPProcessOnTheSimulator, WaitsOnALimitThatIsNoNumberAreDropped) {
    NTest::CReportPipe report;
    const NTest::CSyslogToReport syslog(report); // the server forked meanwhile logs through it
    CServerOnTheSimulator s;
    const float flNaN = std::numeric_limits<float>::quiet_NaN();
    const float flInf = std::numeric_limits<float>::infinity();
    CHWProcess::SWaitPressure sPressure;
    sPressure.afPreValveState[ceVentValve] = 1;
    CHWProcess::SWaitEvac sEvac;
    sEvac.afPreValveState[ceVentValve] = 1;
    struct SCase {
        int32_t iID;
        std::string szPayload;
        const char *cszRequest;
    };
    std::vector<SCase> vCases;
    for (float fl : {flNaN, flInf, -flInf}) {
        sPressure.flPressureMin = fl;
        sEvac.flPressureMax = fl;
        vCases.push_back({14, Raw(sPressure), "SetValvesAndWaitPressure"});
        vCases.push_back({15, Raw(sEvac), "SetValvesAndWaitEvac"});
    }
    for (size_t i = 0; i < vCases.size(); ++i) {
        const SCase &c = vCases[i];
        SCOPED_TRACE(c.cszRequest + (" " + NTest::Hex(c.szPayload.substr(0, 4))));
        s.Send(c.iID, c.szPayload);
        // The first of each request, NaN, is logged; the rest within the second are held back.
        if (i < 2) {
            EXPECT_EQ(NextServerLine(report), std::string("syslog UI request ") + c.cszRequest +
                                                  " dropped: a value that is not a finite number");
        }
        EXPECT_EQ(s.Query(16), std::string(1, '\0')) << "no step is active";
        EXPECT_EQ(NTest::ValveNames(s.HWState().afValveOpen), "{}");
    }

    CHWProcess::SWaitTime sTime;
    sTime.uiWaitTimeMS = 100;
    sTime.afPreValveState[ceVentValve] = 1;
    sTime.afPostValveState[ceVentValve] = 1;
    s.Send(13, Raw(sTime));
    EXPECT_TRUE(s.WaitFor([](const SHWState &c) { return NTest::ValveNames(c.afValveOpen) == "{vent}"; }));
}

namespace {

// A query's answer as the client gives it: "timeout", or the record it is read as ("hardware
// state", "status", "other").
template <class R> std::string Answer(CUDPRequestResponse &r, int32_t iID, const std::string &cszIdleStatus) {
    const auto [fOK, c] = r.SendReq<R>(iID);
    if (!fOK)
        return "timeout";
    const std::string sz = Raw(c);
    if (sz.substr(192, 8) == "DEMO VER")
        return "hardware state";
    return sz == cszIdleStatus ? "status" : "other";
}

} // namespace

// The hardware state and the status are both 236 bytes. A query that gave up while the server was
// stopped is answered by no later query: with the server going on while the next query waits,
// that query gets its own record or nothing, and the one after it its own record.
TEST(UIUDPProcessOnTheSimulator, AReplyAfterItsQueryGaveUpAnswersNoLaterQuery) {
    CServerOnTheSimulator s;
    CUDPRequestResponse client(s.Port(), "127.0.0.1");
    const auto [fStatus, sIdle] = client.SendReq<SStatus>(NUIRequest::ceGetOperationStatus);
    ASSERT_TRUE(fStatus);
    const std::string szIdle = Raw(sIdle);
    using FnQuery = std::string (*)(CUDPRequestResponse &, int32_t, const std::string &);
    struct SQuery {
        FnQuery fnAsk;
        int32_t iID;
        const char *cszRecord;
    };
    const SQuery cHW{&Answer<SHWState>, NUIRequest::ceGetHWState, "hardware state"};
    const SQuery cStatus{&Answer<SStatus>, NUIRequest::ceGetOperationStatus, "status"};
    const std::pair<SQuery, SQuery> acCases[] = {{cHW, cStatus}, {cStatus, cHW}};
    for (const auto &[cFirst, cNext] : acCases) {
        SCOPED_TRACE(std::string(cNext.cszRecord) + " after " + cFirst.cszRecord);
        ASSERT_EQ(kill(s.ServerPID(), SIGSTOP), 0);
        int iStatus = 0;
        ASSERT_EQ(waitpid(s.ServerPID(), &iStatus, WUNTRACED), s.ServerPID());
        ASSERT_TRUE(WIFSTOPPED(iStatus));
        EXPECT_EQ(cFirst.fnAsk(client, cFirst.iID, szIdle), "timeout");
        // The server goes on while the next query waits: it answers the first query, then this one.
        std::thread resume([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            kill(s.ServerPID(), SIGCONT);
        });
        const std::string szNext = cNext.fnAsk(client, cNext.iID, szIdle);
        resume.join();
        EXPECT_TRUE(szNext == cNext.cszRecord || szNext == "timeout") << szNext;
        EXPECT_EQ(cNext.fnAsk(client, cNext.iID, szIdle), cNext.cszRecord);
        EXPECT_EQ(cFirst.fnAsk(client, cFirst.iID, szIdle), cFirst.cszRecord);
    }
}
