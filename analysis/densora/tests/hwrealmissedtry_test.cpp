#include "boardframes.h"
#include "hwrealprocessfixture.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// A board that misses a try now and then, and answers the next: what it lacks is set again, and
// nothing more. Its status reply shows its valves: the states it was told go out again only when
// it shows others; a command is tried again within its own tries; and the readings made with the
// valves unchanged go on standing for the step.

namespace {

// Frames with their checksums worked out with the board emulator's CRC in python3.
const char *const cszLED456 = "01 26 04 05 06 30 E6";
const char *const cszTEC075 = "01 28 00 00 40 3F 84 03 97 A1"; // 0.75 A, fan 900

class HWRealMissedTry : public HWRealProcess {
protected:
    void SetUp() override {
        HWRealProcess::SetUp();
        Start();
        ASSERT_TRUE(WaitForFirstPoll());
    }
    // The frames of message eID the board received between the two moments of its clock.
    std::vector<std::string> FramesBetween(NBoardProtocol::EMessageID eID, double dFromMs,
                                           double dToMs) const {
        std::vector<std::string> v;
        for (const NTest::SBoardFrame &f : board.Frames("rx"))
            if (f.dTimeMs > dFromMs && f.dTimeMs <= dToMs && static_cast<uint8_t>(f.szBytes[1]) == eID)
                v.push_back(NTest::Hex(f.szBytes));
        return v;
    }
};

} // namespace

// At rest, the board garbling every other acknowledgement of a command that is asked for every
// 100 ms (as the LED is), valve commands asked for twice meanwhile: each command is tried again
// until the board takes it, and the board gets the two valve frames asked for and no other (its
// replies show the states it was told). Nothing is told, canceled or shown as an error.
TEST_F(HWRealMissedTry, AtRestAGarbledAcknowledgementSetsNothingAgain) {
    struct SCase {
        const char *szName;
        const char *szFault;
        NBoardProtocol::EMessageID eID;
        std::function<void(int i)> fcnAsk; // the i-th request
    };
    const SCase acCases[] = {
        {"every other LED acknowledgement garbled", "every 2 crc 38", NBoardProtocol::ceSetLED,
         [&](int) { hw.SetLEDColor(0, 0, 0); }},
        {"every other TEC acknowledgement garbled", "every 2 crc 40", NBoardProtocol::ceSetTempControl,
         [&](int i) { hw.SetTempControl(0.5f + 0.01f * static_cast<float>(i), 900); }},
    };
    constexpr int ciRequests = 40;
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.szName);
        SetOnBoard(board, cafInletReferenceVent);
        StateOnceServed();
        CancelsUntilQuiet(0);
        const size_t uiEntries = NTest::LogEntries(web).size();
        board.Command(c.szFault);
        const double cdFromMs = NTest::BoardClockMs();
        int iShownError = 0;
        for (int i = 0; i < ciRequests; ++i) {
            if (i == 15)
                hw.SetValves(cafExpansionVacuum);
            if (i == 25)
                hw.SetValves(cafInletReferenceVent);
            c.fcnAsk(i);
            iShownError += hw.HasHWError() ? 1 : 0;
            usleep(100 * 1000);
        }
        StateOnceServed();
        const double cdToMs = NTest::BoardClockMs();
        board.Command("clear");
        const double cdSeconds = (cdToMs - cdFromMs) / 1000.0;
        const std::vector<std::string> cvszValves =
            FramesBetween(NBoardProtocol::ceSetValves, cdFromMs, cdToMs);
        const size_t cuiCommands = FramesBetween(c.eID, cdFromMs, cdToMs).size();
        std::printf("%s: %zu valve frames and %zu command frames in %.1f s (%.1f a second)\n", c.szName,
                    cvszValves.size(), cuiCommands, cdSeconds, cuiCommands / cdSeconds);
        EXPECT_EQ(cvszValves, (std::vector<std::string>{cszExpansionVacuum, cszInletReferenceVent}));
        // Two tries at most for each command asked for: the latest waiting is the one served.
        EXPECT_GE(cuiCommands, static_cast<size_t>(ciRequests / 2));
        EXPECT_LE(cuiCommands, static_cast<size_t>(2 * ciRequests));
        EXPECT_EQ(iShownError, 0);
        EXPECT_EQ(NTest::LogEntries(web).size(), uiEntries) << "told of a missed try";
        EXPECT_EQ(CancelsUntilQuiet(300).size(), 0u);
        EXPECT_EQ(board.Outputs().iValveMask, 0xB0);
    }
}

// The record's mark of the reading that stood when the board's valves last changed
// (uiValvesTakenAt) moves when a command or a restart changes them, and not for a frame that
// repeats the states the board shows, whether or not a try of it, or of another command, was
// missed. Beside it, the tries of the valve command that moved them (ubValveTries): one when the
// board acknowledged the first; two when it missed the first, whether it took the frame at the
// second try (the first lost) or at the first (its acknowledgement lost or garbled): the program
// cannot tell which; none of ours at a restart. Each case starts from a prompt command that opened
// the inlet, reference and vent.
TEST_F(HWRealMissedTry, TheMarkAndTheTriesMoveOnlyWhenTheBoardsValvesChange) {
    struct SCase {
        const char *szName;
        std::vector<std::string> vszFault;
        std::function<void()> fcnAct;
        bool fMoves;
        uint8_t ubTries;                         // the record's after it
        std::vector<std::string> vszValveFrames; // what the board received
    };
    const auto SetExpansionVacuum = [&] { hw.SetValves(cafExpansionVacuum); };
    const SCase acCases[] = {
        {"the same states again",
         {},
         [&] { hw.SetValves(cafInletReferenceVent); },
         false,
         1,
         {cszInletReferenceVent}},
        {"a configuration, whose valve frame repeats them",
         {},
         [&] { hw.SetConfig(false, 20.0f); },
         false,
         1,
         {cszInletReferenceVent}},
        {"the same states again, the first try garbled",
         {"fault crc 1 36"},
         [&] { hw.SetValves(cafInletReferenceVent); },
         false,
         1,
         {cszInletReferenceVent, cszInletReferenceVent}},
        {"an LED command, the first try garbled",
         {"fault crc 1 38"},
         [&] { hw.SetLEDColor(1, 2, 3); },
         false,
         1,
         {}},
        {"a TEC command, the first try garbled",
         {"fault crc 1 40"},
         [&] { hw.SetTempControl(0.5f, 900); },
         false,
         1,
         {}},
        {"a configuration, the first try garbled",
         {"fault crc 1 34"},
         [&] { hw.SetConfig(false, 20.0f); },
         false,
         1,
         {cszInletReferenceVent}},
        {"other states", {}, SetExpansionVacuum, true, 1, {cszExpansionVacuum}},
        {"other states, the first frame lost",
         {"fault ignore 1 36"},
         SetExpansionVacuum,
         true,
         2,
         {cszExpansionVacuum, cszExpansionVacuum}},
        {"other states, the first acknowledgement lost",
         {"fault drop 1 36"},
         SetExpansionVacuum,
         true,
         2,
         {cszExpansionVacuum, cszExpansionVacuum}},
        {"other states, the first acknowledgement garbled",
         {"fault crc 1 36"},
         SetExpansionVacuum,
         true,
         2,
         {cszExpansionVacuum, cszExpansionVacuum}},
        {"a restart in a short silence", {"deaf 2.5", "reset"}, [] {}, true, 0, {cszInletReferenceVent}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.szName);
        const SHWState sBefore = FromInletReferenceVent();
        const double cdFromMs = NTest::BoardClockMs();
        for (const std::string &sz : c.vszFault)
            board.Command(sz);
        c.fcnAct();
        // Once the board has answered everything since, and answered a few polls after that.
        StateOnceServed();
        const uint16_t cuiReplies = hw.GetState().uiStatusReplies;
        ASSERT_TRUE(NTest::WaitForState(
            hw, [&](const SHWState &s) { return static_cast<uint16_t>(s.uiStatusReplies - cuiReplies) >= 3; },
            10000));
        const SHWState s = hw.GetState();
        std::printf("%s: the mark at %u, then %u (%u readings on)\n", c.szName, sBefore.uiValvesTakenAt,
                    s.uiValvesTakenAt, static_cast<uint16_t>(s.uiStatusReplies - sBefore.uiStatusReplies));
        if (c.fMoves) {
            EXPECT_NE(s.uiValvesTakenAt, sBefore.uiValvesTakenAt);
        } else {
            EXPECT_EQ(s.uiValvesTakenAt, sBefore.uiValvesTakenAt);
        }
        EXPECT_EQ(s.ubValveTries, c.ubTries);
        EXPECT_EQ(FramesBetween(NBoardProtocol::ceSetValves, cdFromMs, NTest::BoardClockMs()),
                  c.vszValveFrames);
        EXPECT_EQ(NBoardProtocol::ValveMask(s.afValveOpen), board.Outputs().iValveMask);
        EXPECT_FALSE(s.fIsHardwareError);
    }
}

// Requests that come while the board misses the first try of a poll are held, and go out at its
// reply: a configuration always, an LED colour or TEC setting only when the board does not hold it
// yet, or may have lost it in a restart (its reply shows other valves than it was told, and it is
// set again first). Each case starts from the board holding the inlet, reference and vent open,
// LED colour 1, 2, 3 and 0.5 A at fan speed 900.
TEST_F(HWRealMissedTry, AHeldSettingThatTheBoardHoldsNeedsNoFrame) {
    struct SCase {
        const char *szName;
        std::vector<std::string> vszFault;
        std::function<void()> fcnAsk;
        std::vector<std::string> vszSent; // the commands the board received from the fault on
    };
    const SCase acCases[] = {
        {"the colour and setting it holds",
         {"fault ignore 1 64"},
         [&] {
             hw.SetLEDColor(1, 2, 3);
             hw.SetTempControl(0.5f, 900);
         },
         {}},
        {"another colour and setting",
         {"fault ignore 1 64"},
         [&] {
             hw.SetLEDColor(4, 5, 6);
             hw.SetTempControl(0.75f, 900);
         },
         {cszLED456, cszTEC075}},
        {"those it holds, after a restart",
         {"reset", "fault ignore 1 64"},
         [&] {
             hw.SetLEDColor(1, 2, 3);
             hw.SetTempControl(0.5f, 900);
         },
         {cszInletReferenceVent, cszLED123, cszTEC}},
        {"a configuration",
         {"fault ignore 1 64"},
         [&] { hw.SetConfig(false, 20.0f); },
         {cszInletReferenceVent, cszConfig}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.szName);
        hw.SetLEDColor(1, 2, 3);
        hw.SetTempControl(0.5f, 900);
        SetOnBoard(board, cafInletReferenceVent);
        StateOnceServed();
        for (const std::string &sz : c.vszFault)
            board.Command(sz);
        // Asked for while the poll's first try waits for its answer: the first frame the board
        // receives with the fault set.
        const size_t n = board.Frames("rx").size();
        board.WaitForFrames("rx", n + 1);
        c.fcnAsk();
        StateOnceServed();
        usleep(300 * 1000);
        EXPECT_EQ(CommandsAfter(n, 0), c.vszSent);
        const SHWState s = hw.GetState();
        EXPECT_FALSE(s.fIsHardwareError);
        EXPECT_EQ(s.afValveOpen, cafInletReferenceVent);
        EXPECT_EQ(board.Outputs().iValveMask, 0xB0);
    }
}

// A board that answers one frame in two: every exchange misses its first try (a second's wait).
// With the LED refreshed every 100 ms in a colour the board holds and a new TEC setting every
// second, as while the temperature is controlled at rest, a status reply comes about every two
// seconds: the poll's missed try and the newest TEC setting's. Before, each reply set the board's
// valves again and sent the held LED and TEC commands, a missed try each: one reply in about 4 s.
TEST_F(HWRealMissedTry, OnABoardAnsweringOneFrameInTwoAReplyComesEveryTwoSeconds) {
    SetOnBoard(board, cafInletReferenceVent);
    hw.SetLEDColor(0, 0, 0);
    StateOnceServed();
    board.AnswerOneIn(2);
    const double cdFromMs = NTest::BoardClockMs();
    for (int i = 0; i < 200; ++i) {
        hw.SetLEDColor(0, 0, 0);
        if (i % 10 == 0)
            hw.SetTempControl(0.5f + 0.01f * static_cast<float>(i / 10), 900);
        usleep(100 * 1000);
    }
    const double cdToMs = NTest::BoardClockMs();
    board.AnswerOneIn(1);
    size_t uiReplies = 0;
    for (const NTest::SBoardFrame &f : board.Frames("tx"))
        if (f.dTimeMs > cdFromMs && f.dTimeMs <= cdToMs && static_cast<uint8_t>(f.szBytes[1]) == 0x40)
            ++uiReplies;
    const double cdSeconds = (cdToMs - cdFromMs) / 1000.0;
    const size_t cuiValves = FramesBetween(NBoardProtocol::ceSetValves, cdFromMs, cdToMs).size();
    const size_t cuiLED = FramesBetween(NBoardProtocol::ceSetLED, cdFromMs, cdToMs).size();
    std::printf("%zu status replies in %.1f s (one in %.2f s), %zu valve frames, %zu LED frames\n", uiReplies,
                cdSeconds, cdSeconds / static_cast<double>(uiReplies), cuiValves, cuiLED);
    EXPECT_EQ(cuiValves, 0u);
    EXPECT_EQ(cuiLED, 0u);
    // A second for the poll and one for the TEC setting, with room for a loaded machine.
    EXPECT_GE(static_cast<double>(uiReplies), cdSeconds / 2.5);
    EXPECT_FALSE(hw.HasHWError());
}

// The record of the board's first reading after a valve command that moved its valves tells how
// long before that reading's query the command's last try went out: the board took the valves at
// that try, or after missed tries at one before it, as its frame log shows, however late its
// acknowledgement came. The log times each frame as the board's loop read it, which on a loaded
// machine lags the line by a few ms, one frame more than another: within 20 ms, where the first try
// and the acknowledgement lie 1000 and 300 ms away.
TEST_F(HWRealMissedTry, TheReadingAfterTheValvesTimesTheCommandsLastTry) {
    struct SCase {
        const char *szName;
        const char *szFault;
        size_t uiTakenFrame; // which of the command's frames the board took the valves by
    };
    const SCase acCases[] = {
        {"prompt", "", 0},
        {"the first frame lost", "fault ignore 1 36", 1},
        {"the first acknowledgement lost", "fault drop 1 36", 0},
        {"the acknowledgement 300 ms late", "fault late 1 36 300", 0},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.szName);
        FromInletReferenceVent();
        const double cdFromMs = NTest::BoardClockMs();
        if (*c.szFault != '\0')
            board.Command(c.szFault);
        hw.SetValves(cafExpansionVacuum);
        StateOnceServed();
        const uint16_t cuiReplies = hw.GetState().uiStatusReplies;
        ASSERT_TRUE(NTest::WaitForState(
            hw, [&](const SHWState &s) { return static_cast<uint16_t>(s.uiStatusReplies - cuiReplies) >= 2; },
            10000));
        const SHWState s = hw.GetState();
        // The board's valve frames, and its first status query after the last of them.
        std::vector<double> vdValvesMs;
        double dQueryMs = 0.0;
        for (const NTest::SBoardFrame &f : board.Frames("rx")) {
            if (f.dTimeMs <= cdFromMs)
                continue;
            const uint8_t cub = static_cast<uint8_t>(f.szBytes[1]);
            if (cub == NBoardProtocol::ceSetValves)
                vdValvesMs.push_back(f.dTimeMs);
            else if (cub == NBoardProtocol::ceGetStatus && !vdValvesMs.empty() && dQueryMs < vdValvesMs.back())
                dQueryMs = f.dTimeMs;
        }
        ASSERT_GT(vdValvesMs.size(), c.uiTakenFrame);
        std::printf("%s: the query %.1f ms after the valve frame taken, %u after the last try\n", c.szName,
                    dQueryMs - vdValvesMs[c.uiTakenFrame], s.uiValvesLastTryBeforeMs);
        EXPECT_NEAR(dQueryMs - s.uiValvesLastTryBeforeMs, vdValvesMs.back(), 20.0);
        EXPECT_LE(vdValvesMs[c.uiTakenFrame], vdValvesMs.back());
    }
}
