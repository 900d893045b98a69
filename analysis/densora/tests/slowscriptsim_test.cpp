// A script operation on the hardware simulator, in real time, with the UI request server on a free
// port that the script talks to through a plain socket, as service scripts do: a script that opens
// a valve and asks to skip the terminating sequence leaves the valve open; one that does not ask
// is followed by the vent, which leaves every valve closed.
#include "children.h"
#include "fakehwport.h"
#include "hardwarerig.h"
#include "hwtestsupport.h"
#include "operations/operprocess.h"
#include "operations/uiudpprocess.h"
#include "stringtables.h"
#include "udppeer.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace NOperation;

namespace {

// Opens the reference valve (request 3), asks to skip the terminating sequence (request 29) when
// fSkip, then waits for the reply to the status query (request 18), which the server sends after
// it has handled the two before.
std::string ValveScript(int iPort, bool fSkip) {
    return "import socket, struct\n"
           "s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n"
           "s.settimeout(10)\n"
           "server = ('127.0.0.1', " +
           std::to_string(iPort) +
           ")\n"
           "s.sendto(struct.pack('<iii', 3, 4, 2), server)\n" +
           (fSkip ? "s.sendto(struct.pack('<ii', 29, 0), server)\n" : "") +
           "s.sendto(struct.pack('<ii', 18, 0), server)\n"
           "assert len(s.recvfrom(4096)[0]) == 236\n";
}

} // namespace

TEST(SlowScriptOperationOnTheSimulator, TheScriptsValveStaysOpenOnlyWhenItSkipsTheTermination) {
    const NTest::SStringTables strings;
    NTest::CHardwareRig rig(NTest::CHardwareRig::Simulator());
    rig.Paths().Change([&](SPlatformPaths &r) {
        r.szWebAppAddress = rig.Web().Address();
        r.szPython3 = "/usr/bin/python3";
    });
    const int iPort = NTest::FreeUdpPort();
    for (const bool fSkip : {true, false})
        std::ofstream(PlatformPaths().szScriptsFolder + (fSkip ? "/skip.py" : "/vent.py"))
            << ValveScript(iPort, fSkip);
    auto pOper = std::make_unique<COperProcess>(rig.HW(), &rig.LogCtrl());
    auto pServer = std::make_unique<CUIUDPProcess>(iPort, rig.HW(), *pOper);
    rig.Start();
    pOper->Start();
    NTest::CChildGuard operation(pOper->GetProcess().PID());
    NTest::CChildGuard idle(pOper->GetIdleProcess().PID());
    pServer->Start();
    NTest::CChildGuard server(pServer->GetProcess().PID());
    ASSERT_TRUE(NTest::WaitBound(iPort));
    rig.HW().GetHW().SetConfig(false, 20.0f);
    ASSERT_EQ(NTest::WaitForLogEntries(rig.Web(), 1, 90000).size(), 1u);

    pOper->ScriptOperation(21, PlatformPaths().szScriptsFolder + "/skip.py");
    std::vector<NTest::SWebPost> v = rig.Web().WaitForPosts("/rest/otheroper_done/", 1, 30000);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].szBody, R"({"operID":21,"state":"C"})");
    EXPECT_EQ(NTest::ValveNames(rig.HW().GetHW().GetState().afValveOpen), "{reference}");
    // The next script operation wants the terminating sequence again.
    EXPECT_TRUE(pOper->GetStatus().fNeedsTermination);

    pOper->ScriptOperation(22, PlatformPaths().szScriptsFolder + "/vent.py");
    v = rig.Web().WaitForPosts("/rest/otheroper_done/", 2, 60000);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[1].szBody, R"({"operID":22,"state":"C"})");
    EXPECT_EQ(NTest::ValveNames(rig.HW().GetHW().GetState().afValveOpen), "{}");
    EXPECT_TRUE(rig.Web().Posts("/rest/scripts/start/set_error/").empty());
}
