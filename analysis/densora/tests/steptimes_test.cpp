// A measuring step's moments: by the board's tick where it is trusted, each with the doubt the
// valve command's tries leave; as the looks at the record bound them where it is not, or once it is
// contradicted during the step, when every moment of the step is taken again so.
#include "operations/steptimes.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using NOperation::CBoardClock;
using NOperation::CStepTimes;

namespace {

SStepMark Expansion(uint16_t uiSince) { return {uiSince, {ceExpansionValve}, {}}; }

// A board whose tick counts ms (uiTickAtZero at the operation's ms 0), each reading made 5 ms before
// the look that sees it; the operation looks every 100 ms, every 10 ms at a step's start.
class CRig {
public:
    // Each valve command takes ubTries tries.
    explicit CRig(bool fTicks, uint8_t ubTries = 1) : m_fTicks(fTicks), m_ubTries(ubTries) {}

    // A look at uiMs seeing a new reading (with or without the step's valves).
    SPressureReading Look(uint32_t uiMs, bool fValves, CStepTimes *pTimes = nullptr) {
        SPressureReading c;
        c.uiReading = ++m_uiCount;
        c.flPressure = 24.0f + static_cast<float>(uiMs) / 1e5f;
        c.ulTick = m_fTicks ? uiMs - 5u + m_uiTickOffset : 0u;
        if (fValves && !m_fValves) {
            m_uiValvesTakenAt = static_cast<uint16_t>(m_uiCount - 1);
            m_fValves = true;
        }
        c.uiValvesTakenAt = m_uiValvesTakenAt;
        c.ubValveTries = m_ubTries;
        c.uiValvesLastTryBeforeMs = m_uiLastTryBeforeMs;
        c.afValveOpen[ceExpansionValve] = m_fValves;
        m_clock.Note(c.uiReading, c.ulTick, uiMs);
        if (pTimes)
            pTimes->Look(c, uiMs);
        return c;
    }
    // The same reading seen again (the board made no new one).
    void LookAgain(uint32_t uiMs, const SPressureReading &c, CStepTimes &rTimes) {
        m_clock.Note(c.uiReading, c.ulTick, uiMs);
        rTimes.Look(c, uiMs);
    }
    // A step that opens the expansion at uiMs, the reading before it seen then.
    SPressureReading StepAt(uint32_t uiMs, std::optional<CStepTimes> &roTimes) {
        const SPressureReading c = Look(uiMs, false);
        roTimes.emplace(m_clock, uiMs, Expansion(c.uiReading));
        roTimes->Look(c, uiMs);
        return c;
    }
    // 30 s of looks: the tick is trusted.
    void Learn() {
        for (uint32_t ui = 100; ui <= 30000; ui += 100)
            Look(ui, false);
    }

    CBoardClock m_clock;
    const bool m_fTicks;
    uint32_t m_uiTickOffset = 1000u;
    uint8_t m_ubTries = 1;
    // How the hardware process timed the query of the first reading after the valves.
    uint16_t m_uiLastTryBeforeMs = UINT16_MAX;

private:
    uint16_t m_uiCount = 0;
    uint16_t m_uiValvesTakenAt = 0;
    bool m_fValves = false;
};

} // namespace

// Trusted tick: second 0 is where the board took the valves at the command's first try, without
// doubt; a command that needed two tries leaves it anywhere from there to the board's first reading
// with them. Each reading is made when its tick says.
TEST(StepTimes, ByTheTickTheTriesAreTheValvesDoubt) {
    for (const uint8_t cubTries : {uint8_t{1}, uint8_t{2}}) {
        SCOPED_TRACE(static_cast<int>(cubTries));
        CRig rig(true, cubTries);
        rig.Learn();
        std::optional<CStepTimes> oTimes;
        const SPressureReading cBefore = rig.StepAt(30100, oTimes);
        CStepTimes &times = *oTimes;
        // The valves sent at 30100, acknowledged by 30180 (after a lost first frame: by 31180).
        const uint32_t cuiSeenMs = cubTries == 1 ? 30190u : 31190u;
        rig.LookAgain(30110, cBefore, times);
        const SPressureReading cFirst = rig.Look(cuiSeenMs, true, &times);
        const CStepTimes::SMoment cStart = times.First(cFirst);
        ASSERT_TRUE(times.ByTick());
        const CStepTimes::SMoment cMade = times.Reading(cFirst);
        // Made 5 ms before it was seen, the least delay the line counts in for every reading.
        EXPECT_EQ(cMade.uiDoubtMs, 0u);
        EXPECT_NEAR(static_cast<double>(cMade.uiAtMs), cuiSeenMs, 1.0);
        if (cubTries == 1) {
            EXPECT_EQ(cStart.uiDoubtMs, 0u);
            EXPECT_LE(cStart.uiAtMs, cMade.uiAtMs);
        } else {
            // From the first try's moment to the first reading with the valves.
            EXPECT_NEAR(static_cast<double>(cStart.uiAtMs + cStart.uiDoubtMs), cMade.uiAtMs, 1.0);
            EXPECT_GE(cStart.uiDoubtMs, 500u);
            EXPECT_LE(cStart.uiAtMs - cStart.uiDoubtMs, 30200u);
        }
        EXPECT_FALSE(times.Rebased());
    }
}

// A board whose reply carries a sample older than the step (its tick says the first reading with
// the valves was made before the valves were asked for): second 0 is not before the step began.
TEST(StepTimes, AnOlderSamplePutsSecondZeroNoEarlierThanTheStep) {
    CRig rig(true);
    rig.Learn();
    rig.m_uiTickOffset -= 60u; // the replies' samples 60 ms old from here on
    const SPressureReading cBefore = rig.Look(30100, false);
    CStepTimes times(rig.m_clock, 30100, Expansion(cBefore.uiReading));
    times.Look(cBefore, 30100);
    rig.LookAgain(30110, cBefore, times);
    const SPressureReading cFirst = rig.Look(30190, true, &times);
    const CStepTimes::SMoment cStart = times.First(cFirst);
    ASSERT_TRUE(times.ByTick());
    EXPECT_EQ(cStart.uiDoubtMs, 0u);
    EXPECT_EQ(cStart.uiAtMs, 30100u);
}

// A tick that stands (never trusted): second 0 lies between the step's start (the command went out
// after it) and the look that first saw the valves; a reading between the last look that had not
// seen the reading before it and the look that first saw it.
TEST(StepTimes, WithoutTheTickTheLooksBoundEveryMoment) {
    CRig rig(false);
    const SPressureReading cBefore = rig.Look(1000, false);
    CStepTimes times(rig.m_clock, 1000, Expansion(cBefore.uiReading));
    times.Look(cBefore, 1000);
    rig.LookAgain(1010, cBefore, times);
    const SPressureReading cFirst = rig.Look(1020, true, &times);
    const CStepTimes::SMoment cStart = times.First(cFirst);
    EXPECT_FALSE(times.ByTick());
    EXPECT_EQ(cStart.uiAtMs - cStart.uiDoubtMs, 1000u);
    EXPECT_EQ(cStart.uiAtMs + cStart.uiDoubtMs, 1020u);
    const CStepTimes::SMoment cMade1 = times.Reading(cFirst);
    // The reading before it was first seen at 1000, by the step's first look.
    EXPECT_EQ(cMade1.uiAtMs + cMade1.uiDoubtMs, 1020u);
    EXPECT_EQ(cMade1.uiAtMs - cMade1.uiDoubtMs, 1000u);
    // Looks 100 ms apart, a new reading at each: made after the look before the one that saw the
    // reading before.
    rig.LookAgain(1120, cFirst, times);
    const SPressureReading cNext = rig.Look(1220, true, &times);
    const CStepTimes::SMoment cMade2 = times.Reading(cNext);
    EXPECT_EQ(cMade2.uiAtMs - cMade2.uiDoubtMs, 1010u);
    EXPECT_EQ(cMade2.uiAtMs + cMade2.uiDoubtMs, 1220u);
    // A reading the looks skipped: the one seen next was made after the look that saw none newer.
    rig.Look(1250, true); // made, never seen by the step
    const SPressureReading cAfterSkip = rig.Look(1320, true, &times);
    const CStepTimes::SMoment cMade3 = times.Reading(cAfterSkip);
    EXPECT_EQ(cMade3.uiAtMs - cMade3.uiDoubtMs, 1220u);
    EXPECT_EQ(cMade3.uiAtMs + cMade3.uiDoubtMs, 1320u);
}

// A tick trusted at the step's first reading that goes back during the step (the board restarted):
// the step's moments are taken again, all of them, as the looks bound them, second 0 too.
TEST(StepTimes, AContradictionDuringTheStepTakesAllItsMomentsAgain) {
    CRig rig(true);
    rig.Learn();
    const SPressureReading cBefore = rig.Look(30100, false);
    CStepTimes times(rig.m_clock, 30100, Expansion(cBefore.uiReading));
    times.Look(cBefore, 30100);
    rig.LookAgain(30110, cBefore, times);
    const SPressureReading cFirst = rig.Look(30190, true, &times);
    times.First(cFirst);
    ASSERT_TRUE(times.ByTick());
    times.Reading(cFirst);
    std::vector<SPressureReading> v = {cFirst};
    for (uint32_t ui = 30290; ui <= 32290; ui += 100) {
        v.push_back(rig.Look(ui, true, &times));
        times.Reading(v.back());
        ASSERT_FALSE(times.Rebased()) << ui;
    }
    rig.m_uiTickOffset = 0u - 30000u; // back to about 0
    const SPressureReading cBack = rig.Look(32390, true, &times);
    times.Reading(cBack);
    EXPECT_TRUE(times.Rebased());
    EXPECT_FALSE(times.ByTick());
    ASSERT_EQ(times.Readings().size(), v.size() + 1);
    EXPECT_EQ(times.Start().uiAtMs - times.Start().uiDoubtMs, 30100u);
    EXPECT_EQ(times.Start().uiAtMs + times.Start().uiDoubtMs, 30190u);
    // Each made after the look before the one that saw the reading before it (the step's first
    // reading was first seen at 30190, the look before at 30110).
    for (size_t i = 1; i < times.Readings().size(); ++i) {
        const CStepTimes::SMoment &c = times.Readings()[i].sMade;
        EXPECT_EQ(c.uiAtMs + c.uiDoubtMs, 30190u + 100u * static_cast<uint32_t>(i)) << i;
        EXPECT_EQ(c.uiAtMs - c.uiDoubtMs, i == 1 ? 30110u : 30090u + 100u * static_cast<uint32_t>(i - 1))
            << i;
    }
    // Readings after it stay in the looks' base.
    times.Reading(rig.Look(32490, true, &times));
    EXPECT_FALSE(times.Rebased());
    EXPECT_EQ(times.Readings().back().sMade.uiDoubtMs, 100u);
}

// Valves the board took before the step's mark (P1, after the fill's settle): the step begins at its
// first reading after the mark, without doubt. Valves it took after the mark but before the step's
// first look (the command went out with the mark): anywhere from the step's start on.
TEST(StepTimes, ValvesTakenBeforeTheFirstLook) {
    for (const bool cfBeforeMark : {true, false}) {
        SCOPED_TRACE(cfBeforeMark);
        CRig rig(true);
        rig.Learn();
        SPressureReading cMarked = rig.Look(30100, cfBeforeMark);
        CStepTimes times(rig.m_clock, 30100, Expansion(cMarked.uiReading));
        const SPressureReading cFirst = rig.Look(30150, true, &times);
        const CStepTimes::SMoment cStart = times.First(cFirst);
        ASSERT_TRUE(times.ByTick());
        if (cfBeforeMark) {
            EXPECT_EQ(cStart.uiDoubtMs, 0u);
            EXPECT_NEAR(static_cast<double>(cStart.uiAtMs), 30150.0, 1.0);
        } else {
            EXPECT_NEAR(static_cast<double>(cStart.uiAtMs - cStart.uiDoubtMs), 30100.0, 1.0);
            EXPECT_NEAR(static_cast<double>(cStart.uiAtMs + cStart.uiDoubtMs), 30150.0, 1.0);
        }
    }
}

// The hardware process timed the query of the board's first reading after the valves from the
// valve command's last try: second 0 is that try's moment (within the ms it was counted in), so
// long before that reading was made, however long the query waited (a loaded machine's hardware
// process) and however the looks saw the valves (here with the reading before, at 30110); after a
// lost frame or acknowledgement, anywhere from the step's start to that try. Here the command went
// out at once, was acknowledged 3 ms later (seen with the reading before), and the query waited
// 100 ms more; or its second try went out 1 s after the first. Before, second 0 was the first
// reading less what the looks saw of the command's round trip (nothing here): 90 ms after the
// valves, without doubt.
TEST(StepTimes, ATimedQuerySetsSecondZeroAtTheValveCommandsLastTry) {
    for (const uint8_t cubTries : {uint8_t{1}, uint8_t{2}}) {
        SCOPED_TRACE(static_cast<int>(cubTries));
        CRig rig(true, cubTries);
        rig.Learn();
        std::optional<CStepTimes> oTimes;
        const SPressureReading cBefore = rig.StepAt(30100, oTimes);
        CStepTimes &times = *oTimes;
        SPressureReading cTaken = cBefore;
        cTaken.afValveOpen[ceExpansionValve] = true;
        rig.LookAgain(30110, cTaken, times);
        rig.m_uiLastTryBeforeMs = 103;
        const SPressureReading cFirst = rig.Look(cubTries == 1 ? 30210 : 31210, true, &times);
        const CStepTimes::SMoment cStart = times.First(cFirst);
        ASSERT_TRUE(times.ByTick());
        const double cdMadeMs = times.Reading(cFirst).uiAtMs;
        EXPECT_NEAR(static_cast<double>(cStart.uiAtMs + cStart.uiDoubtMs), cdMadeMs - 103.0, 1.0);
        if (cubTries == 1)
            EXPECT_LE(cStart.uiDoubtMs, 1u);
        else
            EXPECT_NEAR(static_cast<double>(cStart.uiAtMs - cStart.uiDoubtMs), 30100.0, 1.0);
    }
}
