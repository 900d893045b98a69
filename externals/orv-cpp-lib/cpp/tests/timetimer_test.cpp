/*
 * Tests time intervals, the elapsed-time timer and the one-shot timers, largely under a scoped
 * test clock that stands in for the real one. Under that clock time moves only when a test sets or
 * advances it or lets it pass waits, so expected values are exact. One-shot timers fire only from
 * the static CheckTimers; their tests therefore start timers, move the clock, call it and compare
 * the names the handlers recorded. Two moduli meet here: the clock wraps at 0xFFFFFFFF, interval
 * arithmetic at 2^32.
 */
#include "base/timeoneshot.h"
#include "base/timetimer.h"
#include "bytes.h"

#include <chrono>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Yields true only if `new T(uint64_t{0})` compiles. A deleted or inaccessible operator new makes
// the specialisation fail to substitute, which leaves this false default. The argument must stay
// one the constructor accepts, or the trait would be false for an unrelated reason.
template <typename T, typename = void> struct CanNew : std::false_type {};
template <typename T> struct CanNew<T, std::void_t<decltype(new T(uint64_t{0}))>> : std::true_type {};

// The test clock can only live in a scope: no heap, no copy, no move.
static_assert(!CanNew<CTimeTestClock>::value);
static_assert(!std::is_copy_constructible_v<CTimeTestClock>);
static_assert(!std::is_move_constructible_v<CTimeTestClock>);
static_assert(!std::is_copy_constructible_v<CTimeOneShot>);

// The real clock's expected reading, from 0 to 0xFFFFFFFE. The modulo must be taken in 64 bits
// before narrowing: a count of 4294967296 gives 1 here, while casting first would give 0.
uint32_t SteadyMsModulo() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<uint32_t>(static_cast<uint64_t>(ms.count()) % 0xFFFFFFFFu);
}

} // namespace

TEST(TimeInterval, FactoriesAndReadings) {
    EXPECT_EQ(CTimeInterval::Sec(3).MilliSeconds(), 3000u);
    EXPECT_EQ(CTimeInterval::Min(2u).MilliSeconds(), 120000u);
    EXPECT_EQ(CTimeInterval::Hour(1.5).MilliSeconds(), 5400000u);
    // The half goes up to 3, so fractional milliseconds are rounded, not cut off.
    EXPECT_EQ(CTimeInterval::MilliSec(2.5).MilliSeconds(), 3u);
    EXPECT_EQ(CTimeInterval::Sec(-1).MilliSeconds(), 4294966296u); // wraps modulo 2^32
    // 2 h 1 min 5.432 s. Each integer reading is the whole span in that unit with the rest cut
    // off, not a field of a clock display: 121 minutes rather than 1, and 72654 tenths with 32 ms
    // dropped.
    const CTimeInterval c(7265432);
    EXPECT_EQ(c.Hours(), 2u);
    EXPECT_EQ(c.Minutes(), 121u);
    EXPECT_EQ(c.Seconds(), 7265u);
    EXPECT_EQ(c.DeciSeconds(), 72654u);
    EXPECT_EQ(c.CentiSeconds(), 726543u);
    EXPECT_DOUBLE_EQ(c.FullPrecSeconds(), 7265.432);
    EXPECT_DOUBLE_EQ(c.FullPrecHours(), 7265432 / 3600000.0);
}

TEST(TimeInterval, ArithmeticWrapsAndBinaryForm) {
    EXPECT_EQ((CTimeInterval(5) - CTimeInterval(10)).MilliSeconds(), 4294967291u);
    EXPECT_EQ((CTimeInterval(0xFFFFFFFFu) + CTimeInterval(2)).MilliSeconds(), 1u);
    CTimeInterval c(1000);
    // A signed factor works modulo 2^32 as well: -1000 becomes 4294967296 - 1000.
    c *= int16_t{-1};
    EXPECT_EQ(c.MilliSeconds(), 4294966296u);
    c = 1000;
    c *= 2.5;
    c /= 4.0;
    EXPECT_EQ(c.MilliSeconds(), 625u);
    EXPECT_LT(CTimeInterval(1), CTimeInterval(2));

    std::ostringstream os;
    // Four bytes, lowest first, whatever the value.
    CTimeInterval(0x01020304).Write(os);
    EXPECT_EQ(os.str(), Bytes({4, 3, 2, 1}));
    std::istringstream is(os.str());
    CTimeInterval cRead;
    cRead.Read(is);
    EXPECT_EQ(cRead.MilliSeconds(), 0x01020304u);
}

TEST(TimeTestClock, ReplacesTheClockOnlyWhileItLives) {
    {
        // The highest reading the clock can give; one millisecond later it reads 0.
        CTimeTestClock clock(4294967294u);
        EXPECT_EQ(CTimeTimer::Unsafe_Now().MilliSeconds(), 4294967294u);
        clock.Set(4294967295u); // the clock is taken modulo 0xFFFFFFFF, not 2^32
        EXPECT_EQ(CTimeTimer::Unsafe_Now().MilliSeconds(), 0u);
        clock.Set(4294967296u);
        EXPECT_EQ(CTimeTimer::Unsafe_Now().MilliSeconds(), 1u);
        {
            // Test clocks nest: the inner one takes over, and its end brings back the outer one
            // with its time unchanged, still reading 1.
            CTimeTestClock inner(7);
            EXPECT_EQ(CTimeTimer::Unsafe_Now().MilliSeconds(), 7u);
        }
        EXPECT_EQ(CTimeTimer::Unsafe_Now().MilliSeconds(), 1u);
    }
    // Read before the timer's clock, so the unsigned difference cannot start out negative. The
    // second of slack covers a slow machine.
    const uint32_t uiBefore = SteadyMsModulo();
    const uint32_t uiNow = CTimeTimer::Unsafe_Now().MilliSeconds();
    EXPECT_LE(uiNow - uiBefore, 1000u) << "the real steady clock is back";
}

TEST(TimeTestClock, PassesWaitsOnlyWhenAsked) {
    // RealWaitTime tells how much of a wait must really be slept, and PassIdleWait moves the test
    // clock by a wait it passes. Both must agree: unasked, 500 stays 500 and the clock stands at
    // 100; when asked, 0 is left to sleep and the clock goes to 600.
    CTimeTestClock clock(100);
    EXPECT_EQ(CTimeTimer::RealWaitTime(500).MilliSeconds(), 500u);
    CTimeTimer::PassIdleWait(500);
    EXPECT_EQ(clock.Now(), 100u);
    clock.SetPassWaits(true);
    EXPECT_EQ(CTimeTimer::RealWaitTime(500).MilliSeconds(), 0u);
    CTimeTimer::PassIdleWait(500);
    EXPECT_EQ(clock.Now(), 600u);
}

// A bound passes the waits up to it (the boundary included) and leaves longer ones real.
TEST(TimeTestClock, PassesOnlyTheWaitsUpToItsBound) {
    CTimeTestClock clock(100);
    clock.SetPassWaitsUpTo(CTimeInterval::Sec(1u));
    EXPECT_EQ(CTimeTimer::RealWaitTime(1000u).MilliSeconds(), 0u);
    CTimeTimer::PassIdleWait(1000u);
    EXPECT_EQ(clock.Now(), 1100u);
    // A wait over the bound stays real in full: 1001 comes back whole, not the 1 ms of excess.
    EXPECT_EQ(CTimeTimer::RealWaitTime(1001u).MilliSeconds(), 1001u);
    CTimeTimer::PassIdleWait(CTimeInterval::Hour(1u));
    EXPECT_EQ(clock.Now(), 1100u);
}

TEST(TimeTimer, SleepSleepsOnTheRealClockOrPassesUnderATestClock) {
    const auto start = std::chrono::steady_clock::now();
    // No test clock exists yet, so this really sleeps. Only the lower limit is checked, as a sleep
    // may overrun.
    CTimeTimer::Sleep(CTimeInterval::MilliSec(30u));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));

    CTimeTestClock clock(100);
    clock.SetPassWaits(true);
    const auto startPassed = std::chrono::steady_clock::now();
    CTimeTimer::Sleep(CTimeInterval::Sec(3600u));
    EXPECT_EQ(clock.Now(), 3600100u);
    // The wide limit only has to tell a passed hour from a slept one.
    EXPECT_LT(std::chrono::steady_clock::now() - startPassed, std::chrono::seconds(10));
}

TEST(TimeTimer, SuspendedSpanDoesNotCount) {
    CTimeTestClock clock(1000);
    CTimeTimer timer;
    clock.Advance(500);
    EXPECT_EQ(timer.Elapsed().MilliSeconds(), 500u);
    timer.Suspend();
    clock.Advance(1000);
    // If this call replaced the suspension time of 1500 with 2500, the next Elapsed would read
    // 1500 instead of 500.
    timer.Suspend(); // keeps the first suspension time
    clock.Advance(1000);
    EXPECT_TRUE(timer.IsSuspended());
    EXPECT_EQ(timer.Elapsed().MilliSeconds(), 500u);
    timer.Resume();
    clock.Advance(250);
    // 500 ms before the suspension and 250 after it; the 2000 ms between are left out.
    EXPECT_EQ(timer.Elapsed().MilliSeconds(), 750u);
    timer.Resume(); // not suspended: nothing
    EXPECT_EQ(timer.Reset().Elapsed().MilliSeconds(), 0u);
}

TEST(TimeTimer, RemainingCountsDownToTheMarkAndStaysAtZero) {
    CTimeTestClock clock(1000);
    CTimeTimer timer;
    EXPECT_EQ(timer.Remaining(CTimeInterval(100)).MilliSeconds(), 100u);
    clock.Advance(30);
    EXPECT_EQ(timer.Remaining(CTimeInterval(100)).MilliSeconds(), 70u);
    timer.Suspend();
    clock.Advance(500); // a suspended span does not count
    EXPECT_EQ(timer.Remaining(CTimeInterval(100)).MilliSeconds(), 70u);
    timer.Resume();
    clock.Advance(70);
    EXPECT_EQ(timer.Remaining(CTimeInterval(100)).MilliSeconds(), 0u);
    // 5100 ms have now counted against a mark of 100. Plain unsigned subtraction would give
    // 4294962296, so the result has to be held at 0.
    clock.Advance(5000);
    EXPECT_EQ(timer.Remaining(CTimeInterval(100)).MilliSeconds(), 0u) << "never wraps past the mark";
    EXPECT_EQ(timer.Remaining(CTimeInterval()).MilliSeconds(), 0u);
}

TEST(TimeTimer, ElapsedAcrossTheClockWrap) {
    // The clock wraps at 0xFFFFFFFF while differences wrap at 2^32: a span across the wrap
    // reads one millisecond long.
    CTimeTestClock clock(0xFFFFFFFFu - 500);
    CTimeTimer timer;
    // The reading goes from 4294966795 to 500, and 500 - 4294966795 modulo 2^32 is 1001.
    clock.Advance(1000);
    EXPECT_EQ(timer.Elapsed().MilliSeconds(), 1001u);
    // Reads 10 after two full wraps. The next span, 10 to 30, crosses no wrap and is exact.
    clock.Set(2 * uint64_t{0xFFFFFFFFu} + 10);
    timer.Reset();
    clock.Advance(20);
    EXPECT_EQ(timer.Elapsed().MilliSeconds(), 20u);
}

namespace {

// Googletest creates the fixture with new, which the clock allows as a member; only a new of the
// clock itself is ruled out. Timers are locals of the test bodies, so they end before the clock
// and the list their handlers write to.
struct OneShot : ::testing::Test {
    CTimeTestClock clock{100000};
    std::vector<std::string> vszFired;
    // The name is captured by value because the handler outlives this call.
    std::function<void()> Record(const std::string &sz) {
        return [this, sz] { vszFired.push_back(sz); };
    }
};

} // namespace

TEST_F(OneShot, FiresInExpiryOrderEachOnce) {
    CTimeOneShot a, b, c;
    a.SetHandler(Record("a"));
    b.SetHandler(Record("b"));
    c.SetHandler(Record("c"));
    a.Start(300);
    b.Start(100);
    c.Start(200);
    CTimeOneShot::CheckTimers();
    EXPECT_TRUE(vszFired.empty());
    // One millisecond short of c's expiry, so only b is due. The next step lands exactly on 200
    // and fires c: the expiry moment itself counts as due.
    clock.Advance(199);
    CTimeOneShot::CheckTimers();
    EXPECT_EQ(vszFired, (std::vector<std::string>{"b"}));
    clock.Advance(1);
    CTimeOneShot::CheckTimers();
    EXPECT_EQ(vszFired, (std::vector<std::string>{"b", "c"}));
    EXPECT_TRUE(a.IsRunning());
    EXPECT_FALSE(c.IsRunning());
    // a is now 900 ms overdue, yet it fires once, and the second call finds nothing left.
    clock.Advance(1000);
    CTimeOneShot::CheckTimers();
    CTimeOneShot::CheckTimers();
    EXPECT_EQ(vszFired, (std::vector<std::string>{"b", "c", "a"}));
}

TEST_F(OneShot, EqualExpiryFiresInReverseStartOrder) {
    CTimeOneShot a, b, c;
    a.SetHandler(Record("a"));
    b.SetHandler(Record("b"));
    c.SetHandler(Record("c"));
    a.Start(50);
    b.Start(50);
    clock.Advance(10);
    // All three expire at 100050. A timer goes in ahead of those with the same expiry, so the last
    // one started fires first.
    c.Start(40);
    clock.Advance(40);
    CTimeOneShot::CheckTimers();
    EXPECT_EQ(vszFired, (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(OneShot, OrderHoldsAcrossTheClockWrap) {
    clock.Set(0xFFFFFFFFu - 100); // reads 4294967195
    CTimeOneShot early, late;
    early.SetHandler(Record("early")); // expires at 4294967295, before the wrap
    late.SetHandler(Record("late"));   // expires at 4294967395 mod 2^32 = 99, after it
    // Started first, so that start order cannot explain the result. Compared as plain numbers, its
    // expiry 99 would sort before 4294967295; order and dueness must come from wrapped
    // differences. At reading 1, early is 2 ms past and late has 98 ms to go.
    late.Start(200);
    early.Start(100);
    clock.Advance(101); // reads 1
    CTimeOneShot::CheckTimers();
    EXPECT_EQ(vszFired, (std::vector<std::string>{"early"}));
    clock.Advance(100);
    CTimeOneShot::CheckTimers();
    EXPECT_EQ(vszFired, (std::vector<std::string>{"early", "late"}));
}

TEST_F(OneShot, StopAndDestructionUnlink) {
    CTimeOneShot a, b;
    a.SetHandler(Record("a"));
    b.SetHandler(Record("b"));
    a.Start(10);
    b.Start(20);
    a.Stop(); // the head: b becomes the head
    {
        CTimeOneShot c;
        c.SetHandler(Record("c"));
        // Due before b and destroyed while running: the destructor has to unlink it, or
        // CheckTimers would reach a dead object.
        c.Start(5);
    }
    CTimeOneShot d; // no handler: firing it does nothing
    // Due before b too, so b firing shows that a timer without a handler does not hold up those
    // behind it.
    d.Start(15);
    clock.Advance(30);
    CTimeOneShot::CheckTimers();
    EXPECT_EQ(vszFired, (std::vector<std::string>{"b"}));
    EXPECT_FALSE(d.IsRunning());
}

TEST_F(OneShot, SuspendKeepsTheTimeLeft) {
    CTimeOneShot a;
    a.SetHandler(Record("a"));
    a.Start(1000);
    clock.Advance(700);
    a.Suspend();
    EXPECT_FALSE(a.IsRunning());
    clock.Advance(5000);
    CTimeOneShot::CheckTimers();
    EXPECT_TRUE(vszFired.empty());
    // 300 of the 1000 ms were left at the suspension, and they count from here, not from the
    // original start.
    a.Resume();
    clock.Advance(299);
    CTimeOneShot::CheckTimers();
    EXPECT_TRUE(vszFired.empty());
    clock.Advance(1);
    CTimeOneShot::CheckTimers();
    EXPECT_EQ(vszFired, (std::vector<std::string>{"a"}));
    a.Resume(); // idle: nothing
    EXPECT_FALSE(a.IsRunning());
}

TEST_F(OneShot, HandlerMayStartTimersThatFireInTheSameCall) {
    CTimeOneShot a, b, c;
    b.SetHandler(Record("b"));
    c.SetHandler(Record("c"));
    // The handler captures the timers by reference; they all outlive the CheckTimers call that
    // runs it.
    a.SetHandler([&] {
        vszFired.push_back("a");
        b.Start(0);    // due now: fires in this call
        c.Start(1);    // due later
        a.Start(1000); // restarting itself
    });
    a.Start(10);
    clock.Advance(10);
    CTimeOneShot::CheckTimers();
    EXPECT_EQ(vszFired, (std::vector<std::string>{"a", "b"}));
    // A restart made inside the timer's own handler must survive the rest of the call, so
    // CheckTimers may not clear the timer after its handler returns.
    EXPECT_TRUE(a.IsRunning());
    EXPECT_TRUE(c.IsRunning());
}
