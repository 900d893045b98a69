/*
 * Checks the state machine of a computation that runs in steps, using a subclass that counts the
 * calls of its three virtual operations. The first IsDone only initialises, each later one takes a
 * step, and the last step also stops the run; Run does all of this in one call. Cancel and Reset
 * are tried in the waiting, running and done states.
 */
#include "num/numlongfunction.h"

#include <gtest/gtest.h>

namespace {

// Counts the calls of each virtual operation; takes iSteps steps per run.
class CCountingFunction : public CNumLongFunction {
public:
    explicit CCountingFunction(int iSteps) : m_iSteps(iSteps) {}
    EState State() const { return m_eState; }
    int m_iSteps;
    int m_iInit = 0, m_iStop = 0, m_iNext = 0;
    int m_iLeft = 0;

protected:
    void InitExec() override {
        ++m_iInit;
        // Only the remaining steps are refilled; the call counters keep adding up over repeated
        // runs.
        m_iLeft = m_iSteps;
    }
    void StopExec() override { ++m_iStop; }
    bool NextStep() override {
        ++m_iNext;
        // True means more steps are to come. With one step the count drops to 0 and the first call
        // already ends the run.
        return --m_iLeft > 0;
    }
};

} // namespace

TEST(NumLongFunction, StepsThroughItsStates) {
    CCountingFunction f(1);
    EXPECT_EQ(f.State(), CNumLongFunction::ceWaiting);
    EXPECT_FALSE(f.IsDone());
    EXPECT_EQ(f.m_iInit, 1);
    EXPECT_EQ(f.m_iNext, 0);
    EXPECT_EQ(f.m_iStop, 0);
    EXPECT_EQ(f.State(), CNumLongFunction::ceRunning);
    EXPECT_TRUE(f.IsDone());
    EXPECT_EQ(f.m_iNext, 1);
    EXPECT_EQ(f.m_iStop, 1);
    EXPECT_EQ(f.State(), CNumLongFunction::ceDone);
    EXPECT_TRUE(f.IsDone());
    // Run on a finished function repeats nothing: the total stays 1 + 1 + 1.
    f.Run();
    EXPECT_EQ(f.m_iInit + f.m_iNext + f.m_iStop, 3);
}

TEST(NumLongFunction, RunTakesEveryStepOnce) {
    CCountingFunction f(5);
    f.Run();
    EXPECT_EQ(f.m_iInit, 1);
    EXPECT_EQ(f.m_iNext, 5);
    EXPECT_EQ(f.m_iStop, 1);
    f.Reset();
    EXPECT_EQ(f.State(), CNumLongFunction::ceWaiting);
    f.Run();
    EXPECT_EQ(f.m_iInit, 2);
    EXPECT_EQ(f.m_iNext, 10);
    EXPECT_EQ(f.m_iStop, 2);
}

TEST(NumLongFunction, CancelStopsOnlyARunningComputation) {
    CCountingFunction f(3);
    f.Cancel();
    EXPECT_EQ(f.m_iStop, 0);
    EXPECT_EQ(f.State(), CNumLongFunction::ceWaiting);

    f.IsDone();
    f.IsDone();
    f.Cancel(); // a long computation given up half-way
    EXPECT_EQ(f.m_iStop, 1);
    EXPECT_EQ(f.State(), CNumLongFunction::ceWaiting);

    f.Run(); // starts over
    EXPECT_EQ(f.m_iInit, 2);
    // One step before the cancellation plus three in the full rerun.
    EXPECT_EQ(f.m_iNext, 4);
    EXPECT_EQ(f.m_iStop, 2);
    f.Cancel();
    EXPECT_EQ(f.m_iStop, 2);
    EXPECT_EQ(f.State(), CNumLongFunction::ceDone);

    // From the done state Reset returns to waiting without another StopExec, so the third stop
    // counted below belongs to the running case.
    f.Reset();
    f.IsDone();
    f.Reset(); // while running, Reset is Cancel
    EXPECT_EQ(f.m_iStop, 3);
    EXPECT_EQ(f.State(), CNumLongFunction::ceWaiting);
    f.Reset();
    EXPECT_EQ(f.m_iStop, 3);
}
