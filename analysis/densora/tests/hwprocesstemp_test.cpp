// Block temperature control as the hardware process runs it, against the board emulator: the
// board link and the hardware process's one-second cycle run in the test's process, one cycle a
// second of a test clock, with the emulator's plant moving one second per cycle. And, on recorded
// commands, that a current is cut before the user is told why.
#include "boardemulator.h"
#include "hardware/boardprotocol.h"
#include "hwprocessfixture.h"
#include "hwtestsupport.h"
#include "recordinghw.h"
#include "reportpipe.h"
#include "tempctrlfixture.h"
#include "temppaths.h"
#include "testsupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// TEC frames (current and fan setting), packed with python3's struct, checksums worked out bit by
// bit.
const char *const cszZeroAmpsFanOff = "01 28 00 00 00 00 00 00 86 3A";
const char *const cszZeroAmpsFan750 = "01 28 00 00 00 00 EE 02 86 5E";
const char *const csz2AmpsFan750 = "01 28 00 00 00 40 EE 02 85 DB";

const char *const cszBlockTooHot = "Sample block temperature too high, above 70.00 °C.";
const char *const cszBoardTooHot = "Board temperature too high, above 70.00 °C.";

// A hardware process object on a recording interface, with a controller as on the board, and what
// reached the user and the cancel callback: each message and each cause with the TEC command and
// the active target that the interface had been given when it was made.
struct SToldAndCancelled {
    class CRecorder : public NTest::CLogRecorder {
    public:
        explicit CRecorder(SToldAndCancelled &r) : CLogRecorder(r.record), m_r(r) {}
        void AddLogEntry(const NLogQuery::SLogEntry &c) override {
            m_r.Note(c.eUserAction == NLogQuery::ceUActPost ? "post" : "sample log", c.szMessage);
            CLogRecorder::AddLogEntry(c);
        }

    private:
        SToldAndCancelled &m_r;
    };

    explicit SToldAndCancelled(bool fCallback) {
        NLogQuery::ResetForTests();
        NLogQuery::InitializeLog(std::make_unique<CRecorder>(*this));
        if (fCallback)
            hw.SetOnCancel([this](const CStr &cszCause) { Note("cancel", cszCause); });
        pHW->sState.fIsInit = true;
        pHW->sState.flBlockTemp = pHW->sState.flInletTemp = pHW->sState.flHeatSinkTemp =
            pHW->sState.flAirTemp = 25.0f;
    }
    ~SToldAndCancelled() { NLogQuery::ResetForTests(); }

    void Note(const char *cszWhat, const CStr &cszText) {
        std::ostringstream os;
        os << cszWhat << ": " << cszText.GetStringPtr() << " (";
        if (!pHW->vTempCommands.empty())
            os << pHW->vTempCommands.back().flCurrent << " A, fan " << pHW->vTempCommands.back().uiFanSpeed;
        os << "; target " << pHW->sState.flTempControlTarget << ")";
        vsz.push_back(os.str());
    }

    NTest::SLogRecord record;
    NTest::CRecordingHW *pHW = new NTest::CRecordingHW;
    NTest::CTestHWProcess hw{std::unique_ptr<CHWInterface>(pHW)};
    std::vector<std::string> vsz;
};

// The hardware process object on the board link, both stepped by the test.
struct SLoop {
    explicit SLoop(NTest::CBoardEmulator &rBoard) : board(rBoard) {}

    // Sets the line up and starts the test clock.
    void SetUp() {
        ASSERT_TRUE(pHW->SetUpLine());
        pClock = std::make_unique<TestClockHolder>();
        hw.SetOnCancel([this](const CStr &cszCause) { vszCauses.push_back(cszCause.GetStringPtr()); });
    }
    // One second: a poll, the hardware process's temperature cycle, a second of plant and clock.
    void Second(int n = 1) {
        for (int i = 0; i < n; ++i) {
            pHW->PollStatus();
            hw.CheckTempControl();
            board.Command("step 1");
            pClock->clock.Advance(CTimeInterval::Sec(1u));
        }
    }
    SHWState State() const { return pHW->GetState(); }

    struct TestClockHolder {
        CTimeTestClock clock{1000};
    };
    NTest::CBoardEmulator &board;
    NTest::CLoopHWReal *pHW = new NTest::CLoopHWReal;
    NTest::CTestHWProcess hw{std::unique_ptr<CHWInterface>(pHW)};
    std::unique_ptr<TestClockHolder> pClock;
    // The cause of each cancel, in order.
    std::vector<std::string> vszCauses;
};

class HWProcessTemp : public ::testing::Test {
protected:
    void SetUp() override {
        paths.Change([this](SPlatformPaths &r) { r.szSerialDevice = board.SlavePath(); });
        board.Command("set speed 0"); // the plant moves only by steps
    }
    // The TEC frames the board received so far.
    std::vector<std::string> TECFrames() const {
        std::vector<std::string> v;
        for (const NTest::SBoardFrame &s : board.Frames("rx"))
            if (static_cast<uint8_t>(s.szBytes[1]) == NBoardProtocol::ceSetTempControl)
                v.push_back(NTest::Hex(s.szBytes));
        return v;
    }
    size_t TECCount() const { return TECFrames().size(); }

    NTest::CBoardEmulator board;
    NTest::CTempPlatformPaths paths;
};

} // namespace

TEST_F(HWProcessTemp, ControlStartsOnlyOnTheBoardOnceItIsInitialised) {
    NTest::RunIsolated([&] {
        // Any other interface, initialised or not, never gets a controller.
        {
            auto *pOther = new NTest::CRecordingHW;
            NTest::CTestHWProcess other{std::unique_ptr<CHWInterface>(pOther)};
            pOther->sState.fIsInit = true;
            for (int i = 0; i < 3; ++i)
                other.CheckTempControl();
            EXPECT_EQ(other.TempCtrl(), nullptr);
            EXPECT_TRUE(pOther->vTempCommands.empty());
        }

        NTest::SMessages msgs;
        SLoop loop(board);
        loop.SetUp();
        loop.hw.DoSetTempTarget(30.0f); // before there is a controller: not kept
        loop.Second(3);
        EXPECT_EQ(loop.hw.TempCtrl(), nullptr) << "no configuration yet";
        EXPECT_EQ(TECCount(), 0u);

        loop.pHW->DoSetConfig(false, 25.0f);
        loop.Second();
        ASSERT_NE(loop.hw.TempCtrl(), nullptr) << "made at the first cycle after the configuration";
        EXPECT_EQ(TECCount(), 0u) << "and nothing else happens in that cycle";
        EXPECT_FALSE(loop.State().fIsTempControlActive);

        loop.Second();
        EXPECT_EQ(TECCount(), 1u) << "the next cycle controls";
        EXPECT_TRUE(loop.State().fIsTempControlActive);
        EXPECT_EQ(loop.State().flTempControlTarget, 25.0f)
            << "the configured temperature, not the early target";
        EXPECT_TRUE(msgs.record.vAdded.empty());
    });
}

TEST_F(HWProcessTemp, AHardwareErrorSwitchesTheHeaterOffOnceAndControlStaysOff) {
    NTest::RunIsolated([&] {
        NTest::SMessages msgs;
        SLoop loop(board);
        loop.SetUp();
        loop.pHW->DoSetConfig(false, 25.0f);
        loop.Second(5);
        const size_t n = TECCount();
        ASSERT_EQ(n, 4u) << "one a second from the second cycle on";

        board.Command("errors 0x08 0 0");
        loop.Second(5);
        std::vector<std::string> v = TECFrames();
        ASSERT_EQ(v.size(), n + 1) << "once, not once a second";
        EXPECT_EQ(v.back(), cszZeroAmpsFanOff);
        const CHWProcess::SHWProcessState s = loop.hw.Shared();
        EXPECT_FALSE(s.fTempStable);
        EXPECT_FALSE(s.fTempCtrlError);
        EXPECT_TRUE(s.fTempStableValid);
        EXPECT_FALSE(loop.State().fIsTempControlActive);
        EXPECT_TRUE(loop.vszCauses.empty()) << "a board error is the interface process's to report";

        // New targets are refused while the error lasts.
        loop.hw.DoSetTempTarget(30.0f);
        loop.Second(2);
        EXPECT_EQ(TECCount(), n + 1);
        // Clearing the error does not restart control by itself.
        board.Command("errors 0 0 0");
        loop.Second(3);
        EXPECT_EQ(TECCount(), n + 1);
        EXPECT_EQ(msgs.Texts(NLogQuery::ceUActPost),
                  (std::vector<std::string>{"Hardware PCB Error: Fan is not spinning.",
                                            "Hardware error. Unable to set temperature."}));
        // A new target does.
        loop.hw.DoSetTempTarget(30.0f);
        loop.Second(2);
        EXPECT_EQ(TECCount(), n + 3);
        EXPECT_EQ(loop.State().flTempControlTarget, 30.0f);
    });
}

// The stable flag reads false from the moment a target is sent until the hardware process has
// handled it and the controller reports stability at it; a new failure of control cancels once,
// with its reason, which the hardware process then tells no one itself.
TEST_F(HWProcessTemp, StabilityCountsOnlyAtAHandledTargetAndAFailureCancelsOnceWithItsReason) {
    NTest::RunIsolated(
        [&] {
            NTest::SMessages msgs;
            SLoop loop(board);
            loop.SetUp();
            loop.pHW->DoSetConfig(false, 25.0f);
            int iSeconds = 0;
            for (; !loop.hw.IsTemperatureStable(); ++iSeconds) {
                ASSERT_LT(iSeconds, 3600);
                loop.Second();
            }
            EXPECT_GE(iSeconds, 150);

            loop.hw.SetTempTarget(25.0f); // the same target: control goes on undisturbed
            EXPECT_FALSE(loop.hw.IsTemperatureStable()) << "at once";
            loop.Second(3);
            EXPECT_FALSE(loop.hw.IsTemperatureStable()) << "not handled yet";
            EXPECT_TRUE(loop.hw.TempCtrl()->IsStable());
            loop.hw.DoSetTempTarget(25.0f);
            loop.Second();
            EXPECT_TRUE(loop.hw.IsTemperatureStable());

            // Over the limit: control fails, and the operation is cancelled once for it.
            EXPECT_TRUE(loop.vszCauses.empty());
            board.Command("set block_temp 71");
            loop.Second();
            EXPECT_TRUE(loop.hw.Shared().fTempCtrlError);
            EXPECT_FALSE(loop.hw.IsTemperatureStable());
            EXPECT_EQ(loop.vszCauses, std::vector<std::string>{cszBlockTooHot});
            loop.Second(30);
            EXPECT_TRUE(loop.hw.Shared().fTempCtrlError);
            EXPECT_EQ(loop.vszCauses.size(), 1u) << "not again while the failure lasts";
            // A minute of the error mode, then idle: no failure any more.
            loop.Second(31);
            EXPECT_FALSE(loop.hw.Shared().fTempCtrlError);
            EXPECT_EQ(loop.vszCauses.size(), 1u);
            EXPECT_TRUE(msgs.record.vAdded.empty());
        },
        60000);
}

// The reason goes with the cancel: the hardware process tells no one itself.
TEST_F(HWProcessTemp, TooLittlePurgeFlowAtALowTargetRaisesItAndCancelsWithTheReason) {
    struct SCase {
        const char *szName;
        const char *szPresence; // the switch's presence pin
        bool fNoFlow;
        float flRequired;      // the purge-required temperature set, °C; 0: left as it starts
        float flTarget;        // then set, °C
        float flAfter;         // the active target afterwards
        const char *szMessage; // the cause of the cancel; nullptr: nothing
    };
    const SCase acCases[] = {
        {"required 15", "1\n", true, 15.0f, 10.0f, 20.0f,
         "The chamber temperature setting is below 15.00 °C, and there is insufficient dry air flow."},
        {"required 25", "1\n", true, 25.0f, 10.0f, 25.0f,
         "The chamber temperature setting is below 25.00 °C, and there is insufficient dry air flow."},
        {"flowing", "1\n", false, 15.0f, 10.0f, 10.0f, nullptr},
        {"no switch fitted", "0\n", true, 15.0f, 10.0f, 10.0f, nullptr},
        {"at the required temperature", "1\n", true, 15.0f, 15.0f, 15.0f, nullptr},
        // At first 4 °C is required, and no target is below the lowest one, 4 °C.
        {"as it starts", "1\n", true, 0.0f, 3.0f, 4.0f, nullptr},
        // A required temperature above the highest target could never be met, so it is refused.
        {"required 70", "1\n", true, 70.0f, 10.0f, 10.0f, nullptr},
    };
    for (const SCase &c : acCases) {
        NTest::RunIsolated([&] {
            NTest::CSwitchTree tree(c.szPresence);
            tree.Paths().Change([this](SPlatformPaths &r) { r.szSerialDevice = board.SlavePath(); });
            tree.SetNoFlow(c.fNoFlow);
            NTest::SMessages msgs;
            SLoop loop(board);
            loop.SetUp();
            loop.pHW->DoSetConfig(false, 25.0f);
            loop.Second(2);
            if (c.flRequired != 0.0f)
                loop.hw.DoSetPurgeFlowInfo(c.flRequired);
            loop.hw.DoSetTempTarget(c.flTarget);
            loop.Second(3);
            EXPECT_EQ(loop.State().flTempControlTarget, c.flAfter) << c.szName;
            EXPECT_EQ(loop.hw.TempCtrl()->GetActiveTarget().second, c.flAfter) << c.szName;
            EXPECT_EQ(loop.vszCauses,
                      c.szMessage ? std::vector<std::string>{c.szMessage} : std::vector<std::string>{})
                << c.szName;
            EXPECT_TRUE(msgs.record.vAdded.empty()) << c.szName;
        });
    }
}

// A manual heater current leaves the controller idle, and the board's own error bits are then the
// only other guard: the hardware process stops the current once a reading goes over the limit.
TEST_F(HWProcessTemp, AManualCurrentIsStoppedWhenAReadingGoesOverTheLimit) {
    struct SCase {
        const char *szName;
        bool fConfigured;
        float flCurrent;
        const char *szSet; // the emulator's setting that overheats
        std::vector<std::string> vszTold;
        std::vector<std::string> vszFrames; // the TEC frames after the manual one
    };
    const SCase acCases[] = {
        {"block", true, 2.0f, "set block_temp 71", {cszBlockTooHot}, {cszZeroAmpsFan750}},
        {"valve block",
         true,
         2.0f,
         "set inlet_temp 70.5",
         {"Inlet block temperature too high, above 70.00 °C."},
         {cszZeroAmpsFan750}},
        {"before the board is configured",
         false,
         2.0f,
         "set block_temp 71",
         {cszBlockTooHot},
         {cszZeroAmpsFan750}},
        {"within the limit", true, 2.0f, "set block_temp 69.9", {}, {}},
        {"no current", true, 0.0f, "set block_temp 71", {}, {}},
    };
    for (const SCase &c : acCases) {
        NTest::RunIsolated([&] {
            NTest::SMessages msgs;
            board.Command("set block_temp 22");
            board.Command("set inlet_temp 22");
            SLoop loop(board);
            loop.SetUp();
            if (c.fConfigured) {
                loop.pHW->DoSetConfig(false, 25.0f);
                loop.Second(3);
            }
            loop.hw.DoSetTempControl(c.flCurrent, 750);
            const size_t n = TECCount();
            ASSERT_GT(n, 0u);
            EXPECT_EQ(TECFrames().back(), c.flCurrent == 0.0f ? cszZeroAmpsFan750 : csz2AmpsFan750)
                << c.szName;
            loop.Second(2);
            board.Command(c.szSet);
            loop.Second(3);
            const std::vector<std::string> v = TECFrames();
            EXPECT_EQ(std::vector<std::string>(v.begin() + n, v.end()), c.vszFrames) << c.szName;
            EXPECT_EQ(msgs.Texts(NLogQuery::ceUActPost), c.vszTold) << c.szName;
            EXPECT_EQ(msgs.Texts(NLogQuery::ceUActSampleLog), c.vszTold) << c.szName;
            EXPECT_TRUE(loop.vszCauses.empty()) << c.szName;
        });
    }
}

// A message may wait for the web application: the current it reports is cut, and the target it
// reports raised, before the cancel or the message is made. With a callback the reason goes with
// the cancel and the hardware process tells no one itself; without one (nothing to cancel) it
// tells the user. The stop of a manual current cancels nothing.
TEST(HWProcessCuts, TheSafetyActionComesFirstAndTheReasonGoesWithTheCancel) {
    const std::string cszPurge =
        "The chamber temperature setting is below 15.00 °C, and there is insufficient dry air flow.";
    struct SCase {
        const char *szName;
        bool fCallback;
        std::function<void(SToldAndCancelled &)> fcnRun;
        std::vector<std::string> vszEvents;
    };
    // Control at 25 °C for a few seconds, then the board's air reading over the limit.
    auto OverTheLimit = [](SToldAndCancelled &r) {
        r.hw.MakeTempCtrl();
        r.hw.DoSetTempTarget(25.0f);
        for (int i = 0; i < 3; ++i)
            r.hw.CheckTempControl();
        r.pHW->sState.flAirTemp = 72.0f;
        for (int i = 0; i < 3; ++i)
            r.hw.CheckTempControl();
    };
    // A target of 10 °C where 15 °C is required and the purge does not flow.
    auto TooLittleFlow = [](SToldAndCancelled &r) {
        r.pHW->sState.fPressureSwitchPresent = true;
        r.pHW->sState.fPressureSwitchFlow = false;
        r.hw.MakeTempCtrl();
        r.hw.DoSetPurgeFlowInfo(15.0f);
        r.pHW->SetTempControlStatus(true, 10.0f); // as the sender of the target does
        r.hw.DoSetTempTarget(10.0f);
        for (int i = 0; i < 3; ++i)
            r.hw.CheckTempControl();
    };
    const std::string cszHot = std::string(cszBoardTooHot) + " (0 A, fan 1000; target 25)";
    const std::string cszLowTarget = cszPurge + " (-0.5 A, fan 500; target 20)";
    const std::string cszManual = std::string(cszBoardTooHot) + " (0 A, fan 500; target 20)";
    const SCase acCases[] = {
        {"control over the limit", true, OverTheLimit, {"cancel: " + cszHot}},
        {"control over the limit, nothing to cancel",
         false,
         OverTheLimit,
         {"post: " + cszHot, "sample log: " + cszHot}},
        // A configuration restarts control within the failure's minute, and it fails again at once:
        // told, but the flag of the first failure still stands, so nothing is cancelled again.
        {"a second failure while the first one's flag stands",
         true,
         [&](SToldAndCancelled &r) {
             OverTheLimit(r);
             r.pHW->sState.ubConfigCount = 1;
             r.pHW->sState.flDefaultTemp = 25.0f;
             r.hw.CheckTempControl();
         },
         {"cancel: " + cszHot, "post: " + cszHot, "sample log: " + cszHot}},
        {"too little purge flow", true, TooLittleFlow, {"cancel: " + cszLowTarget}},
        {"too little purge flow, nothing to cancel",
         false,
         TooLittleFlow,
         {"post: " + cszLowTarget, "sample log: " + cszLowTarget}},
        {"a manual current over the limit",
         true,
         [](SToldAndCancelled &r) {
             r.hw.DoSetTempControl(5.0f, 500);
             r.pHW->sState.flAirTemp = 72.0f;
             r.hw.CheckTempControl();
         },
         {"post: " + cszManual, "sample log: " + cszManual}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.szName);
        SToldAndCancelled r(c.fCallback);
        c.fcnRun(r);
        EXPECT_EQ(r.vsz, c.vszEvents);
    }
}
