// The instrument's processes at rest on the simulator, built and started as the program does:
// each sleeps until something is due (the LED's refresh ten times a second, temperature control
// once a second, the idle process's second, a request) instead of waking every 10 ms. A wake-up
// is a voluntary context switch (/proc/<pid>/status): the bound lies far above what is due and
// far below a 10 ms tick, and a loaded machine only makes a process wake less often.
#include "children.h"
#include "hardwarerig.h"
#include "operations/operprocess.h"
#include "stringtables.h"
#include "testsupport.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

uint64_t VoluntarySwitches(pid_t pid) {
    std::istringstream is(NTest::ReadFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string szLine; std::getline(is, szLine);)
        if (szLine.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::strtoull(szLine.c_str() + 24, nullptr, 10);
    return 0;
}

constexpr double cdMaxWakeupsPerSecond = 40.0;

} // namespace

TEST(ProcessesAtRest, WakeOnlyForWhatIsDue) {
    const NTest::SStringTables strings;
    NTest::CHardwareRig rig(NTest::CHardwareRig::Simulator());
    rig.Paths().Change([&](SPlatformPaths &r) { r.szWebAppAddress = rig.Web().Address(); });
    auto pOper = std::make_unique<NOperation::COperProcess>(rig.HW(), &rig.LogCtrl());
    rig.Start();
    pOper->Start();
    const NTest::CChildGuard operation(pOper->GetProcess().PID());
    const NTest::CChildGuard idle(pOper->GetIdleProcess().PID());
    // No configuration: the board counts as not set up, so the idle process measures no P0 and
    // looks for the board once a second; every valve stays closed.
    const struct {
        const char *cszName;
        pid_t pid;
    } ac[] = {{"simulator", rig.HW().GetHW().GetProcess().PID()},
              {"hardware process", rig.HW().GetProcess().PID()},
              {"operation process", operation.Pid()},
              {"idle process", idle.Pid()}};
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    std::vector<uint64_t> vuiBefore;
    for (const auto &c : ac)
        vuiBefore.push_back(VoluntarySwitches(c.pid));
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    for (size_t i = 0; i < std::size(ac); ++i) {
        const double cdSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double cdPerSecond =
            static_cast<double>(VoluntarySwitches(ac[i].pid) - vuiBefore[i]) / cdSeconds;
        EXPECT_LE(cdPerSecond, cdMaxWakeupsPerSecond) << ac[i].cszName;
    }
}
