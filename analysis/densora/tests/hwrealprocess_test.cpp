#include "boardframes.h"
#include "bytes.h"
#include "hwrealprocessfixture.h"
#include "linux/queueprocess.h"
#include "linux/requestpipe.h"

#include <chrono>
#include <csignal>
#include <ctime>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The hardware interface process on the board emulator (hwrealprocessfixture.h).

namespace {

const char *const cszFan = "Hardware PCB Error: Fan is not spinning.";
const char *const cszLoss = "Cannot communicate with the instrument hardware.";
const char *const cszBack = "Communication with the instrument hardware is restored.";
const char *const cszInfo = " (severity 3)";

// The processor time the process pid has used so far, in seconds.
double CPUSeconds(pid_t pid) {
    clockid_t clk;
    timespec s{};
    if (clock_getcpuclockid(pid, &clk) != 0 || clock_gettime(clk, &s) != 0)
        return -1.0;
    return static_cast<double>(s.tv_sec) + 1e-9 * static_cast<double>(s.tv_nsec);
}

// The bytes waiting in a pipe.
int PipeBytes(int fd) {
    int iBytes = -1;
    return ioctl(fd, FIONREAD, &iBytes) == 0 ? iBytes : -1;
}

} // namespace

TEST_F(HWRealProcess, ABoardErrorIsToldOnceAndCancelsFromTheInterfaceProcessAtEveryPollWhileItLasts) {
    Start();
    const std::string cszPid = std::to_string(hw.GetProcess().PID());
    ASSERT_NE(cszPid, std::to_string(getpid()));
    ASSERT_TRUE(WaitForFirstPoll());
    EXPECT_EQ(cancels.Next(300), "<timeout>") << "no error, no cancel";

    // Without requests the process waits 50 ms between two polls.
    const std::vector<NTest::SBoardFrame> vsQuiet = board.WaitForFrames("rx", board.Frames("rx").size() + 8);
    const size_t n = vsQuiet.size();
    ASSERT_GE(n, 9u);
    EXPECT_GE((vsQuiet[n - 1].dTimeMs - vsQuiet[n - 9].dTimeMs) / 8, 45.0);

    board.Command("errors 0x08 0 0");
    ASSERT_TRUE(
        NTest::WaitForState(hw, [](const SHWState &s) { return s.ubStatus1 == 0x08 && s.fIsHardwareError; }));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cancels.Next(), cszPid) << "the callback runs in the interface process, at every poll";
    board.Command("errors 0 0 0");
    ASSERT_TRUE(
        NTest::WaitForState(hw, [](const SHWState &s) { return s.ubStatus1 == 0 && !s.fIsHardwareError; }));
    // Those of the polls before the bit went off have all been written by now.
    CancelsUntilQuiet(0);
    EXPECT_EQ(cancels.Next(300), "<timeout>");
    // The process posts without waiting: the entries follow the flag, on a loaded machine a while
    // later, and none may follow them.
    const std::vector<std::string> cvszTold = {std::string("Post: ") + cszFan,
                                               std::string("SampleLog: ") + cszFan};
    EXPECT_EQ(NTest::WaitForLogEntries(web, 2), cvszTold);
    usleep(300 * 1000);
    EXPECT_EQ(NTest::LogEntries(web), cvszTold) << "told once over all the polls that saw the bit";

    // Any process reads what the interface process wrote.
    const NTest::SChildResult r = NTest::RunInChild([&] {
        const SHWState s = hw.GetState();
        std::printf("%s %u %d", HWText(s.szFirmwareVersion).c_str(), s.ubStatus1, s.fIsHardwareError);
    });
    EXPECT_EQ(r.szStdout, "EMU 1.00 0 0");
}

TEST_F(HWRealProcess, SilenceIsToldOnceCancelsAtEachFailedPollAndEndsWithTheNextReply) {
    Start();
    const std::string cszPid = std::to_string(hw.GetProcess().PID());
    ASSERT_TRUE(WaitForFirstPoll());
    // Ten rejected replies: two polls of five tries each.
    board.Command("fault crc 10 64");
    EXPECT_EQ(
        NTest::WaitForLogEntries(web, 2),
        (std::vector<std::string>{std::string("Post: ") + cszLoss, std::string("SampleLog: ") + cszLoss}));
    EXPECT_EQ(CancelsUntilQuiet(500), (std::vector<std::string>{cszPid, cszPid}));
    const uint32_t ulTick = hw.GetState().ulSysTick;
    ASSERT_TRUE(NTest::WaitForState(
        hw, [ulTick](const SHWState &s) { return s.ulSysTick != ulTick && !s.fIsHardwareError; }));
    EXPECT_EQ(NTest::WaitForLogEntries(web, 4),
              (std::vector<std::string>{std::string("Post: ") + cszLoss, std::string("SampleLog: ") + cszLoss,
                                        std::string("Post: ") + cszBack + cszInfo,
                                        std::string("SampleLog: ") + cszBack + cszInfo}))
        << "answering again is told once";
    usleep(300 * 1000);
    EXPECT_EQ(NTest::LogEntries(web).size(), 4u);
}

TEST_F(HWRealProcess, CommandsGoToTheBoardAndIntoTheRecord) {
    Start();
    ASSERT_TRUE(WaitForFirstPoll());
    struct SValve {
        EValve eValve;
        const char *szFrame;
    };
    // Frames with their checksums worked out bit by bit in python3.
    const SValve asValves[] = {
        {ceInletValve, "01 24 80 14 DB"},     {ceSampleValve, "01 24 08 24 D8"},
        {ceReferenceValve, "01 24 10 74 D8"}, {ceExpansionValve, "01 24 40 94 D9"},
        {ceVentValve, "01 24 20 D4 D8"},      {ceVacuumValve, "01 24 04 0C D8"},
    };
    for (const SValve &c : asValves) {
        TValveStates af = {};
        af[c.eValve] = true;
        const size_t n = board.Frames("rx").size();
        hw.SetValves(af);
        EXPECT_EQ(CommandsAfter(n, 1), std::vector<std::string>{c.szFrame}) << c.eValve;
        // Set by the handler, then confirmed by every poll from the board's own valve bits.
        EXPECT_TRUE(NTest::WaitForState(hw, [&](const SHWState &s) { return s.afValveOpen == af; }))
            << c.eValve;
    }

    // The configuration, then the valves as they are (the vacuum valve open).
    size_t n = board.Frames("rx").size();
    hw.SetConfig(true, 21.0f);
    EXPECT_EQ(CommandsAfter(n, 2), (std::vector<std::string>{"01 22 00 17 4C", "01 24 04 0C D8"}));
    EXPECT_TRUE(NTest::WaitForState(hw, [](const SHWState &s) {
        return s.fIsInit && s.fIs100cm3 && s.ubConfigCount == 1 && s.flDefaultTemp == 21.0f;
    }));

    n = board.Frames("rx").size();
    hw.SetLEDColor(255, 128, 0);
    hw.SetTempControl(2.5f, 1200);
    EXPECT_EQ(CommandsAfter(n, 2),
              (std::vector<std::string>{"01 26 FF 80 00 72 F4", "01 28 00 00 20 40 B0 04 9B 9F"}));
    EXPECT_TRUE(NTest::WaitForState(hw, [](const SHWState &s) {
        return s.ubLEDRed == 255 && s.ubLEDGreen == 128 && s.ubLEDBlue == 0 && s.flHeaterCurrent == 2.5f &&
               s.uiFanSpeedSet == 1200;
    }));
    EXPECT_EQ(NTest::LogEntries(web), std::vector<std::string>{});
}

TEST_F(HWRealProcess, AnUnusableLineIsToldOnceAndCommandsChangeNothingButTheRestIsServed) {
    paths.Change([this](SPlatformPaths &r) { r.szSerialDevice = paths.Root() + "/dev/ttyACM0"; });
    Start();
    ASSERT_TRUE(NTest::WaitForState(hw, [](const SHWState &s) { return s.fIsHardwareFatalError; }));
    hw.SetConfig(true, 21.0f); // the configuration quietly, then the valves: told
    hw.SetValves({ceInletValve}, {});
    hw.SetValves(TValveStates{true, true, false, false, false, false});
    hw.SetLEDColor(1, 2, 3);
    hw.SetTempControl(1.5f, 800);
    hw.UseSmoothPressure();
    hw.SetPressureCal(10.0f, 0.725f, 12.0f);
    hw.SetFlowThresholdToAdjust();
    hw.SetLastP0(14.0f); // served last: all the others have been
    ASSERT_TRUE(NTest::WaitForState(hw, [](const SHWState &s) { return s.flLastP0 == 14.0f; }));
    const std::string cszActuate = "PostOnce: Cannot actuate hardware. No communications with the PCB.";
    EXPECT_EQ(NTest::WaitForLogEntries(web, 6),
              (std::vector<std::string>{"Post: Cannot connect to instrument hardware.", cszActuate,
                                        cszActuate, cszActuate, cszActuate, cszActuate}));
    SHWState e;
    e.fIsHardwareError = true;
    e.fIsHardwareFatalError = true;
    e.flLastP0 = 14.0f;
    e.flGaugePressure = -14.0f; // the selected pressure, 0 without a poll, minus P0
    EXPECT_EQ(NTest::Hex(BytesOf(hw.GetState())), NTest::Hex(BytesOf(e)));
    EXPECT_TRUE(pGuard->IsRunning());
    EXPECT_EQ(NTest::LogEntries(web).size(), 6u);
}

// While the board is silent, the interface process takes requests from its pipe as they come, so
// that no sender waits for the board; of the colours and settings only the latest is kept, and no
// LED frame goes to a board that does not answer. Once it answers again, the latest colour goes
// out and a valve command follows at once.
TEST_F(HWRealProcess, ASilentBoardHoldsUpNoSenderAndDelaysNoValveCommandOnceItAnswers) {
    Start();
    ASSERT_TRUE(WaitForFirstPoll());
    board.Command("silent on");
    ASSERT_EQ(NTest::WaitForLogEntries(web, 2, 15000).size(), 2u);
    const double dLost = NTest::BoardClockMs();

    // Far more than the pipe holds (15 bytes a colour, 18 a setting), as fast as they can go.
    const NTest::SChildResult r = NTest::RunInChild(
        [&] {
            for (int i = 0; i < 20000; ++i) {
                hw.SetLEDColor(static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 7);
                if (i % 10 == 0)
                    hw.SetTempControl(0.001f * static_cast<float>(i), static_cast<uint16_t>(i));
            }
            hw.SetTempControl(0.5f, 900);
            hw.SetLEDColor(1, 2, 3);
        },
        20000);
    EXPECT_TRUE(r.fExited) << "a sender was held up by the silent board";
    usleep(500 * 1000);
    size_t uiLEDFrames = 0;
    for (const NTest::SBoardFrame &c : board.Frames("rx"))
        uiLEDFrames += c.dTimeMs > dLost && static_cast<uint8_t>(c.szBytes[1]) == NBoardProtocol::ceSetLED;
    EXPECT_EQ(uiLEDFrames, 0u) << "LED frames to a board that does not answer";

    board.Command("silent off");
    ASSERT_TRUE(NTest::WaitForState(
        hw, [](const SHWState &s) { return !s.fIsHardwareError; }, 15000));
    // The latest colour and setting, each once or so, not the thousands that were asked for.
    ASSERT_TRUE(NTest::WaitForState(hw, [](const SHWState &s) {
        return s.ubLEDRed == 1 && s.ubLEDGreen == 2 && s.ubLEDBlue == 3 && s.flHeaterCurrent == 0.5f &&
               s.uiFanSpeedSet == 900;
    }));
    const std::string cszState = board.Command("state");
    EXPECT_NE(cszState.find("\"led\": [1, 2, 3]"), std::string::npos) << cszState;
    EXPECT_NE(cszState.find("\"fan\": 900"), std::string::npos) << cszState;

    const size_t n = board.Frames("rx").size();
    const double dAsked = NTest::BoardClockMs();
    hw.SetValves(TValveStates{false, true, false, false, false, false});
    const std::vector<std::string> v = CommandsAfter(n, 1);
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v.back(), "01 24 08 24 D8");
    const std::vector<NTest::SBoardFrame> vs = board.Frames("rx");
    double dSent = 0;
    for (size_t i = n; i < vs.size() && dSent == 0; ++i)
        if (static_cast<uint8_t>(vs[i].szBytes[1]) == NBoardProtocol::ceSetValves)
            dSent = vs[i].dTimeMs;
    EXPECT_LT(dSent - dAsked, 1000.0) << "the valve command waited behind a backlog";
}

// A board that goes away (a USB unplug hangs the line up) is opened again, with growing pauses,
// until it is back; then the line is set up as at start and polled on, in the same process. The
// user is told once each way.
TEST_F(HWRealProcess, AnUnpluggedBoardIsFoundAgainWithoutARestartAndToldOnceEachWay) {
    NTest::CTempDir dir("orvusb");
    NTest::CBoardEmulator usb({"--device", dir.File("ttyACM0")});
    paths.Change([&](SPlatformPaths &r) { r.szSerialDevice = usb.SlavePath(); });
    Start();
    const pid_t pid = hw.GetProcess().PID();
    ASSERT_TRUE(WaitForFirstPoll());
    const std::vector<std::string> cvszBothWays = {
        std::string("Post: ") + cszLoss, std::string("SampleLog: ") + cszLoss,
        std::string("Post: ") + cszBack + cszInfo, std::string("SampleLog: ") + cszBack + cszInfo};
    for (size_t uiRound = 1; uiRound <= 2; ++uiRound) {
        SCOPED_TRACE("round " + std::to_string(uiRound));
        usb.Command("unplug");
        ASSERT_EQ(NTest::WaitForLogEntries(web, 4 * uiRound - 2).size(), 4 * uiRound - 2);
        // Away for two seconds: a cancel at each attempt to open it again, not at every 50 ms.
        CancelsUntilQuiet(0);
        usleep(2000 * 1000);
        const size_t uiCancels = CancelsUntilQuiet(0).size();
        EXPECT_GE(uiCancels, 1u);
        EXPECT_LE(uiCancels, 6u);

        const size_t n = usb.Frames("rx").size();
        usb.Command("plug");
        // Opened and set up again: the start-up status, then polls.
        const std::vector<NTest::SBoardFrame> v = usb.WaitForFrames("rx", n + 3, 15000);
        ASSERT_GE(v.size(), n + 3);
        EXPECT_EQ(static_cast<uint8_t>(v[n].szBytes[1]), NBoardProtocol::ceGetInitStatus);
        EXPECT_EQ(static_cast<uint8_t>(v.back().szBytes[1]), NBoardProtocol::ceGetStatus);
        ASSERT_TRUE(NTest::WaitForState(hw, [](const SHWState &s) { return !s.fIsHardwareError; }));
        std::vector<std::string> vszExpected;
        for (size_t i = 0; i < uiRound; ++i)
            vszExpected.insert(vszExpected.end(), cvszBothWays.begin(), cvszBothWays.end());
        EXPECT_EQ(NTest::WaitForLogEntries(web, 4 * uiRound), vszExpected);

        // Commands reach the board again.
        const size_t nCommands = usb.Frames("rx").size();
        hw.SetValves(TValveStates{false, false, false, false, true, false});
        std::vector<std::string> vszCommands;
        for (const NTest::SBoardFrame &c : usb.WaitForFrames("rx", nCommands + 2))
            if (static_cast<uint8_t>(c.szBytes[1]) == NBoardProtocol::ceSetValves)
                vszCommands.push_back(NTest::Hex(c.szBytes));
        ASSERT_FALSE(vszCommands.empty());
        EXPECT_EQ(vszCommands.back(), "01 24 20 D4 D8");
    }
    EXPECT_TRUE(pGuard->IsRunning());
    EXPECT_EQ(hw.GetProcess().PID(), pid);
    EXPECT_FALSE(hw.GetState().fIsHardwareFatalError);
}

// More requests than the read-ahead list takes, sent while the board is silent and the process
// tries a configuration on it: the rest wait in the pipe, and the wait for the board's answers does
// not wake for them again and again. None is lost: each is served (a P0 sent last shows in the
// record), and once the board answers it is set to the newest valve states, with one command.
TEST_F(HWRealProcess, AFullBacklogLetsTheWaitForASilentBoardSleepAndLosesNoRequest) {
    Start();
    ASSERT_TRUE(WaitForFirstPoll());
    board.Command("silent on");
    ASSERT_EQ(NTest::WaitForLogEntries(web, 2, 15000).size(), 2u);
    const size_t n = board.Frames("rx").size();

    // The configuration's two requests, then valve states running through all 64 masks: no two
    // requests in a row alike.
    constexpr size_t cuiValveRequests = CQueueProcess::cuiReadAheadMax + 74;
    constexpr size_t cuiRequestBytes = CRequestPipe::cuiHeaderSize + 2 * ceValveNum;
    std::vector<uint8_t> vubSent;
    for (size_t i = 0; i < cuiValveRequests; ++i) {
        TValveStates af = {};
        for (int v = 0; v < ceValveNum; ++v)
            af[v] = ((i >> v) & 1u) != 0;
        vubSent.push_back(NBoardProtocol::ValveMask(af));
    }
    const NTest::SChildResult r = NTest::RunInChild(
        [&] {
            hw.SetConfig(false, 20.0f);
            for (uint8_t ub : vubSent)
                hw.SetValves(NBoardProtocol::ValvesFromMask(ub));
            hw.SetLastP0(14.0f);
        },
        20000);
    ASSERT_TRUE(r.fExited) << "a sender was held up by the silent board";
    // The list has taken what it can; the rest (but the one being served) waits.
    const int fdPipe = hw.GetProcess().RequestReadID();
    for (int i = 0; i < 1000 && PipeBytes(fdPipe) > static_cast<int>(77 * cuiRequestBytes); ++i)
        usleep(10 * 1000);
    ASSERT_GT(PipeBytes(fdPipe), 0);
    ASSERT_LE(PipeBytes(fdPipe), static_cast<int>(77 * cuiRequestBytes));

    // A poll of the silent board or the configuration's tries go on meanwhile, a second each.
    const pid_t pid = hw.GetProcess().PID();
    const double dCPUBefore = CPUSeconds(pid);
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double dCPU = CPUSeconds(pid) - dCPUBefore;
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_GE(dCPUBefore, 0.0);
    EXPECT_LT(dCPU, 0.3) << "processor time of the interface process in " << dSeconds
                         << " s of waiting for a silent board";
    EXPECT_GT(PipeBytes(fdPipe), 0) << "the backlog was still waiting";

    board.Command("silent off");
    EXPECT_TRUE(NTest::WaitForState(
        hw,
        [&](const SHWState &s) {
            return s.flLastP0 == 14.0f && !s.fIsHardwareError &&
                   s.afValveOpen == NBoardProtocol::ValvesFromMask(vubSent.back());
        },
        30000));
    usleep(300 * 1000);
    std::vector<uint8_t> vubHeard;
    const std::vector<NTest::SBoardFrame> vs = board.Frames("rx");
    for (size_t j = n; j < vs.size(); ++j)
        if (static_cast<uint8_t>(vs[j].szBytes[1]) == NBoardProtocol::ceSetValves)
            vubHeard.push_back(static_cast<uint8_t>(vs[j].szBytes[2]));
    EXPECT_EQ(vubHeard, std::vector<uint8_t>{vubSent.back()});
}

namespace {

// Frames with their checksums worked out with the board emulator's CRC in python3.
const char *const cszCloseAll = "01 24 00 17 58";
const char *const cszTECOff = "01 28 00 00 00 00 00 00 86 3A";
const char *const cszInletOpen = "01 24 80 14 DB";

double SecondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

} // namespace

// A stop while a valve command waits for its answer (the board holds its answers back for 2 s):
// the requests still waiting are never served (none opens a valve again); every valve is closed
// and the TEC current taken off, on the board and in the record, and the process ends once the
// board has answered.
TEST_F(HWRealProcess, AStopServesNoWaitingRequestAndLeavesTheBoardSafe) {
    Start();
    ASSERT_TRUE(WaitForFirstPoll());
    hw.SetTempControl(-1.0f, 500);
    ASSERT_TRUE(NTest::WaitForState(hw, [](const SHWState &s) { return s.flHeaterCurrent == -1.0f; }));
    board.Command("fault late 1 36 2000");
    const size_t n = board.Frames("rx").size();
    hw.SetValves({ceInletValve}, {});
    hw.SetValves({ceSampleValve}, {});
    hw.SetValves({ceVentValve}, {});
    ASSERT_EQ(CommandsAfter(n, 1), std::vector<std::string>{cszInletOpen});
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(hw.GetProcess().PID(), SIGTERM), 0);
    const NTest::SChildEnd sEnd = pGuard->Wait();
    EXPECT_LT(SecondsSince(t0), 3.0);
    EXPECT_TRUE(sEnd.fExited);
    EXPECT_EQ(sEnd.iExitStatus, 0);
    // After the valve command under way only the safe step's commands, each tried again while the
    // board held its answers back.
    const std::vector<std::string> cvszCommands = CommandsAfter(n, 3);
    ASSERT_GE(cvszCommands.size(), 3u);
    EXPECT_EQ(cvszCommands[0], cszInletOpen);
    EXPECT_EQ(cvszCommands[1], cszCloseAll);
    for (size_t i = 2; i < cvszCommands.size(); ++i)
        EXPECT_TRUE(cvszCommands[i] == cszCloseAll || cvszCommands[i] == cszTECOff) << cvszCommands[i];
    ExpectLeftSafe();
}

// A board gone silent holds a stop up for the tries that fit in the grace, a second each, and no
// more: each command in turn, twice, with the grace's margin left; the stop cuts the tries of the
// status poll short.
TEST_F(HWRealProcess, AStopWithASilentBoardTriesEachCommandInTurnWhileTheGraceAllows) {
    Start();
    ASSERT_TRUE(WaitForFirstPoll());
    board.Command("silent on");
    usleep(1500 * 1000); // in the middle of a poll's tries
    const size_t n = board.Frames("rx").size();
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(hw.GetProcess().PID(), SIGTERM), 0);
    const NTest::SChildEnd sEnd = pGuard->Wait();
    const double cdSeconds = SecondsSince(t0);
    EXPECT_GE(cdSeconds, 3.9);
    EXPECT_LT(cdSeconds, 4.8);
    EXPECT_TRUE(sEnd.fExited);
    EXPECT_EQ(sEnd.iExitStatus, 0);
    EXPECT_EQ(CommandsAfter(n, 4),
              (std::vector<std::string>{cszCloseAll, cszTECOff, cszCloseAll, cszTECOff}));
}

// A board that hears nothing for 1.5 s from the stop loses the first try of each command; the
// safe step tries them again, the valves first, and the board ends with every valve closed and no
// TEC current, long before the grace is over.
TEST_F(HWRealProcess, AStopGoesOnTryingWhatABrieflyDeafBoardHasNotTaken) {
    Start();
    ASSERT_TRUE(WaitForFirstPoll());
    hw.SetValves({ceInletValve, ceSampleValve}, {});
    hw.SetTempControl(-1.0f, 500);
    ASSERT_TRUE(NTest::WaitForState(hw, [](const SHWState &s) {
        return s.afValveOpen[ceInletValve] && s.afValveOpen[ceSampleValve] && s.flHeaterCurrent == -1.0f;
    }));
    const size_t n = board.Frames("rx").size();
    board.Command("deaf 1.5");
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(hw.GetProcess().PID(), SIGTERM), 0);
    const NTest::SChildEnd sEnd = pGuard->Wait();
    EXPECT_LT(SecondsSince(t0), 3.5);
    EXPECT_TRUE(sEnd.fExited);
    EXPECT_EQ(sEnd.iExitStatus, 0);
    EXPECT_EQ(CommandsAfter(n, 4),
              (std::vector<std::string>{cszCloseAll, cszTECOff, cszCloseAll, cszTECOff}));
    ExpectLeftSafe();
}

namespace {

// The board on a device that goes away and comes back with the valves it had: a USB link that
// drops while the board keeps its power.
class HWRealUnplug : public HWRealProcess {
protected:
    void SetUp() override {
        HWRealProcess::SetUp();
        paths.Change([this](SPlatformPaths &r) { r.szSerialDevice = usb.SlavePath(); });
        Start();
        ASSERT_TRUE(WaitForFirstPoll());
    }
    // Once the loss is told, the line is closed before the process serves another request.
    void Unplug() {
        usb.Command("unplug");
        ASSERT_TRUE(NTest::WaitForState(hw, [](const SHWState &s) { return s.fIsHardwareError; }));
        ASSERT_EQ(NTest::WaitForLogEntries(web, 2).size(), 2u);
    }
    // Plugs the device in again; the valve frames the board received from then on, once it
    // answered a poll and a moment more.
    std::vector<std::string> PlugAndValveFrames() {
        const size_t n = usb.Frames("rx").size();
        usb.Command("plug");
        EXPECT_TRUE(NTest::WaitForState(
            hw, [](const SHWState &s) { return !s.fIsHardwareError; }, 15000));
        usleep(300 * 1000);
        return ValveFramesAfter(n);
    }
    // The valve frames the board received from the n-th frame on.
    std::vector<std::string> ValveFramesAfter(size_t n) const {
        std::vector<std::string> v;
        const std::vector<NTest::SBoardFrame> vs = usb.Frames("rx");
        for (size_t i = n; i < vs.size(); ++i)
            if (static_cast<uint8_t>(vs[i].szBytes[1]) == NBoardProtocol::ceSetValves)
                v.push_back(NTest::Hex(vs[i].szBytes));
        return v;
    }

    NTest::CTempDir dir{"orvusb"};
    NTest::CBoardEmulator usb{{"--device", dir.File("ttyACM0")}};
};

} // namespace

// Valve commands that come while the device is gone are kept, the newest whole (an open/close
// list applies to the kept states, not to the record's), and go to the board once it is back. The
// record shows the states the board was last told until then.
TEST_F(HWRealUnplug, ValveCommandsWhileTheDeviceIsGoneAreKeptAndTheNewestSentOnceItIsBack) {
    SetOnBoard(usb, cafInletReferenceVent);
    Unplug();
    hw.SetValves(TValveStates{false, true, false, false, false, true}); // sample, vacuum
    hw.SetValves({ceExpansionValve}, {ceSampleValve});
    EXPECT_EQ(StateOnceServed().afValveOpen, cafInletReferenceVent);

    // Expansion and vacuum, once.
    EXPECT_EQ(PlugAndValveFrames(), std::vector<std::string>{"01 24 44 8F 59"});
    EXPECT_EQ(usb.Outputs().iValveMask, 0x44);
    EXPECT_TRUE(NTest::WaitForState(hw, [](const SHWState &s) {
        return s.afValveOpen == TValveStates{false, false, false, true, false, true};
    }));
}

// No valve command comes while the device is gone: once it is back, before any other command, the
// board is set to the states it was last told (a board that lost its power would hold none open).
TEST_F(HWRealUnplug, OnceTheDeviceIsBackTheBoardIsSetToTheValvesItWasLastTold) {
    SetOnBoard(usb, cafInletReferenceVent);
    Unplug();
    EXPECT_EQ(PlugAndValveFrames(), std::vector<std::string>{cszInletReferenceVent});
    EXPECT_EQ(usb.Outputs().iValveMask, NBoardProtocol::ValveMask(cafInletReferenceVent));
    EXPECT_EQ(hw.GetState().afValveOpen, cafInletReferenceVent);
}

// The board hears the close of every valve but does not carry it out, and its device goes during
// the command's tries: they end in the loss, so the close is kept and the record still shows the
// valves the board reported. Once the device is back, the board is set to the kept states.
TEST_F(HWRealUnplug, ACommandWhoseTriesEndAsTheDeviceGoesIsSentOnceItIsBack) {
    SetOnBoard(usb, cafInletReferenceVent);
    usb.Command("fault ignore 5 36");
    const size_t n = usb.Frames("rx").size();
    hw.SetValves(TValveStates{});
    ASSERT_TRUE(NTest::WaitFor([&] { return !ValveFramesAfter(n).empty(); }, 5000));
    ASSERT_EQ(ValveFramesAfter(n).front(), cszCloseAll);
    Unplug();
    EXPECT_EQ(StateOnceServed().afValveOpen, cafInletReferenceVent);
    ASSERT_EQ(usb.Outputs().iValveMask, NBoardProtocol::ValveMask(cafInletReferenceVent));

    usb.Command("clear");
    EXPECT_EQ(PlugAndValveFrames(), std::vector<std::string>{cszCloseAll});
    EXPECT_EQ(usb.Outputs().iValveMask, 0);
    EXPECT_EQ(hw.GetState().afValveOpen, TValveStates{});
}
