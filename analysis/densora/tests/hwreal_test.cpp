#include "base/timetimer.h"
#include "boardemulator.h"
#include "hwtestsupport.h"
#include "linux/loguipython.h"
#include "log-query/logquery.h"
#include "reportpipe.h"
#include "temppaths.h"
#include "testsupport.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The board link with a process that hands each request's id and payload bytes to the test.
class CRecordingHWReal : public CHWReal {
public:
    explicit CRecordingHWReal(NTest::CReportPipe &rRecord) {
        m_process.SetProcessFcn([this] {
            for (;;)
                m_process.Wait().WaitTimeOrEvent(CTimeInterval::MilliSec(100u));
        });
        CQueueProcess::CIDCallBackMap map;
        for (int iID = ceSetConfig; iID <= ceSetFlowThresholdToAdjust; ++iID)
            map[iID] = [&rRecord, iID](CDataArchive &rAr) {
                const std::string szPayload(std::istreambuf_iterator<char>(rAr.GetIstream()), {});
                rRecord.Send(std::to_string(iID) + ":" + NTest::Hex(szPayload));
            };
        m_process.SetRequestMap(std::move(map));
        // Every request as it was sent, none read ahead or replaced by a newer one.
        m_process.SetLatestValueRequests({});
    }
};

size_t Count(const NTest::CBoardEmulator &c, uint8_t ubID) {
    size_t n = 0;
    for (const NTest::SBoardFrame &s : c.Frames("rx"))
        n += static_cast<uint8_t>(s.szBytes[1]) == ubID ? 1 : 0;
    return n;
}

} // namespace

TEST(HWReal, RequestsCarryTheirArgumentsInArchiveForm) {
    NTest::CReportPipe record;
    CRecordingHWReal hw(record);
    hw.Start(nullptr);
    const NTest::CChildGuard guard(hw.GetProcess().PID());
    struct SCase {
        std::function<void()> fcnSend;
        std::vector<std::string> vszReceived;
    };
    const std::string cszTwelveFalse =
        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
    const SCase acCases[] = {
        // The configuration, then the valve states as they are sent to the board again.
        {[&] { hw.SetConfig(true, 20.0f); }, {"0:01 00 00 00 A0 41", "3:" + cszTwelveFalse}},
        {[&] { hw.UseSmoothPressure(); }, {"6:01 00"}},
        {[&] { hw.UseFastPressure(); }, {"6:00 00"}},
        {[&] { hw.SetBlockTempCal(1.0f, 2.0f, 3.0f); }, {"7:00 00 80 3F 00 00 00 40 00 00 40 40"}},
        {[&] { hw.SetInletTempCal(-1.0f, 0.5f, 1000.0f); }, {"8:00 00 80 BF 00 00 00 3F 00 00 7A 44"}},
        {[&] { hw.SetPressureCal(20.0f, 0.725f, 14.5f); }, {"9:00 00 A0 41 9A 99 39 3F 00 00 68 41"}},
        // The file's path in the text's archive form: tag, version 1, size, UTF-16 units and a 0.
        {[&] { hw.DownloadPCBSoftware("a.dfu"); },
         {"10:E0 01 00 0C 00 00 00 61 00 2E 00 64 00 66 00 75 00 00 00"}},
        {[&] { hw.SetFlowThresholdToDetect(); }, {"11:"}},
        {[&] { hw.SetFlowThresholdToAdjust(); }, {"12:"}},
    };
    for (const SCase &c : acCases) {
        c.fcnSend();
        for (const std::string &csz : c.vszReceived)
            EXPECT_EQ(record.Next(), csz);
    }
    EXPECT_EQ(record.Next(300), "<timeout>");
}

// The line's set-up and the wait for the board's start-up status, each case in a process of its
// own on a board of its own. The set-up's waits pass on a test clock, which shows when it ended.
TEST(HWRealSetUp, WaitsUpToFiveSecondsForTheBoardToBeReady) {
    const std::string cszNoPCB = "CHWReal::InitSerialPort: No PCB\n";
    const std::string cszEmulator = "error 0 fatal 0; 'EMU 1.00' 'EMU-CHIP-01' 18 12 5 5";
    const std::string cszUnusable = "line closed; error 1 fatal 1; 'DEMO VER' 'CHIP ID' 18 12 5 5";
    struct SCase {
        const char *szName;
        const char *szBoard;  // commands to the board first
        const char *szDevice; // "board", or a path below the temporary tree
        std::string szStdout;
        size_t uiQueries; // start-up status queries the board received
        std::vector<std::string> vszPosts;
    };
    const SCase acCases[] = {
        {"ready at once", "", "board", "ready at 0 ms; line open; " + cszEmulator + "\n", 1, {}},
        // 18.25, 12.5, 4.75, 5.125 V; all twelve characters of the firmware text; ready word 7
        // (packed with python3's struct and given its checksum).
        {"its own values",
         "answer 65 01 41 00 00 92 41 00 00 48 41 00 00 98 40 00 00 a4 40 41 42 43 44 45 46 47 48 49 4a 4b "
         "4c 43"
         " 48 49 50 2d 37 00 00 00 00 00 00 07 00 00 00 b4 c6",
         "board",
         "ready at 0 ms; line open; error 0 fatal 0; 'ABCDEFGHIJKL' 'CHIP-7' 18.25 12.5 4.75 5.125\n",
         1,
         {}},
        // A reply with the ready word 0 ends its series; the next one begins 100 ms after the last.
        {"ready in the fourth series",
         "notready 3",
         "board",
         "ready at 300 ms; line open; " + cszEmulator + "\n",
         4,
         {}},
        // Five rejected replies end a series; a valid one in the next series is taken.
        {"five bad checksums",
         "fault crc 5 65",
         "board",
         "ready at 100 ms; line open; " + cszEmulator + "\n",
         6,
         {}},
        {"four bad checksums",
         "fault crc 4 65",
         "board",
         "ready at 0 ms; line open; " + cszEmulator + "\n",
         5,
         {}},
        // The 51st series begins at 4900 ms; at 5000 ms no further one begins.
        {"never ready",
         "notready 1000",
         "board",
         cszNoPCB + "not ready at 5000 ms; " + cszUnusable + "\n",
         51,
         {"Post: Cannot get the PCB Status."}},
        {"no device",
         "",
         "/dev/ttyACM0",
         "not ready at 0 ms; " + cszUnusable + "\n",
         0,
         {"Post: Cannot connect to instrument hardware."}},
        {"not a terminal",
         "",
         "/dev/plainfile",
         "not ready at 0 ms; " + cszUnusable + "\n",
         0,
         {"Post: Cannot get communications attributes."}},
    };
    for (const SCase &c : acCases) {
        NTest::CBoardEmulator board;
        NTest::CWebAppStandin web;
        NTest::CTempPlatformPaths paths;
        NTest::WriteFile(paths.Root() + "/dev/plainfile", "not a terminal\n");
        const std::string cszDevice =
            std::string(c.szDevice) == "board" ? board.SlavePath() : paths.Root() + c.szDevice;
        paths.Change([&](SPlatformPaths &r) { r.szSerialDevice = cszDevice; });
        if (*c.szBoard)
            board.Command(c.szBoard);
        const NTest::SChildResult r = NTest::RunInChild([&] {
            CLogUIPython::Init(NTest::LogRoot(web), true);
            CTimeTestClock clock(1000);
            clock.SetPassWaits(true);
            NTest::CTestHWReal hw;
            const bool fReady = hw.SetUpLine();
            const SHWState s = hw.GetState();
            std::printf("%s at %d ms; %s error %d fatal %d; '%s' '%s' %g %g %g %g\n",
                        fReady ? "ready" : "not ready", static_cast<int>(clock.Now() - 1000),
                        hw.IsLineOpen() ? "line open;" : "line closed;", s.fIsHardwareError,
                        s.fIsHardwareFatalError, HWText(s.szFirmwareVersion).c_str(),
                        HWText(s.szChipID).c_str(), s.flDiag18, s.flDiag12, s.flDiag5, s.flDiag5Analog);
        });
        EXPECT_TRUE(r.fExited && r.iExitStatus == 0) << c.szName << r.szStderr;
        EXPECT_EQ(r.szStdout, c.szStdout) << c.szName;
        EXPECT_EQ(Count(board, 65), c.uiQueries) << c.szName;
        EXPECT_EQ(NTest::LogEntries(web), c.vszPosts) << c.szName;
    }
}

// Calibrations and the channel that arrive while the line cannot be used are kept for the next
// time it is set up (after a firmware download).
TEST(HWRealSetUp, CalibrationsSentWhileTheLineIsUnusableHoldOnceItWorks) {
    NTest::CBoardEmulator board;
    NTest::CTempPlatformPaths paths;
    // The smooth channel at 1.0 V (the fast one at 0.725 V), block 1097.35 ohm.
    board.Command(std::string("answer 64 ") + NTest::cszGoldenStatusReply);
    NTest::RunIsolated([&] {
        NTest::CTestHWReal hw;
        ASSERT_FALSE(hw.SetUpLine()); // no device in the temporary tree
        hw.DoSetPressureCal(10.0f, 0.725f, 12.0f);
        hw.DoSetPressureChannel(true);
        hw.DoSetBlockTempCal(1.0f, 1097.35f, 1000.0f);
        paths.Change([&](SPlatformPaths &r) { r.szSerialDevice = board.SlavePath(); });
        ASSERT_TRUE(hw.SetUpLine());
        hw.PollStatus();
        const SHWState s = hw.GetState();
        EXPECT_EQ(s.flPressure, 14.75f); // 12 + 10 x (1.0 - 0.725), the smooth channel
        EXPECT_EQ(s.flBlockTemp, 0.0f);
    });
}

// Every read of the start-up status waits its second in vain: the first series takes five seconds,
// and no second series begins after them.
TEST(SlowHWRealSetUp, ABoardThatNeverAnswersIsGivenUpAfterOneSeriesOfFiveSeconds) {
    NTest::CBoardEmulator board;
    NTest::CWebAppStandin web;
    NTest::CTempPlatformPaths paths;
    paths.Change([&](SPlatformPaths &r) { r.szSerialDevice = board.SlavePath(); });
    board.Command("silent on");
    const double dStart = NTest::BoardClockMs();
    const NTest::SChildResult r = NTest::RunInChild(
        [&] {
            CLogUIPython::Init(NTest::LogRoot(web), true);
            NTest::CTestHWReal hw;
            std::printf("%d\n", hw.SetUpLine());
        },
        20000);
    const double dMs = NTest::BoardClockMs() - dStart;
    EXPECT_EQ(r.szStdout, "CHWReal::InitSerialPort: No PCB\n0\n");
    EXPECT_EQ(Count(board, 65), 5u);
    EXPECT_GE(dMs, 5000.0);
    EXPECT_LT(dMs, 9000.0);
    EXPECT_EQ(NTest::LogEntries(web), std::vector<std::string>{"Post: Cannot get the PCB Status."});
}
