#include "boardframes.h"
#include "hwrealprocessfixture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// A board that stops answering and answers again, as the interface process meets it: the loss
// after five failed tries of any kind, the commands kept or held while it lasts, and the board set
// to the newest valve states at its first reply, before anything else.

namespace {

const char *const cszLoss = "Cannot communicate with the instrument hardware.";
const char *const cszBack = "Communication with the instrument hardware is restored. (severity 3)";

// Frames with their checksums worked out with the board emulator's CRC in python3.
const char *const cszVent = "01 24 20 D4 D8";

const std::vector<std::string> cvszLoss = {std::string("Post: ") + cszLoss,
                                           std::string("SampleLog: ") + cszLoss};
const std::vector<std::string> cvszBack = {std::string("Post: ") + cszBack,
                                           std::string("SampleLog: ") + cszBack};

std::vector<std::string> Joined(std::vector<std::string> v, const std::vector<std::string> &cvMore) {
    v.insert(v.end(), cvMore.begin(), cvMore.end());
    return v;
}

class HWRealSilence : public HWRealProcess {
protected:
    void SetUp() override {
        HWRealProcess::SetUp();
        Start();
        ASSERT_TRUE(WaitForFirstPoll());
    }
    // The log entries posted since the first n, once uiCount of them have come (or 15 s passed).
    std::vector<std::string> EntriesAfter(size_t n, size_t uiCount) const {
        const std::vector<std::string> v = NTest::WaitForLogEntries(web, n + uiCount, 15000);
        return std::vector<std::string>(v.begin() + static_cast<long>(std::min(n, v.size())), v.end());
    }
    // Once the board is told lost: the user told, the record marked.
    void WaitForLoss(size_t uiEntriesBefore) {
        ASSERT_EQ(EntriesAfter(uiEntriesBefore, 2), cvszLoss);
        ASSERT_TRUE(hw.HasHWError());
    }
    // The valve frames the board received from the n-th frame on.
    std::vector<std::string> ValveFramesAfter(size_t n) const {
        std::vector<std::string> v;
        const std::vector<NTest::SBoardFrame> vs = board.Frames("rx");
        for (size_t j = n; j < vs.size(); ++j)
            if (vs[j].szBytes[1] == NBoardProtocol::ceSetValves)
                v.push_back(NTest::Hex(vs[j].szBytes));
        return v;
    }
};

} // namespace

// A command that the board hears five times without answering is a loss of communication, as five
// failed polls are: told once, one cancel. The command is kept or held, and the board, answering
// the next poll, is set to the valve states it was last told, then takes it; the user is told that
// communication is back.
TEST_F(HWRealSilence, ACommandsFiveFailedTriesAreALossAndItGoesOutAtTheNextReply) {
    SetOnBoard(board, cafInletReferenceVent);
    struct SCase {
        const char *szName;
        const char *szFault;
        std::function<void()> fcnSend;
        std::vector<std::string> vszFramesAfter; // the commands the board received after the five
        std::function<bool(const SHWState &)> fcnInRecord;
    };
    const SCase acCases[] = {
        {"valves",
         "fault ignore 5 36",
         [&] {
             hw.SetValves({ceVentValve}, {ceInletValve, ceReferenceValve});
         },
         {cszVent},
         [](const SHWState &s) {
             return s.afValveOpen == TValveStates{false, false, false, false, true, false};
         }},
        {"LED",
         "fault ignore 5 38",
         [&] { hw.SetLEDColor(1, 2, 3); },
         {cszVent, cszLED123},
         [](const SHWState &s) { return s.ubLEDRed == 1 && s.ubLEDGreen == 2 && s.ubLEDBlue == 3; }},
        {"TEC",
         "fault ignore 5 40",
         [&] { hw.SetTempControl(0.5f, 900); },
         {cszVent, cszTEC},
         [](const SHWState &s) { return s.flHeaterCurrent == 0.5f && s.uiFanSpeedSet == 900; }},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.szName);
        board.Command(c.szFault);
        CancelsUntilQuiet(0);
        const size_t uiEntries = NTest::LogEntries(web).size();
        const size_t n = board.Frames("rx").size();
        c.fcnSend();
        EXPECT_EQ(EntriesAfter(uiEntries, 4), Joined(cvszLoss, cvszBack));
        const std::vector<std::string> cvszCommands = CommandsAfter(n, 5 + c.vszFramesAfter.size());
        ASSERT_EQ(cvszCommands.size(), 5 + c.vszFramesAfter.size());
        EXPECT_EQ(std::vector<std::string>(cvszCommands.begin() + 5, cvszCommands.end()), c.vszFramesAfter);
        EXPECT_EQ(CancelsUntilQuiet(500).size(), 1u);
        EXPECT_TRUE(NTest::WaitForState(hw, [](const SHWState &s) { return !s.fIsHardwareError; }));
        EXPECT_TRUE(NTest::WaitForState(hw, c.fcnInRecord));
    }
    const NTest::SBoardOutputs c = board.Outputs();
    EXPECT_EQ(c.iValveMask, 0x20);
    EXPECT_EQ(c.dCurrent, 0.5);
    EXPECT_EQ(c.iFan, 900);
    EXPECT_NE(board.Command("state").find("\"led\": [1, 2, 3]"), std::string::npos);
}

// A board that stops answering while a valve command is under way is told lost once the command's
// five tries have failed, about five seconds after it fell silent, not once a poll has failed too.
TEST_F(HWRealSilence, TheLossIsToldFiveFailedTriesAfterTheBoardFellSilentUnderACommand) {
    const size_t uiEntries = NTest::LogEntries(web).size();
    const auto t0 = std::chrono::steady_clock::now();
    board.Command("deaf 12");
    hw.SetValves(cafInletReferenceVent);
    ASSERT_TRUE(NTest::WaitForState(
        hw, [](const SHWState &s) { return s.fIsHardwareError; }, 11000));
    const double cdSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(cdSeconds, 4.5);
    EXPECT_LT(cdSeconds, 8.0);
    EXPECT_EQ(EntriesAfter(uiEntries, 2), cvszLoss);
    EXPECT_EQ(hw.GetState().afValveOpen, TValveStates{}) << "a kept command in the record";
    // Once it answers, the command goes out.
    EXPECT_TRUE(NTest::WaitForState(
        hw, [](const SHWState &s) { return !s.fIsHardwareError && s.afValveOpen == cafInletReferenceVent; },
        15000));
    EXPECT_EQ(board.Outputs().iValveMask, 0xB0);
}

// While the board does not answer, nothing is tried on it: valve commands are kept, the newest in
// place of the ones before (an open/close list applies to the kept states), the latest
// configuration, LED and TEC commands held, and none changes the record. At its first reply the
// board is set to the newest kept states, or else to those it was last told, before any other
// command; then the configuration, the LED and the TEC; the record shows what was sent.
TEST_F(HWRealSilence, WhileTheBoardIsSilentOnlyTheNewestValveStatesAreKeptAndGoFirstOnceItAnswers) {
    struct SCase {
        const char *szName;
        std::function<void()> fcnWhileSilent;
        std::vector<std::string> vszSent; // the commands the board received once it answered
        TValveStates afValves;
    };
    const SCase acCases[] = {
        {"no command meanwhile", [] {}, {cszInletReferenceVent}, cafInletReferenceVent},
        {"valves, configuration, LED and TEC meanwhile",
         [&] {
             hw.SetValves(TValveStates{false, true, false, false, false, true}); // sample, vacuum
             hw.SetLEDColor(1, 2, 3);
             hw.SetConfig(false, 20.0f); // with the valve states sent again
             hw.SetValves({ceExpansionValve}, {ceSampleValve});
             hw.SetTempControl(0.5f, 900);
         },
         {cszExpansionVacuum, cszConfig, cszLED123, cszTEC},
         cafExpansionVacuum},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.szName);
        SetOnBoard(board, cafInletReferenceVent);
        const SHWState sBefore = hw.GetState();
        size_t uiEntries = NTest::LogEntries(web).size();
        // A board that carries out what it hears would show any valve frame.
        board.Command("silent on");
        WaitForLoss(uiEntries);
        const size_t n = board.Frames("rx").size();
        c.fcnWhileSilent();
        const SHWState s = StateOnceServed();
        EXPECT_EQ(s.afValveOpen, sBefore.afValveOpen);
        EXPECT_EQ(s.ubLEDRed + s.ubLEDGreen + s.ubLEDBlue,
                  sBefore.ubLEDRed + sBefore.ubLEDGreen + sBefore.ubLEDBlue);
        EXPECT_EQ(s.uiFanSpeedSet, sBefore.uiFanSpeedSet);
        EXPECT_EQ(s.ubConfigCount, sBefore.ubConfigCount);
        EXPECT_EQ(s.fIsInit, sBefore.fIsInit);
        EXPECT_EQ(CommandsAfter(n, 0), std::vector<std::string>()) << "a command to the silent board";

        uiEntries = NTest::LogEntries(web).size();
        const size_t nAnswering = board.Frames("rx").size();
        board.Command("silent off");
        EXPECT_EQ(EntriesAfter(uiEntries, 2), cvszBack);
        EXPECT_EQ(CommandsAfter(nAnswering, c.vszSent.size()), c.vszSent);
        EXPECT_TRUE(NTest::WaitForState(hw, [&](const SHWState &r) { return r.afValveOpen == c.afValves; }));
        EXPECT_EQ(board.Outputs().iValveMask, NBoardProtocol::ValveMask(c.afValves));
        usleep(300 * 1000);
        EXPECT_EQ(CommandsAfter(nAnswering, 0), c.vszSent) << "no other command after";
    }
    EXPECT_TRUE(NTest::WaitForState(hw, [](const SHWState &s) {
        return s.ubLEDRed == 1 && s.ubLEDGreen == 2 && s.ubLEDBlue == 3 && s.flHeaterCurrent == 0.5f &&
               s.uiFanSpeedSet == 900 && s.fIsInit && s.ubConfigCount == 1 && s.flDefaultTemp == 20.0f;
    }));
}

// A board that misses a few tries of a poll and then answers, before it is lost: the valve commands
// that waited behind the poll are kept as while it is lost, and the board gets only the newest
// states, in one valve command before any other; nobody is told anything and nothing is canceled.
TEST_F(HWRealSilence, AfterAShortSilenceOnlyTheNewestOfTheValveCommandsThatWaitedGoesOut) {
    for (const char *cszFault : {"deaf 2.5", "fault ignore 3 any"}) {
        SCOPED_TRACE(cszFault);
        // An LED colour the board does not hold yet: one it holds would need no frame.
        hw.SetLEDColor(0, 0, 0);
        SetOnBoard(board, cafInletReferenceVent);
        CancelsUntilQuiet(0);
        const size_t uiEntries = NTest::LogEntries(web).size();
        board.Command(cszFault);
        // Once a poll is under way on the board that does not answer, the commands wait behind it.
        const size_t n = board.Frames("rx").size();
        board.WaitForFrames("rx", n + 1);
        hw.SetValves(TValveStates{});
        hw.SetValves(TValveStates{false, true, false, false, false, true}); // sample, vacuum
        hw.SetLEDColor(1, 2, 3);
        hw.SetValves({ceExpansionValve}, {ceSampleValve});
        EXPECT_TRUE(NTest::WaitForState(
            hw, [](const SHWState &s) { return s.afValveOpen == cafExpansionVacuum; }, 10000));
        usleep(300 * 1000);
        EXPECT_EQ(CommandsAfter(n, 2), (std::vector<std::string>{cszExpansionVacuum, cszLED123}));
        EXPECT_EQ(board.Outputs().iValveMask, 0x44);
        EXPECT_EQ(NTest::LogEntries(web).size(), uiEntries) << "the user told of a short silence";
        EXPECT_EQ(CancelsUntilQuiet(0).size(), 0u);
        EXPECT_FALSE(hw.HasHWError());
    }
}

// The board answers a poll after a loss, then does not answer the valve command that sets it
// again: still lost, the user is told nothing new and nothing is canceled again, and the states
// stay kept until the board takes them at a later reply; only then is the user told that
// communication is back.
TEST_F(HWRealSilence, ARestoreThatTheBoardDoesNotAnswerKeepsItsStatesForTheNextReply) {
    SetOnBoard(board, cafInletReferenceVent);
    const size_t uiEntries = NTest::LogEntries(web).size();
    board.Command("silent on");
    WaitForLoss(uiEntries);
    hw.SetValves(cafExpansionVacuum);
    StateOnceServed();
    board.Command("fault ignore 5 36");
    CancelsUntilQuiet(0);
    const size_t n = board.Frames("rx").size();
    board.Command("silent off");
    EXPECT_EQ(EntriesAfter(uiEntries, 4), Joined(cvszLoss, cvszBack));
    EXPECT_EQ(CommandsAfter(n, 6), std::vector<std::string>(6, cszExpansionVacuum));
    EXPECT_EQ(CancelsUntilQuiet(500).size(), 0u)
        << "the restore's failure is the same loss: no second cancel";
    EXPECT_TRUE(NTest::WaitForState(
        hw, [](const SHWState &s) { return !s.fIsHardwareError && s.afValveOpen == cafExpansionVacuum; }));
    EXPECT_EQ(board.Outputs().iValveMask, 0x44);
    usleep(300 * 1000);
    EXPECT_EQ(NTest::LogEntries(web).size(), uiEntries + 4);
}

// The record notes the count of the board's readings that stood when it took a valve command, an
// ordinary one or the restore at its first reply after a loss: the status replies it gave before
// its acknowledgement. The reading with that count was made before it had the states.
TEST_F(HWRealSilence, TheRecordNotesTheReadingThatStoodWhenTheBoardTookItsValves) {
    struct SCase {
        const char *szName;
        std::function<void()> fcnValves;
        TValveStates afValves;
    };
    const SCase acCases[] = {
        {"a command", [&] { hw.SetValves(cafInletReferenceVent); }, cafInletReferenceVent},
        {"the restore after a loss",
         [&] {
             board.Command("silent on");
             WaitForLoss(NTest::LogEntries(web).size());
             hw.SetValves(cafExpansionVacuum);
             StateOnceServed();
             board.Command("silent off");
         },
         cafExpansionVacuum},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.szName);
        const size_t n = board.Frames("tx").size();
        c.fcnValves();
        ASSERT_TRUE(NTest::WaitForState(
            hw, [&](const SHWState &s) { return !s.fIsHardwareError && s.afValveOpen == c.afValves; },
            10000));
        // The board's status replies before its first valve acknowledgement from the n-th answer on.
        // On a loaded machine an answer can leave the board after the reader gave up on it: the
        // process never took that reading, so it may count one less for each answer that late.
        const std::vector<NTest::SBoardFrame> vs = board.Frames("tx");
        const std::vector<NTest::SBoardFrame> vsAsked = board.Frames("rx");
        const auto AskedAt = [&](double dAnsweredMs) {
            double d = 0.0;
            for (const NTest::SBoardFrame &f : vsAsked)
                if (f.dTimeMs <= dAnsweredMs)
                    d = f.dTimeMs;
            return d;
        };
        uint16_t uiReplies = 0, uiLate = 0;
        size_t j = 0;
        for (; j < vs.size() && !(j >= n && vs[j].szBytes[1] == NBoardProtocol::ceSetValves); ++j)
            if (vs[j].szBytes[1] == NBoardProtocol::ceGetStatus) {
                ++uiReplies;
                if (vs[j].dTimeMs - AskedAt(vs[j].dTimeMs) > 500.0)
                    ++uiLate;
            }
        ASSERT_LT(j, vs.size()) << "no valve acknowledgement";
        const uint16_t cuiTakenAt = hw.GetState().uiValvesTakenAt;
        EXPECT_LE(cuiTakenAt, uiReplies);
        EXPECT_GE(cuiTakenAt + uiLate, uiReplies) << uiLate << " late answers";
    }
}

// A board that is flaky rather than gone. Each fault starts from the board holding the inlet,
// reference and vent open; the program's last valve command (if any) goes to the board in it:
// - one frame in six answered: lost after the first five misses, and the poll it then answers
//   neither ends the loss nor clears the error, since the restore's tries miss again;
// - every valve acknowledgement garbled: lost at the command, then at most one restore (five
//   frames) a second while the polls are answered;
// - a 2.5 s silence in which the board restarts (every valve closed): not a loss, but the board is
//   set to the states it was told at its first answer, although no command waited.
// Once the board answers everything again it holds the states, and a loss and its return are each
// told once, one cancel for the loss.
TEST_F(HWRealSilence, AFlakyBoardShowsItsLossUntilItHasTakenItsValvesAndIsNotFlooded) {
    struct SCase {
        const char *szName;
        std::vector<std::string> vszFault;
        const char *szCommand;   // the valve frame the board gets in the fault, or none
        int iWatchMs;            // the board lost this long, its record read every 100 ms
        size_t uiMaxValveFrames; // while watched
        const char *szEnd;       // the board answers everything again
        bool fLost;
    };
    const SCase acCases[] = {
        {"one frame in six", {"sparse 6"}, nullptr, 8000, 12, "sparse 1", true},
        {"garbled valve acknowledgements",
         {"fault crc 100000 36"},
         cszExpansionVacuum,
         10000,
         60,
         "clear",
         true},
        {"a restart in a short silence", {"deaf 2.5", "reset"}, nullptr, 0, 0, nullptr, false},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.szName);
        SetOnBoard(board, cafInletReferenceVent);
        CancelsUntilQuiet(0);
        const size_t uiEntries = NTest::LogEntries(web).size();
        for (const std::string &sz : c.vszFault)
            board.Command(sz);
        const size_t n = board.Frames("rx").size();
        if (c.szCommand != nullptr)
            hw.SetValves(cafExpansionVacuum);
        const char *const cszTold = c.szCommand != nullptr ? c.szCommand : cszInletReferenceVent;
        if (c.fLost) {
            WaitForLoss(uiEntries);
            const size_t nWatched = board.Frames("rx").size();
            int iShownAnswering = 0;
            for (int iMs = 0; iMs < c.iWatchMs; iMs += 100, usleep(100 * 1000))
                iShownAnswering += hw.HasHWError() ? 0 : 1;
            EXPECT_EQ(iShownAnswering, 0) << "times the lost board was shown answering";
            const std::vector<std::string> cvszValves = ValveFramesAfter(nWatched);
            std::printf("Valve frames while watched: %zu\n", cvszValves.size());
            EXPECT_LE(cvszValves.size(), c.uiMaxValveFrames);
            EXPECT_EQ(cvszValves, std::vector<std::string>(cvszValves.size(), cszTold));
            EXPECT_EQ(NTest::LogEntries(web).size(), uiEntries + 2) << "the loss told again, or its end";
            board.Command(c.szEnd);
        }
        const TValveStates caf = c.szCommand != nullptr ? cafExpansionVacuum : cafInletReferenceVent;
        EXPECT_TRUE(NTest::WaitForState(
            hw, [&](const SHWState &s) { return !s.fIsHardwareError && s.afValveOpen == caf; }, 15000));
        EXPECT_TRUE(NTest::WaitFor(
            [&] { return board.Outputs().iValveMask == NBoardProtocol::ValveMask(caf); }, 5000));
        usleep(300 * 1000);
        EXPECT_EQ(EntriesAfter(uiEntries, c.fLost ? 4 : 0),
                  c.fLost ? Joined(cvszLoss, cvszBack) : std::vector<std::string>());
        EXPECT_EQ(CancelsUntilQuiet(300).size(), c.fLost ? 1u : 0u);
        if (!c.fLost) {
            EXPECT_EQ(ValveFramesAfter(n), std::vector<std::string>{cszTold});
        }
    }
}

// What the board received around a try it missed or a held command it keeps failing. Each fault
// starts from a board that answers, holding the valves given:
// - the first try of the restore after a loss missed (the board restarted in the silence), and every
//   valve closed while it is under way, as the operation that the loss canceled ends: the next try
//   carries the close;
// - the first try of a valve command missed, and every valve closed while it is under way: the same,
//   without a loss;
// - every configuration, LED or TEC acknowledgement garbled at rest: lost at the command, then at
//   most one restore (valves and the held command) a second while the polls are answered, the
//   error shown all along, nothing told again and nothing canceled again until the board takes it.
// No valve frame received after the close opens a valve, and a loss and its return are each told
// once, with one cancel.
TEST_F(HWRealSilence, EveryTryCarriesTheNewestValveStatesAndAHeldCommandThatFailsFloodsNothing) {
    const TValveStates cafInletSample = {true, true, false, false, false, false};
    // The board's clock when every valve was closed, once a valve try is under way from the n-th
    // frame on.
    const auto CloseInFirstValveTry = [&](size_t n) {
        EXPECT_TRUE(NTest::WaitFor([&] { return !ValveFramesAfter(n).empty(); }, 15000));
        const double cdMs = NTest::BoardClockMs();
        hw.SetValves(TValveStates{});
        return cdMs;
    };
    const auto ValvesClosed = [](const SHWState &s) { return s.afValveOpen == TValveStates{}; };
    struct SCase {
        const char *szName;
        TValveStates afBefore;
        const char *szFault;
        bool fSilence; // the board silent until it is lost, restarting meanwhile
        // The program's commands in the fault, from the n-th frame on; the board's clock from which
        // on no valve frame may open a valve.
        std::function<double(size_t n)> fcnAsk;
        int iWatchMs; // the board lost this long, its record read every 100 ms
        bool fLost;
        std::function<bool(const SHWState &)> fcnTaken; // once the board answers everything again
    };
    const SCase acCases[] = {
        {"the restore's first try missed", cafInletSample, "fault ignore 1 36", true,
         [&](size_t n) {
             board.Command("silent off");
             return CloseInFirstValveTry(n);
         },
         0, true, ValvesClosed},
        {"a valve command's first try missed", TValveStates{}, "fault ignore 1 36", false,
         [&](size_t n) {
             hw.SetValves(cafInletSample);
             return CloseInFirstValveTry(n);
         },
         0, false, ValvesClosed},
        {"garbled configuration acknowledgements", TValveStates{}, "fault crc 100000 34", false,
         [&](size_t) {
             hw.SetConfig(false, 20.0f);
             return NTest::BoardClockMs();
         },
         3000, true, [](const SHWState &s) { return s.fIsInit && s.flDefaultTemp == 20.0f; }},
        {"garbled LED acknowledgements", TValveStates{}, "fault crc 100000 38", false,
         [&](size_t) {
             hw.SetLEDColor(1, 2, 3);
             return NTest::BoardClockMs();
         },
         3000, true,
         [](const SHWState &s) { return s.ubLEDRed == 1 && s.ubLEDGreen == 2 && s.ubLEDBlue == 3; }},
        {"garbled TEC acknowledgements", TValveStates{}, "fault crc 100000 40", false,
         [&](size_t) {
             hw.SetTempControl(0.5f, 900);
             return NTest::BoardClockMs();
         },
         3000, true, [](const SHWState &s) { return s.flHeaterCurrent == 0.5f && s.uiFanSpeedSet == 900; }},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.szName);
        SetOnBoard(board, c.afBefore);
        StateOnceServed(); // the valve command has ended
        CancelsUntilQuiet(0);
        const size_t uiEntries = NTest::LogEntries(web).size();
        if (c.fSilence) {
            board.Command("silent on");
            // Not waiting for the message: a second failed poll would cancel again.
            ASSERT_TRUE(NTest::WaitForState(
                hw, [](const SHWState &s) { return s.fIsHardwareError; }, 15000));
            board.Command("reset");
        }
        board.Command(c.szFault);
        const double cdJudgedFromMs = c.fcnAsk(board.Frames("rx").size());
        if (c.iWatchMs > 0) {
            WaitForLoss(uiEntries);
            const double cdWatchedFromMs = NTest::BoardClockMs();
            int iShownAnswering = 0;
            for (int iMs = 0; iMs < c.iWatchMs; iMs += 100, usleep(100 * 1000))
                iShownAnswering += hw.HasHWError() ? 0 : 1;
            const double cdWatchedMs = NTest::BoardClockMs() - cdWatchedFromMs;
            size_t uiCommands = 0;
            for (const NTest::SBoardFrame &f : board.Frames("rx"))
                if (f.dTimeMs > cdWatchedFromMs && f.szBytes[1] != NBoardProtocol::ceGetStatus)
                    ++uiCommands;
            std::printf("Command frames a second while lost: %.1f\n", uiCommands * 1000.0 / cdWatchedMs);
            // A restore a second: a valve frame and five tries of the held command.
            EXPECT_LE(uiCommands, 6 * (static_cast<size_t>(cdWatchedMs / 1000.0) + 1));
            EXPECT_EQ(iShownAnswering, 0) << "times the lost board was shown answering";
            EXPECT_EQ(NTest::LogEntries(web).size(), uiEntries + 2) << "the loss told again, or its end";
        }
        board.Command("clear");
        StateOnceServed();
        EXPECT_TRUE(NTest::WaitForState(
            hw, [&](const SHWState &s) { return !s.fIsHardwareError && c.fcnTaken(s); }, 15000));
        usleep(300 * 1000);
        size_t uiOpening = 0;
        for (const NTest::SBoardFrame &f : board.Frames("rx"))
            if (f.dTimeMs > cdJudgedFromMs && f.szBytes[1] == NBoardProtocol::ceSetValves &&
                f.szBytes[2] != 0)
                ++uiOpening;
        std::printf("Valve frames opening a valve after the close: %zu\n", uiOpening);
        EXPECT_EQ(uiOpening, 0u);
        EXPECT_EQ(board.Outputs().iValveMask, 0);
        const std::vector<std::string> cvszTold = EntriesAfter(uiEntries, c.fLost ? 4 : 0);
        std::printf("Losses told: %zd, returns told: %zd\n",
                    std::count(cvszTold.begin(), cvszTold.end(), cvszLoss[0]),
                    std::count(cvszTold.begin(), cvszTold.end(), cvszBack[0]));
        EXPECT_EQ(cvszTold, c.fLost ? Joined(cvszLoss, cvszBack) : std::vector<std::string>());
        const size_t uiCancels = CancelsUntilQuiet(300).size();
        std::printf("Cancels: %zu\n", uiCancels);
        EXPECT_EQ(uiCancels, c.fLost ? 1u : 0u);
    }
}

// A valve command whose tries end in the loss leaves the record's valves, mark and tries: the board
// may or may not have taken it. Its restore tells its own tries when it moves the board's valves;
// a board that took the states at a try whose acknowledgement was lost shows them at its first
// reply, which marks the change with none of our tries (its moment is unknown), and the restore
// that sends them again claims no change of its own. Each case starts from a prompt command that
// opened the inlet, reference and vent.
TEST_F(HWRealSilence, ARestoreTellsItsOwnTriesOnlyWhenItMovesTheBoardsValves) {
    struct SCase {
        const char *szName;
        const char *szFault;
        size_t uiValveFrames; // all of them the expansion and vacuum
        uint8_t ubTries;
    };
    const SCase acCases[] = {
        {"the five frames lost", "fault ignore 5 36", 6, 1},
        {"the five frames lost and the restore's first", "fault ignore 6 36", 7, 2},
        // Taken at the first try and at each after it, none of them answered.
        {"the acknowledgements lost", "fault drop 1 36", 6, 0},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.szName);
        const SHWState sBefore = FromInletReferenceVent();
        const size_t uiEntries = NTest::LogEntries(web).size();
        const size_t n = board.Frames("rx").size();
        board.Command(c.szFault);
        hw.SetValves(cafExpansionVacuum);
        // Silent once the first try is in: the tries left and the polls get no answer, so the
        // record can be read as the loss leaves it.
        ASSERT_EQ(CommandsAfter(n, 1).size(), 1u);
        board.Command("silent on");
        WaitForLoss(uiEntries);
        const SHWState sLost = StateOnceServed();
        EXPECT_EQ(sLost.afValveOpen, cafInletReferenceVent);
        EXPECT_EQ(sLost.uiValvesTakenAt, sBefore.uiValvesTakenAt);
        EXPECT_EQ(sLost.ubValveTries, 1);
        board.Command("silent off");
        EXPECT_EQ(EntriesAfter(uiEntries, 4), Joined(cvszLoss, cvszBack));
        ASSERT_TRUE(NTest::WaitForState(
            hw, [](const SHWState &s) { return !s.fIsHardwareError && s.afValveOpen == cafExpansionVacuum; },
            10000));
        const uint16_t cuiReplies = hw.GetState().uiStatusReplies;
        ASSERT_TRUE(NTest::WaitForState(
            hw, [&](const SHWState &s) { return static_cast<uint16_t>(s.uiStatusReplies - cuiReplies) >= 2; },
            10000));
        const SHWState s = hw.GetState();
        EXPECT_EQ(s.ubValveTries, c.ubTries);
        EXPECT_NE(s.uiValvesTakenAt, sBefore.uiValvesTakenAt);
        EXPECT_LT(static_cast<uint16_t>(s.uiValvesTakenAt - sBefore.uiStatusReplies),
                  static_cast<uint16_t>(s.uiStatusReplies - sBefore.uiStatusReplies));
        EXPECT_EQ(ValveFramesAfter(n), std::vector<std::string>(c.uiValveFrames, cszExpansionVacuum));
        EXPECT_EQ(board.Outputs().iValveMask, 0x44);
    }
}
