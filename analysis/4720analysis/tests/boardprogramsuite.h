#pragma once
// A suite whose tests share one program on the board emulator, one after another: started and
// initialised before the first test (the stand-in given TSuite::WebArgs()), ended after the last.
// Each test finds the instrument at rest and leaves it so, also when it failed: the transducer
// working, no operation (the one it started, Started(), ended and its end received), no step of
// the hardware process, every valve closed. The tests skip unless the program can run on the board
// (CRunningProgram::CanRunOnBoard); a program that does not come up fails each of them (the test
// main fails the tests of a suite whose set-up failed). TBase is ::testing::Test or a
// ::testing::TestWithParam.

#include "programrigs.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>

// Leaves the program at rest as above; uiOperID is the operation the test started (0 for none).
void LeaveAtRest(CBoardProgram &rRig, uint32_t uiOperID);

template <class TSuite, class TBase = ::testing::Test> class TBoardProgramSuite : public TBase {
public:
    static void SetUpTestSuite() {
        if (!CRunningProgram::CanRunOnBoard())
            return;
        ms_pRig = std::make_unique<CBoardProgram>(TSuite::WebArgs());
        // The valves are the tests' once the program has measured the atmospheric pressure.
        ms_fReady = ms_pRig->IsUp() && WaitForInitialisedMessage(ms_pRig->Web(), 60000);
        EXPECT_TRUE(ms_fReady) << ms_pRig->Program().Output();
    }
    static void TearDownTestSuite() { ms_pRig.reset(); }

protected:
    void SetUp() override {
        if (!CRunningProgram::CanRunOnBoard())
            GTEST_SKIP() << "the program runs on the board emulator only as root";
        ASSERT_TRUE(ms_fReady);
    }
    void TearDown() override {
        if (ms_fReady)
            LeaveAtRest(*ms_pRig, m_uiOperID);
    }

    static CBoardProgram &Rig() { return *ms_pRig; }
    // The operation the test starts, so that it ends before the next test.
    uint32_t Started(uint32_t uiOperID) { return m_uiOperID = uiOperID; }

private:
    static inline std::unique_ptr<CBoardProgram> ms_pRig;
    static inline bool ms_fReady = false;
    uint32_t m_uiOperID = 0;
};
