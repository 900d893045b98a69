#pragma once
// The hardware interface process as the program runs it: forked by Start, on a board emulator,
// telling the user through the stand-in web application (real curl), calling the cancel callback
// in its own process, and read by other processes through the shared record.

#include "boardemulator.h"
#include "boardframes.h"
#include "hardware/boardprotocol.h"
#include "hwtestsupport.h"
#include "linux/loguipython.h"
#include "log-query/logquery.h"
#include "reportpipe.h"
#include "temppaths.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

class HWRealProcess : public ::testing::Test {
protected:
    void SetUp() override {
        paths.Change([this](SPlatformPaths &r) { r.szSerialDevice = board.SlavePath(); });
        CLogUIPython::Init(NTest::LogRoot(web), true);
    }
    void TearDown() override { NLogQuery::ResetForTests(); }

    // Forks the interface process; its cancel callback reports the id of the process it runs in.
    void Start() {
        hw.Start([this] { cancels.Send(std::to_string(getpid())); });
        pGuard = std::make_unique<NTest::CChildGuard>(hw.GetProcess().PID());
    }
    bool WaitForFirstPoll() {
        return NTest::WaitForState(hw, [](const SHWState &s) { return s.ulSysTick != 0; });
    }
    // The frames of the board's commands (not its queries) from the n-th frame on, once uiCount of
    // them have come (at most 5 s; those there now for 0).
    std::vector<std::string> CommandsAfter(size_t n, size_t uiCount) const {
        std::vector<std::string> v;
        for (int i = 0; i < 500; ++i) {
            if (i > 0)
                usleep(10 * 1000);
            v.clear();
            const std::vector<NTest::SBoardFrame> vs = board.Frames("rx");
            for (size_t j = n; j < vs.size(); ++j)
                if (vs[j].szBytes[1] != NBoardProtocol::ceGetStatus)
                    v.push_back(NTest::Hex(vs[j].szBytes));
            if (v.size() >= uiCount)
                break;
        }
        return v;
    }
    // The board and the record: every valve closed, no TEC current, the fan off.
    void ExpectLeftSafe() {
        const NTest::SBoardOutputs c = board.Outputs();
        EXPECT_EQ(c.iValveMask, 0);
        EXPECT_EQ(c.dCurrent, 0.0);
        EXPECT_EQ(c.iFan, 0);
        const SHWState s = hw.GetState();
        EXPECT_EQ(s.afValveOpen, TValveStates{});
        EXPECT_EQ(s.flHeaterCurrent, 0.0f);
        EXPECT_EQ(s.uiFanSpeedSet, 0u);
    }
    // The states on the board rBoard and in the record.
    void SetOnBoard(NTest::CBoardEmulator &rBoard, const TValveStates &caf) {
        hw.SetValves(caf);
        ASSERT_TRUE(NTest::WaitFor(
            [&] { return rBoard.Outputs().iValveMask == NBoardProtocol::ValveMask(caf); }, 5000));
        ASSERT_TRUE(NTest::WaitForState(hw, [&](const SHWState &s) { return s.afValveOpen == caf; }));
    }
    // The valves closed, then set to the inlet, reference and vent in one try: the state a case
    // starts from.
    SHWState FromInletReferenceVent() {
        SetOnBoard(board, TValveStates{});
        SetOnBoard(board, cafInletReferenceVent);
        const SHWState s = StateOnceServed();
        EXPECT_EQ(s.ubValveTries, 1);
        return s;
    }
    // The record once every request sent before has been served (a P0 sent last shows in it; a
    // lost board's requests are served between its polls).
    SHWState StateOnceServed() {
        hw.SetLastP0(++m_flMarker);
        EXPECT_TRUE(NTest::WaitForState(
            hw, [this](const SHWState &s) { return s.flLastP0 == m_flMarker; }, 15000));
        return hw.GetState();
    }
    // The callbacks reported until none comes for iQuietMs (at most 100 of them: a callback that
    // never stops must not hold the test up).
    std::vector<std::string> CancelsUntilQuiet(int iQuietMs) {
        std::vector<std::string> v;
        for (std::string sz = cancels.Next(iQuietMs); sz != "<timeout>" && v.size() < 100;
             sz = cancels.Next(iQuietMs))
            v.push_back(sz);
        return v;
    }

    NTest::CBoardEmulator board;
    NTest::CWebAppStandin web;
    NTest::CTempPlatformPaths paths;
    NTest::CReportPipe cancels;
    CHWReal hw;
    std::unique_ptr<NTest::CChildGuard> pGuard; // ends the interface process before hw goes

private:
    float m_flMarker = 0.0f;
};
