/*
 * Checks an axis view from the choice of its number spacing, through the mapping between values
 * and device positions, to the exact calls it makes on a display. A test takes an axis from the
 * fixture's graph, wraps it in a view, brings that view into a known state through SetupSpacing,
 * SetPlotRange or direct writes to its members, and compares members or recorded call strings.
 * Spacing comes before positions, because the mapping reads the shown range that the spacing
 * leaves behind. The recording display gathers calls until it is cleared, so a test clears it
 * between setup and the call whose output it compares. Locale, string table and report style
 * belong to the process and are put back after use.
 */
#include "base/quantityformatter.h"
#include "recordingdisplay.h"
#include "report/rsdefaults.h"
#include "report/rsgraphdata.h"
#include "view/rsgraphaxisview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using A = CRSGraphAxisData;
using VLines = std::vector<std::string>;
using VValues = std::vector<double>;

// NaN compares unequal even to itself, so it appears in the tables only as an input; the expected
// columns hold finite numbers.
constexpr double cdNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double cdInf = std::numeric_limits<double>::infinity();

// Axes made through the graph; the recording surface measures every byte 6 wide and a line 12
// high, so "A" (the tick length) is 6.
struct GraphAxisView : ::testing::Test {
    void SetUp() override { CStr::InitStringTable(g_baselib_id_lookup); }
    // The locale and the string table are set through static calls and outlive the fixture object.
    // NumberTextsInBothLocales, for one, ends with de_DE active, so without this the tests that
    // run later would see German separators.
    void TearDown() override {
        CQuantityFormatter::OverrideLocale("C");
        CStr::InitStringTable({});
    }

    // An axis from dMin to dMax: fixed ends, or the ends of its data with fAuto.
    A *Axis(A::EType eType, double dMin, double dMax, bool fLinear = true, bool fAuto = false,
            const char *cszTitle = "") {
        // The counter is raised before use, so the first axis of a test gets ID 1 and no two axes
        // of the same test share one. The caller gets a plain pointer and does not delete it.
        A *pAxis = m_Graph.AddAxis(eType, ++m_iNextID, CStr(cszTitle));
        // One flag serves both ends, so the lower and the upper limit are either automatic
        // together or fixed together.
        pAxis->Setup(fLinear, fAuto, fAuto, dMin, dMax);
        // The data range gets the same two numbers as the limits, so a table needs only one pair
        // whether the axis takes its ends from the limits or from the data.
        pAxis->SetDataRange(dMin, dMax);
        return pAxis;
    }
    // Every value ScaleIter visits.
    static VValues Visited(const CRSGraphAxisView &rView, double dMin, double dMax, double dInc) {
        VValues v;
        // The values are stored in the order of the visits, so comparing the vector also checks
        // the order and any repeated value.
        rView.ScaleIter(dMin, dMax, dInc, [&v](double d) { v.push_back(d); });
        return v;
    }
    // Starts at m_dScaleFirst and not at the shown minimum, since the two can differ: for
    // automatic 0.3..9.7 the range begins at 0.2 but the first number is 1. It needs a
    // SetupSpacing call before it.
    static VValues ScaleValues(const CRSGraphAxisView &rView) {
        return Visited(rView, rView.m_dScaleFirst, rView.m_dShowMax, rView.m_dScaleStep);
    }

    // Has to outlive the views of a test. A view reads its axis at the time of a call, as
    // GridLinesLeaveOutThePlotFrame shows by switching the grid off after the view is made.
    CReportGraphData m_Graph;
    CRecordingDisplay m_Disp;
    int m_iNextID = 0;
};

// The report style record of the process, restored when the test ends.
class CStyleGuard {
public:
    // Copies the whole record by value, so fields that a test changes on the way come back without
    // being listed here.
    CStyleGuard() : m_sSaved(NRSDefaults::SReportStyleData::Get()) {}
    // Get returns a reference to the live record, so this assignment writes into it. As a
    // destructor it also runs when a test function returns early.
    ~CStyleGuard() { NRSDefaults::SReportStyleData::Get() = m_sSaved; }

private:
    NRSDefaults::SReportStyleData m_sSaved;
};

// A plot 200 wide and 200 high: x 50..250, y 300 (bottom) .. 100 (top).
void Plot(CRSGraphAxisView &rView) { rView.SetPlotRange(50, 300, 250, 100, true); }

} // namespace

// The search begins with a coarse step and refines it through the 1-2-5 series as long as the
// count of numbers stays within the limit. With limit 5 on 0..100, step 50 gives 3 numbers and 20
// would give 6, so 50 stays. In the linear cases the tick step is a fifth of a step that begins
// with 1 or 5 and a quarter of one that begins with 2: 10 goes with 2, 50 with 10, and 2 with 0.5.
TEST_F(GraphAxisView, SpacingChoosesOneTwoFiveSteps) {
    struct SCase {
        const char *cszName;
        bool fLinear, fAuto;
        double dMin, dMax;
        // The highest count of numbers the search may accept; two cases below show where it does
        // not bind.
        int iLimit;
        double dStep, dTick, dShowMin, dShowMax;
        VValues vdNumbers;
    } const acCases[] = {
        // 100 (2 numbers), 50, 20, 10 (11 numbers); 5 would give 21.
        {"linear 0..100",
         true,
         false,
         0,
         100,
         15,
         10,
         2,
         0,
         100,
         {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        {"linear 0..100, limit 5", true, false, 0, 100, 5, 50, 10, 0, 100, {0, 50, 100}},
        // 1000 (tick 10), 100 (tick 5), 10 (tick 2), 5 (tick 1); 2 would give 16.
        {"log 1..1000", false, false, 1, 1000, 15, 5, 1, 1, 1000, {1, 5, 10, 50, 100, 500, 1000}},
        {"log 1..1000, limit 4", false, false, 1, 1000, 4, 10, 2, 1, 1000, {1, 10, 100, 1000}},
        // Automatic ends move out to multiples of the tick: 5 (tick 1), 2 (0.5), 1 (0.2); 0.5
        // would give 19 numbers. The numbers start at the first multiple of the step.
        {"automatic 0.3..9.7", true, true, 0.3, 9.7, 15, 1, 0.2, 0.2, 9.8, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        // 1000, 100, 10 (tick 2: ends 2 and 800), 5 (tick 1), 2 (tick 0.5); 1 would give 23.
        {"automatic log 3..700",
         false,
         true,
         3,
         700,
         15,
         2,
         0.5,
         3,
         700,
         {4, 6, 8, 10, 20, 40, 60, 80, 100, 200, 400, 600}},
        {"automatic log 3..700, limit 4", false, true, 3, 700, 4, 10, 2, 2, 800, {10, 100}},
        // The end bound -2 x 1.00000001 lies below -2, which is left out.
        {"negative -7..-2",
         true,
         false,
         -7,
         -2,
         15,
         0.5,
         0.1,
         -7,
         -2,
         {-7, -6.5, -6, -5.5, -5, -4.5, -4, -3.5, -3, -2.5}},
        // Step 5 shows one number (-5), so 2 is taken whatever the limit; 1 would give 5.
        {"a single number refines unchecked", true, false, -7, -2, 1, 2, 0.5, -7, -2, {-6, -4}},
        // A limit of 0 keeps the start spacing.
        {"no room", true, false, 0, 100, 0, 100, 20, 0, 100, {0, 100}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        // Each case gets a new axis and view, because a view keeps its step and range from one
        // call to the next.
        CRSGraphAxisView v(Axis(A::ceBottom, c.dMin, c.dMax, c.fLinear, c.fAuto));
        v.SetupSpacing(c.iLimit);
        EXPECT_DOUBLE_EQ(v.m_dScaleStep, c.dStep);
        EXPECT_DOUBLE_EQ(v.m_dTickStep, c.dTick);
        EXPECT_DOUBLE_EQ(v.m_dShowMin, c.dShowMin);
        EXPECT_DOUBLE_EQ(v.m_dShowMax, c.dShowMax);
        const VValues vdGot = ScaleValues(v);
        // The loop below indexes both vectors with the same i, so a difference in length has to
        // leave the test here; with EXPECT it would go on and read past the end of the shorter
        // one.
        ASSERT_EQ(vdGot.size(), c.vdNumbers.size());
        // The tolerance is relative to the expected number. For an expected 0 it is 0 as well, so
        // a scale that contains zero has to hit it exactly.
        for (size_t i = 0; i < vdGot.size(); ++i)
            EXPECT_NEAR(vdGot[i], c.vdNumbers[i], 1e-9 * std::fabs(c.vdNumbers[i])) << i;
    }
}

// Equal ends are moved apart by 5e-7 of their value on each side: 5..5 becomes 5 - 2.5e-6 .. 5 +
// 2.5e-6. A maximum below the minimum is treated as equal to it, which gives 4 +- 2e-6 for 4..2.
// Zero has no size to scale by and becomes 0..1. Limits that are not finite fall back to 0..1, or
// to the surroundings of 1 on a logarithmic axis. The range -1e308..1e308 joins them because its
// width of 2e308 overflows a double, while 1e308..1.5e308 is only 5e307 wide and stays.
TEST_F(GraphAxisView, ShownRangeWidensEmptyAndRefusesDegenerateData) {
    struct SCase {
        const char *cszName;
        bool fLinear, fAuto;
        double dMin, dMax;
        double dShowMin, dShowMax;
    } const acCases[] = {
        {"0..0", true, false, 0, 0, 0, 1},
        {"5..5", true, false, 5, 5, 5 - 2.5e-6, 5 + 2.5e-6},
        {"max below min", true, false, 4, 2, 4 - 2e-6, 4 + 2e-6},
        {"log raises to 1e-30", false, false, -3, 0, 1e-30 - 5e-37, 1e-30 + 5e-37},
        {"NaN data", true, true, cdNaN, 3, 0, 1},
        {"NaN data, log", false, true, cdNaN, 3, 1 - 5e-7, 1 + 5e-7},
        {"infinite fixed limit", true, false, 0, cdInf, 0, 1},
        {"infinite fixed limit, log", false, false, 1, cdInf, 1 - 5e-7, 1 + 5e-7},
        {"-inf..inf", true, false, -cdInf, cdInf, 0, 1},
        {"-1e308..1e308", true, true, -1e308, 1e308, 0, 1},
        {"1e308..1.5e308 stays", true, false, 1e308, 1.5e308, 1e308, 1.5e308},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        CRSGraphAxisView v(Axis(A::ceLeft, c.dMin, c.dMax, c.fLinear, c.fAuto));
        // Asked before SetupSpacing runs, so the range must come from the axis alone and not from
        // a spacing left in the view.
        const std::pair<double, double> cGot = v.GetShowMinMax();
        // EXPECT_DOUBLE_EQ allows four units in the last place, which shrink with the value. The
        // widening by 5e-37 around 1e-30 is therefore really checked, where a constant tolerance
        // would hide it.
        EXPECT_DOUBLE_EQ(cGot.first, c.dShowMin);
        EXPECT_DOUBLE_EQ(cGot.second, c.dShowMax);
        // The spacing ends with a finite step inside the range.
        v.SetupSpacing(15);
        EXPECT_TRUE(std::isfinite(v.m_dScaleStep) && v.m_dScaleStep > 0) << v.m_dScaleStep;
        // The bound is one above the 15 passed to SetupSpacing. What matters here is that a
        // widened or replaced range still ends in a short scale.
        EXPECT_LE(ScaleValues(v).size(), 16u);
    }
    // No data at all shows 0..1 in steps of 0.1.
    CRSGraphAxisView v(Axis(A::ceBottom, cdNaN, cdNaN, true, true));
    // On 0..1 the step 0.1 gives 11 numbers and 0.05 would give 21, which is above the limit of
    // 15.
    v.SetupSpacing(15);
    EXPECT_DOUBLE_EQ(v.m_dScaleStep, 0.1);
    EXPECT_DOUBLE_EQ(v.m_dShowMax, 1);
}

// The ends decide about exponent form: in this table decimal exponents of 9 and -6 switch it on,
// while 8 and -5 do not. A zero end has no exponent and borrows that of the step, so 0..3e-5 by
// 5e-6 counts as -6 and switches, whereas 1e-5..3e-5 with the same step does not. The mantissa is
// dropped only for the logarithmic scales by decades, whose numbers are plain powers of ten.
TEST_F(GraphAxisView, ExponentFormFollowsTheEndsAndTheStep) {
    struct SCase {
        const char *cszName;
        bool fLinear;
        double dStep, dTick, dMin, dMax;
        bool fExp, fMant;
    } const acCases[] = {
        {"0..2e9", true, 5e8, 1e8, 0, 2e9, true, true},
        {"0..5e8 by 1e8", true, 1e8, 2e7, 0, 5e8, false, true},
        {"0..3e-5 by 5e-6: the 0 takes the step's exponent", true, 5e-6, 1e-6, 0, 3e-5, true, true},
        {"1e-5..3e-5 by 5e-6", true, 5e-6, 1e-6, 1e-5, 3e-5, false, true},
        {"-2e9..0", true, 5e8, 1e8, -2e9, 0, true, true},
        {"log by 5", false, 5, 1, 1, 1000, false, true},
        {"log by decades", false, 10, 2, 1, 1000, false, false},
        {"log 1e-8..1", false, 10, 2, 1e-8, 1, true, false},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        CRSGraphAxisView v(Axis(A::ceBottom, c.dMin, c.dMax, c.fLinear));
        // The overload with four arguments applies a given step and range without any search, so
        // the flags can be checked for exactly the combination in the table.
        v.SetupSpacing(c.dStep, c.dTick, c.dMin, c.dMax);
        EXPECT_EQ(v.m_fShowExp, c.fExp);
        EXPECT_EQ(v.m_fShowMant, c.fMant);
    }
    // The whole search on 0..2e9 ends in exponent form too.
    CRSGraphAxisView v(Axis(A::ceBottom, 0, 2e9));
    // Step 2e8 gives 11 numbers on 0..2e9; 1e8 would give 21 and exceed the limit.
    v.SetupSpacing(15);
    EXPECT_TRUE(v.m_fShowExp);
    EXPECT_DOUBLE_EQ(v.m_dScaleStep, 2e8);
    // A step that is not positive keeps the range and reports 30000 numbers.
    EXPECT_EQ(v.SetupSpacing(0, 1, 3, 4), 30000);
    EXPECT_EQ(v.m_dShowMin, 3);
    EXPECT_EQ(v.m_dShowMax, 4);
    // Still the step found by the search above: the refused call takes over the range 3..4 but
    // leaves the step alone, so this check depends on using the same view.
    EXPECT_DOUBLE_EQ(v.m_dScaleStep, 2e8);
}

TEST_F(GraphAxisView, NumberTextsInBothLocales) {
    struct SCase {
        const char *cszName;
        double dValue, dStep;
        bool fLinear, fExp, fMant;
        // The first text in either locale, then the exponent, which is the same in both and is
        // empty outside exponent form.
        const char *cszEnUs, *cszDeDe, *cszExp;
    } const acCases[] = {
        {"exponent form", 12345, 1000, true, true, true, "1.2 x 10", "1,2 x 10", "4"},
        {"exponent without mantissa", 12345, 1000, true, true, false, "10", "10", "4"},
        {"negative in exponent form", -3e9, 1e9, true, true, true, "-3 x 10", "-3 x 10", "9"},
        {"small in exponent form", 5e-6, 1e-6, true, true, true, "5 x 10", "5 x 10", "-6"},
        {"zero in exponent form", 0, 5e-6, true, true, true, "0 x 10", "0 x 10", "-6"},
        {"grouped, two decimals", -1234.5, 0.01, true, false, true, "-1,234.50", "-1.234,50", ""},
        {"half a decimal added, then cut", 1.996, 0.01, true, false, true, "2.00", "2,00", ""},
        // 2.675 is 2.67499.. in binary.
        {"binary value below the half", 2.675, 0.01, true, false, true, "2.67", "2,67", ""},
        {"decimals of step 0.2", 0.4, 0.2, true, false, true, "0.4", "0,4", ""},
        {"integer step", 1234567, 1, true, false, true, "1,234,567", "1.234.567", ""},
        {"beyond 32 bits", 5e9, 1, true, false, true, "5,000,000,000", "5.000.000.000", ""},
        {"log: the step of the decade", 500, 5, false, false, true, "500", "500", ""},
        {"log: below 1", 0.05, 5, false, false, true, "0.05", "0,05", ""},
        {"zero step", 3, 0, true, false, true, "????", "????", ""},
        {"NaN step", 3, cdNaN, true, false, true, "????", "????", ""},
        {"infinite step", 3, cdInf, true, true, true, "????", "????", ""},
        {"NaN value", cdNaN, 1, true, false, true, "????", "????", ""},
        {"zero on a log axis", 0, 5, false, false, true, "????", "????", ""},
    };
    for (const char *cszLocale : {"en_US", "de_DE"}) {
        // The formatter has to be switched before any number is drawn, since separators are chosen
        // while the text is built.
        CQuantityFormatter::OverrideLocale((std::string(cszLocale) + ".utf8").c_str());
        const bool fGerman = std::string(cszLocale) == "de_DE";
        for (const SCase &c : acCases) {
            SCOPED_TRACE(std::string(cszLocale) + ": " + c.cszName);
            // The range 1..10 suits both kinds of axis; one that began at 0 would not do for the
            // logarithmic cases.
            CRSGraphAxisView v(Axis(A::ceBottom, 1, 10, c.fLinear));
            // Step and flags are written directly, because SetupSpacing would not bring about
            // every row: it refuses a step of zero, for example, and keeps the earlier one.
            v.m_dScaleStep = c.dStep;
            v.m_fShowExp = c.fExp;
            v.m_fShowMant = c.fMant;
            // The tick positions stay at their initial values, as this test looks only at the
            // texts and drops their coordinates.
            CRSGraphAxisView::STickData t;
            m_Disp.Clear();
            v.DrawNumberCallback(c.dValue, m_Disp, t);
            VLines vTexts;
            // Only the part from the first quotation mark on is kept. The marks stay in, so an
            // exponent drawn as an empty text is still an entry of its own and differs from one
            // that was not drawn at all.
            for (const std::string &csz : m_Disp.Calls())
                if (csz.rfind("TextOut ", 0) == 0)
                    vTexts.push_back(csz.substr(csz.find('"')));
            EXPECT_EQ(vTexts, VLines({"\"" + std::string(fGerman ? c.cszDeDe : c.cszEnUs) + "\"",
                                      "\"" + std::string(c.cszExp) + "\""}));
        }
    }
}

// The exponent "4" is 6 wide, so it stands 6 / 2 = 3 above the number and the pair becomes 15 high
// instead of 12. The pair is centred as a unit: 75 - 54 / 2 = 48 is the left edge of the number,
// and the exponent follows at 48 + 48 = 96.
TEST_F(GraphAxisView, ExponentIsRaisedByHalfItsWidth) {
    CQuantityFormatter::OverrideLocale("en_US.utf8");
    CRSGraphAxisView v(Axis(A::ceBottom, 0, 1e5));
    Plot(v);
    // No SetupSpacing runs in this test, so the upper end of the shown range is set by hand. The
    // value 12345 then lies 24.69 columns past 50, which comes out as 75.
    v.m_dShowMax = 1e5;
    v.m_dScaleStep = 1000;
    v.m_fShowExp = v.m_fShowMant = true;
    CRSGraphAxisView::STickData t;
    // This is the outer end of the tick, where the text hangs from; yTick is the end that touches
    // the axis line. The expected stroke therefore runs from 306 to 300.
    t.y = 306;
    t.yTick = 300;
    v.DrawNumberCallback(12345, m_Disp, t);
    // At x 75: "1.2 x 10" is 48 x 12 at (0, 3), "4" 6 x 12 at (48, 0): together 54 x 15, centred.
    EXPECT_EQ(m_Disp.Calls(),
              VLines({"CalcTextExtent \"1.2 x 10\"", "CalcTextExtent \"4\"", "TextOut 48 309 \"1.2 x 10\"",
                      "TextOut 96 306 \"4\"", "MoveTo 75 306", "LineTo 75 300", "Stroke"}));
}

// A linear scale starts at the first multiple of the step inside the range, so 0.05 by 0.1 begins
// at 0.1. If the step is unusable it visits the minimum once and stops. A logarithmic scale visits
// the start of each decade and the multiples of the step within it: step 2 gives 1, 2, 4, 6, 8,
// 10, 20. A step of 100 takes every second decade, and an unusable step falls back to all decades.
// An empty or NaN range visits nothing.
TEST_F(GraphAxisView, ScaleIterAlwaysEnds) {
    struct SCase {
        const char *cszName;
        bool fLinear;
        double dMin, dMax, dInc;
        VValues vdExpected;
    } const acCases[] = {
        {"0..1 by 0.1",
         true,
         0,
         1,
         0.1,
         {0, 0.1, 0.2, 0.30000000000000004, 0.4, 0.5, 0.6000000000000001, 0.7000000000000001, 0.8, 0.9, 1}},
        {"first rounded up", true, 0.05, 0.35, 0.1, {0.1, 0.2, 0.30000000000000004}},
        {"zero step", true, 0.25, 1, 0, {0.25}},
        {"negative step", true, 0.25, 1, -0.1, {0.25}},
        {"NaN step", true, 0.25, 1, cdNaN, {0.25}},
        {"infinite step", true, 0.25, 1, cdInf, {0.25}},
        {"empty range", true, 2, 1, 0.1, {}},
        {"NaN range", true, cdNaN, 1, 0.1, {}},
        {"log by 2", false, 1, 100, 2, {1, 2, 4, 6, 8, 10, 20, 40, 60, 80, 100}},
        {"log by 5", false, 1, 1000, 5, {1, 5, 10, 50, 100, 500, 1000}},
        {"log by 1", false, 1, 30, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30}},
        {"log by 100", false, 1, 1e6, 100, {1, 100, 1e4, 1e6}},
        {"log from 0.05 by 5", false, 0.05, 5, 5, {0.05, 0.1, 0.5, 1, 5}},
        {"log zero step: decades", false, 1, 1000, 0, {1, 10, 100, 1000}},
        {"log negative step: decades", false, 1, 1000, -2, {1, 10, 100, 1000}},
        {"log NaN step: decades", false, 1, 1000, cdNaN, {1, 10, 100, 1000}},
        {"log infinite step: decades", false, 1, 1000, cdInf, {1, 10, 100, 1000}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        CRSGraphAxisView v(Axis(A::ceBottom, 1, 10, c.fLinear));
        const VValues vdGot = Visited(v, c.dMin, c.dMax, c.dInc);
        ASSERT_EQ(vdGot.size(), c.vdExpected.size());
        // Expected values such as 0.30000000000000004 are written as binary arithmetic delivers
        // them, and the relative tolerance of 1e-12 covers the logarithmic values.
        for (size_t i = 0; i < vdGot.size(); ++i)
            EXPECT_NEAR(vdGot[i], c.vdExpected[i], 1e-12 * std::fabs(c.vdExpected[i])) << i;
    }
    // Linear values are first + k x step, not sums.
    CRSGraphAxisView vLinear(Axis(A::ceBottom, 0, 1));
    // The comparison below is exact on purpose. Adding 0.1 ten times gives 0.9999999999999999,
    // while 10 x 0.1 gives 1, so an iteration that kept a running sum would fail here.
    const VValues vd = Visited(vLinear, 0, 1, 0.1);
    for (size_t k = 0; k < vd.size(); ++k)
        EXPECT_EQ(vd[k], 0 + static_cast<double>(k) * 0.1) << k;

    // Steps below the resolution of the values stop at the bound.
    struct STiny {
        const char *cszName;
        bool fLinear;
        // Steps that are valid by themselves but far too small for the range. Near 1e16
        // neighbouring doubles are 2 apart, so a step of 1 cannot even be represented at every
        // value.
        double dMin, dMax, dInc;
    } const acTiny[] = {
        {"linear 1e-300", true, 0, 1, 1e-300},
        {"linear step lost in 1e16", true, 1e16, 1e16 + 10, 1},
        {"log 1e-300", false, 1, 10, 1e-300},
    };
    for (const STiny &c : acTiny) {
        SCOPED_TRACE(c.cszName);
        CRSGraphAxisView v(Axis(A::ceBottom, 1, 10, c.fLinear));
        // Demands exactly the maximum count and not merely at most that many, so a loop that gave
        // up early for some other reason fails as well. The conversion matches the unsigned type
        // of size().
        EXPECT_EQ(Visited(v, c.dMin, c.dMax, c.dInc).size(), size_t(CRSGraphAxisView::ciMaxScaleValues));
    }
}

// A position is the low edge plus the value's share of the span, with an offset a little above one
// half added before the fraction is cut. For 5.2495 that is 50 + 10.499 + 0.50112 = 61.0001, hence
// 61, while 5.2494 stays just below 61 and gives 60. Vertical axes subtract from the bottom: 25
// lies at 300 - 50 = 250. Values that are not finite land on the base, and huge ones are held at 1
// << 29.
TEST_F(GraphAxisView, DevicePositions) {
    CRSGraphAxisView vBottom(Axis(A::ceBottom, 0, 100));
    vBottom.SetupSpacing(15);
    Plot(vBottom);
    CRSGraphAxisView vLeft(Axis(A::ceLeft, 0, 100));
    vLeft.SetupSpacing(15);
    Plot(vLeft);
    A *pInverted = Axis(A::ceBottom, 0, 100);
    pInverted->SetScaleInverted(true);
    CRSGraphAxisView vInverted(pInverted);
    vInverted.SetupSpacing(15);
    Plot(vInverted);
    CRSGraphAxisView vLog(Axis(A::ceBottom, 1, 1000, false));
    vLog.SetupSpacing(15);
    // The plot is 300 wide here, so each of the three decades takes exactly 100 columns.
    vLog.SetPlotRange(50, 300, 350, 100, true);

    struct SCase {
        const char *cszName;
        // The table refers to the views declared above, so they have to stay alive and unchanged
        // while the cases run.
        const CRSGraphAxisView &rView;
        // On a logarithmic axis DevicePos expects the logarithm and not the value: 2 stands for
        // 100 and lies at 50 + 300 x 2 / 3 = 250.
        double dValue;
        int iExpected;
    } const acCases[] = {
        {"shown minimum at the low x", vBottom, 0, 50},
        {"shown maximum at the high x", vBottom, 100, 250},
        {"inverted: minimum at the high x", vInverted, 0, 250},
        {"inverted: maximum at the low x", vInverted, 100, 50},
        {"10.4988 columns past 50", vBottom, 5.2494, 60},
        // 0.499 of a column rounds up with the offset 0.50112341232 (0.5 would keep 60).
        {"10.499 columns past 50", vBottom, 5.2495, 61},
        {"bottom of a vertical axis", vLeft, 0, 300},
        {"top of a vertical axis", vLeft, 100, 100},
        {"vertical, 25", vLeft, 25, 250},
        {"log: log10 of 100", vLog, 2, 250},
        {"beyond the coordinates", vBottom, 1e300, 1 << 29},
        {"NaN at the base", vBottom, cdNaN, 50},
        {"infinite at the base", vBottom, cdInf, 50},
        {"vertical NaN at its base", vLeft, cdNaN, 300},
    };
    for (const SCase &c : acCases)
        EXPECT_EQ(c.rView.DevicePos(c.dValue), c.iExpected) << c.cszName;

    // Back to values.
    EXPECT_DOUBLE_EQ(vBottom.LogicalPos(61), 5.5);
    // For the vertical axis the distance counts from the bottom: (300 - 250) / 200 of the range
    // 0..100 is 25.
    EXPECT_DOUBLE_EQ(vLeft.LogicalPos(250), 25);
    EXPECT_DOUBLE_EQ(vInverted.LogicalPos(60), 95);
    // LogicalPos returns the plain value and so is not the mirror image of DevicePos on a
    // logarithmic axis: column 150 is one decade in and gives 10, not 1.
    EXPECT_DOUBLE_EQ(vLog.LogicalPos(150), 10);

    bool fValid = false;
    // DeviceFromUser takes the plain value and forms the logarithm itself, so 100 leads to the
    // same column that DevicePos gives for 2.
    EXPECT_EQ(vLog.DeviceFromUser(100, fValid), 250);
    EXPECT_TRUE(fValid);
    for (double d : {0.5, 2000.0, 0.0, -1.0, cdNaN}) {
        // Set to true before each call, so the check passes only if the call itself writes false.
        // The values lie below and above the shown range, or have no logarithm, or are NaN.
        fValid = true;
        // A refused value returns 0, which could also be a real coordinate; only fValid tells the
        // two apart.
        EXPECT_EQ(vLog.DeviceFromUser(d, fValid), 0) << d;
        EXPECT_FALSE(fValid) << d;
    }
    // The flag is still false from the loop, so this also shows that a successful call sets it.
    EXPECT_EQ(vBottom.DeviceFromUser(50, fValid), 150);
    EXPECT_TRUE(fValid);
}

// A shown range without width, or with a NaN end, leaves no share to compute, so every value maps
// to the low edge, and depth offsets become 0. A plot without extent is the opposite case:
// positions collapse to its one coordinate, and going back gives the shown minimum, whatever
// position is asked for.
TEST_F(GraphAxisView, DegenerateRangesAndSpansGiveTheBase) {
    CRSGraphAxisView v(Axis(A::ceBottom, 0, 100));
    v.SetupSpacing(15);
    Plot(v);
    v.m_dShowMin = v.m_dShowMax = 5;
    EXPECT_EQ(v.DevicePos(5), 50);
    EXPECT_EQ(v.DevicePos(7), 50);
    v.m_dShowMin = cdNaN;
    EXPECT_EQ(v.DevicePos(7), 50);
    v.m_iDepthWidth = 40;
    v.m_iDepthHeight = 20;
    // Replaces the NaN from above, so the depth offsets are tested for a range of zero width
    // alone.
    v.m_dShowMin = v.m_dShowMax = 5;
    EXPECT_EQ(v.DepthX(3), 0);
    EXPECT_EQ(v.DepthY(3), 0);

    // A plot without extent: LogicalPos gives the shown minimum.
    v.m_dShowMin = 0;
    v.m_dShowMax = 100;
    // The last argument marks the final pass, so the range written just above is not replaced by a
    // new spacing.
    v.SetPlotRange(80, 300, 80, 100, true);
    EXPECT_EQ(v.LogicalPos(80), 0);
    EXPECT_EQ(v.LogicalPos(200), 0);
    EXPECT_EQ(v.DevicePos(50), 80);
    CRSGraphAxisView vFlat(Axis(A::ceLeft, 0, 100));
    vFlat.SetupSpacing(15);
    // Low and high y are both 200, the vertical counterpart; the 200 columns of width play no part
    // for a left axis.
    vFlat.SetPlotRange(50, 200, 250, 200, true);
    EXPECT_EQ(vFlat.LogicalPos(10), 0);
}

TEST_F(GraphAxisView, DepthOffsets) {
    CRSGraphAxisView v(Axis(A::ceDepthRight, 0, 10));
    v.SetupSpacing(15);
    v.m_iDepthWidth = 40;
    v.m_iDepthHeight = 20;
    const struct {
        double dValue;
        int iX, iY;
    } acCases[] = {{0, 0, 0},   {5, 20, -10},  {10, 40, -20}, {3.3, 13, -6},
                   {-1, -4, 2}, {cdNaN, 0, 0}, {cdInf, 0, 0}};
    for (const auto &c : acCases) {
        EXPECT_EQ(v.DepthX(c.dValue), c.iX) << c.dValue;
        EXPECT_EQ(v.DepthY(c.dValue), c.iY) << c.dValue;
    }
    // A depth axis has no extent of its own: every value maps to the base.
    v.SetPlotRange(50, 300, 250, 100, true);
    // The base of a depth axis is the lower y edge of the plot, and the way back gives the shown
    // minimum.
    EXPECT_EQ(v.DevicePos(7), 300);
    EXPECT_EQ(v.LogicalPos(120), 0);
}

// When the pass is not the last, SetPlotRange derives a limit from the plot's size and runs the
// spacing search with it. Horizontal axes reserve four times an extra per number. Vertical ones
// divide by the sum of both extras and then by three, in whole numbers: 200 / 30 is 6, and 6 / 3
// is 2. Depth axes divide the depth height in the manner of horizontal ones. With extras of 0 the
// scale ends up with step 100, so only its two ends are numbered.
TEST_F(GraphAxisView, PlotRangeLimitsTheNumberCount) {
    struct SCase {
        const char *cszName;
        A::EType eType;
        bool fLinear;
        int iLowExtra, iHighExtra, iDepthHeight;
        int xLow, yLow, xHigh, yHigh;
        double dStep;
    } const acCases[] = {
        // 200 / (4 x 20) = 2 numbers.
        {"bottom, 2 numbers", A::ceBottom, true, 10, 20, 0, 50, 300, 250, 100, 100},
        // 400 / 80 = 5.
        {"bottom, 5 numbers", A::ceBottom, true, 10, 20, 0, 50, 300, 450, 100, 50},
        // 5 halved on a logarithmic axis: 1000 then 100 (2 numbers each), 10 would give 4.
        {"log bottom, 2 numbers", A::ceBottom, false, 10, 20, 0, 50, 300, 450, 100, 100},
        // (200 / 30) / 3 = 2.
        {"left, 2 numbers", A::ceLeft, true, 10, 20, 0, 50, 300, 250, 100, 100},
        // (600 / 30) / 3 = 6: 20 gives 6 numbers, 10 would give 11.
        {"right, 6 numbers", A::ceRight, true, 10, 20, 0, 50, 700, 250, 100, 20},
        // 400 / (4 x 20) = 5.
        {"depth, 5 numbers", A::ceDepthRight, true, 10, 20, 400, 50, 300, 250, 100, 50},
        {"no extras: zero divisor", A::ceBottom, true, 0, 0, 0, 50, 300, 250, 100, 100},
        {"vertical without extras", A::ceLeft, true, 0, 0, 0, 50, 300, 250, 100, 100},
        {"depth without extras", A::ceDepthLeft, true, 0, 0, 400, 50, 300, 250, 100, 100},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        // Logarithmic cases start at 1, because 0 has no logarithm.
        CRSGraphAxisView v(Axis(c.eType, c.fLinear ? 0 : 1, c.fLinear ? 100 : 1000, c.fLinear));
        // The extras and the depth height must be in place before SetPlotRange, which reads them
        // for the limit.
        v.m_iLowExtra = c.iLowExtra;
        v.m_iHighExtra = c.iHighExtra;
        v.m_iDepthHeight = c.iDepthHeight;
        v.SetPlotRange(c.xLow, c.yLow, c.xHigh, c.yHigh, false);
        EXPECT_TRUE(v.m_fHavePlotArea);
        EXPECT_EQ(v.m_iPlotXLow, c.xLow);
        EXPECT_EQ(v.m_iPlotYHigh, c.yHigh);
        EXPECT_DOUBLE_EQ(v.m_dScaleStep, c.dStep);
    }
    // The last pass keeps the spacing.
    CRSGraphAxisView v(Axis(A::ceBottom, 0, 100));
    v.SetupSpacing(15);
    // Only one column wide, with no room for numbers. Passing true keeps the 10 chosen by the line
    // before, while the edges are still taken over.
    v.SetPlotRange(0, 10, 1, 0, true);
    EXPECT_DOUBLE_EQ(v.m_dScaleStep, 10);
    EXPECT_EQ(v.m_iPlotXHigh, 1);
}

// Data narrower than the minimum separation is widened about its middle: 5..5 with 1 becomes
// 4.5..5.5. For 0..0.2 that would be -0.4..0.6, which starts below the scale minimum of 0, so the
// range is moved up to 0..1 and keeps its full width.
TEST_F(GraphAxisView, DataScaleRangeKeepsTheMinimumSeparation) {
    struct SCase {
        const char *cszName;
        double dSep, dScaleMin, dDataMin, dDataMax;
        double dMin, dMax;
    } const acCases[] = {
        {"single value widened about its middle", 1, 0, 5, 5, 4.5, 5.5},
        {"wide data stays", 1, 0, 0, 10, 0, 10},
        {"the low end stops at the scale minimum", 1, 0, 0, 0.2, 0, 1},
        {"no separation", 0, 0, 2, 3, 2, 3},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        A *pAxis = Axis(A::ceLeft, c.dScaleMin, 100);
        pAxis->SetMinSeparation(c.dSep);
        // A temporary view is enough, because the result is stored in the axis and read from there
        // afterwards.
        CRSGraphAxisView(pAxis).SetDataScaleRange(c.dDataMin, c.dDataMax);
        EXPECT_DOUBLE_EQ(pAxis->GetDataMin(), c.dMin);
        EXPECT_DOUBLE_EQ(pAxis->GetDataMax(), c.dMax);
    }
}

// GetScaleSize returns the height across the axis and the room needed past each end. For the
// bottom axis that is one text line of 12 and half of "100" plus one, 18 / 2 + 1 = 10. For the
// left axis it is the width 18 and half a line plus one, 7.
TEST_F(GraphAxisView, SizesOfScaleTitleAndTick) {
    CRSGraphAxisView vBottom(Axis(A::ceBottom, 0, 100, true, false, "Flow"));
    // Without a plot the scale is spaced for 25, that is at most 15, numbers: 0, 10, .., 100; the
    // widest is "100".
    EXPECT_EQ(vBottom.GetScaleSize(m_Disp), std::make_tuple(12, 10, 10));
    EXPECT_DOUBLE_EQ(vBottom.m_dScaleStep, 10);
    CRSGraphAxisView vLeft(Axis(A::ceLeft, 0, 100, true, false, "Flow"));
    EXPECT_EQ(vLeft.GetScaleSize(m_Disp), std::make_tuple(18, 7, 7));
    CRSGraphAxisView vNone(Axis(A::ceLeft, 0, 100));
    vNone.m_dScaleStep = -1;
    // Claims a plot so that GetScaleSize does not space the scale anew, which would replace the
    // step of -1. No numbers means height 0, with one unit left at either end.
    vNone.m_fHavePlotArea = true;
    EXPECT_EQ(vNone.GetScaleSize(m_Disp), std::make_tuple(0, 1, 1));
    // The larger of 12 and 18; the null entry is passed over. An empty list below gives -1, which
    // cannot be mistaken for a measured height.
    EXPECT_EQ(CRSGraphAxisView::CalcMaxScaleSize(m_Disp, {&vBottom, &vLeft, nullptr}), 18);
    EXPECT_EQ(CRSGraphAxisView::CalcMaxScaleSize(m_Disp, {}), -1);

    // The title breaks into lines of the width given (6 per byte).
    EXPECT_EQ(vBottom.GetTitleSize(m_Disp, 100), std::make_tuple(100, 12, 1));
    // "Flow" is 24 wide, so a width of 12 needs two lines. A negative width is reported as 0 and
    // ends with one line per letter, four in all.
    EXPECT_EQ(vBottom.GetTitleSize(m_Disp, 12), std::make_tuple(12, 24, 2));
    EXPECT_EQ(vBottom.GetTitleSize(m_Disp, -5), std::make_tuple(0, 48, 4));
    EXPECT_EQ(vNone.GetTitleSize(m_Disp, 100), std::make_tuple(100, 0, 1));
    // A display that measures no line height still reports one line. The value is put back below,
    // because the CalcSizes calls that follow depend on it.
    m_Disp.m_iLineHeight = 0;
    EXPECT_EQ(vBottom.GetTitleSize(m_Disp, 100), std::make_tuple(100, 0, 1));
    m_Disp.m_iLineHeight = 12;

    m_Disp.Clear();
    vLeft.CalcSizes(m_Disp, 400, 300, 200);
    EXPECT_EQ(vLeft.m_iTitleWidth, 200);
    EXPECT_EQ(vLeft.m_iTitleHeight, 12);
    EXPECT_EQ(vLeft.m_iNumLines, 1);
    EXPECT_EQ(vLeft.m_iScaleHeight, 18);
    EXPECT_EQ(vLeft.m_iTickHeight, 6);
    EXPECT_EQ(vLeft.m_iDepthWidth, 0);
    // 18 + int(1.5 x 12) + 6.
    EXPECT_EQ(vLeft.Height(), 42);
    // The title is measured first and in its rotated font; 900 stands for 90 degrees in tenths of
    // a degree.
    EXPECT_EQ(m_Disp.Calls().front(), "PushFont 6 0x000000 900");

    CRSGraphAxisView vDepth(Axis(A::ceDepthRight, 0, 10, true, false, "Depth"));
    vDepth.CalcSizes(m_Disp, 400, 300, 200);
    // A quarter of the width 400 and, on the next line, a quarter of the height 300.
    EXPECT_EQ(vDepth.m_iDepthWidth, 100);
    EXPECT_EQ(vDepth.m_iDepthHeight, 75);
    // The title is measured before the depth width is known; the next pass takes it.
    EXPECT_EQ(vDepth.m_iTitleWidth, 200);
    vDepth.CalcSizes(m_Disp, 400, 300, 200);
    EXPECT_EQ(vDepth.m_iTitleWidth, 100);
}

// With the extra height of 4 the axis line moves from 300 to 304, and the numbers hang from the
// end of the full tick at 304 + 6 = 310. Numbers and full ticks come first, then the half ticks at
// all tick positions, including those that already carry a number.
TEST_F(GraphAxisView, DrawScaleOfABottomAxis) {
    CRSGraphAxisView v(Axis(A::ceBottom, 0, 100, true, false, "Flow"));
    // Supplies the tick height and the extras of 10; without them the spacing in the next call
    // would have no room to count with.
    v.CalcSizes(m_Disp, 400, 400, 200);
    // 200 / (4 x 10) = 5 numbers: 100, 50; 20 would give 6.
    v.SetPlotRange(50, 300, 250, 100, false);
    // The expected list is built for exactly this step and this tick, so another spacing ends the
    // test here and not in a long list of differences.
    ASSERT_DOUBLE_EQ(v.m_dScaleStep, 50);
    ASSERT_DOUBLE_EQ(v.m_dTickStep, 10);
    v.SetExtraHeight(4);
    m_Disp.Clear();
    v.DrawScale(m_Disp);
    VLines vExpected = {"PushFont 7 0x000000 0", "MoveTo 50 304", "LineTo 250 304", "Stroke"};
    const struct {
        const char *cszText;
        // The left edge of the centred number, then its right edge, where the empty exponent is
        // drawn: "50" is 12 wide and spans 144..156 around 150.
        int x, iLeft, iExpLeft;
    } acNumbers[] = {{"0", 50, 47, 53}, {"50", 150, 144, 156}, {"100", 250, 241, 259}};
    for (const auto &c : acNumbers) {
        const std::string cszText = std::string("\"") + c.cszText + "\"";
        const std::string cszX = std::to_string(c.x);
        vExpected.insert(vExpected.end(), {"CalcTextExtent " + cszText,
                                           "TextOut " + std::to_string(c.iLeft) + " 310 " + cszText,
                                           "TextOut " + std::to_string(c.iExpLeft) + " 310 \"\"",
                                           "MoveTo " + cszX + " 310", "LineTo " + cszX + " 304", "Stroke"});
    }
    // Half ticks every 10, from the middle of the tick to the line.
    for (int x = 50; x <= 250; x += 20)
        vExpected.insert(vExpected.end(), {"MoveTo " + std::to_string(x) + " 307",
                                           "LineTo " + std::to_string(x) + " 304", "Stroke"});
    vExpected.push_back("PopFont");
    EXPECT_EQ(m_Disp.Calls(), vExpected);
}

// The full tick reaches from the axis at 50 out to 44, and the numbers end there: "100" is 18 wide
// and starts at 26. Each text is 12 high and begins 6 above its tick, which centres it.
TEST_F(GraphAxisView, DrawScaleOfALeftAxis) {
    A *pAxis = Axis(A::ceLeft, 0, 100);
    // A colour other than the default proves that the scale font takes it from the axis.
    pAxis->SetScaleColor(0x123456);
    CRSGraphAxisView v(pAxis);
    v.CalcSizes(m_Disp, 400, 400, 200);
    // (200 / 14) / 3 = 4 numbers: 100, 50.
    v.SetPlotRange(50, 300, 250, 100, false);
    ASSERT_DOUBLE_EQ(v.m_dScaleStep, 50);
    m_Disp.Clear();
    v.DrawScale(m_Disp);
    VLines vExpected = {"PushFont 7 0x123456 0", "MoveTo 50 300", "LineTo 50 100", "Stroke"};
    const struct {
        const char *cszText;
        int y, iLeft;
    } acNumbers[] = {{"0", 300, 38}, {"50", 200, 32}, {"100", 100, 26}};
    for (const auto &c : acNumbers) {
        const std::string cszText = std::string("\"") + c.cszText + "\"";
        const std::string cszY = std::to_string(c.y), cszTop = std::to_string(c.y - 6);
        vExpected.insert(
            vExpected.end(),
            {"CalcTextExtent " + cszText, "TextOut " + std::to_string(c.iLeft) + " " + cszTop + " " + cszText,
             "TextOut 44 " + cszTop + " \"\"", "MoveTo 44 " + cszY, "LineTo 50 " + cszY, "Stroke"});
    }
    // Going up the scale means falling y, so ticks every 10 units are 20 rows apart and run from
    // 300 to 100.
    for (int y = 300; y >= 100; y -= 20)
        vExpected.insert(vExpected.end(),
                         {"MoveTo 47 " + std::to_string(y), "LineTo 50 " + std::to_string(y), "Stroke"});
    vExpected.push_back("PopFont");
    EXPECT_EQ(m_Disp.Calls(), vExpected);
}

TEST_F(GraphAxisView, DrawScaleOfADepthAxisAndAStackedBand) {
    CRSGraphAxisView vDepth(Axis(A::ceDepthRight, 0, 10));
    vDepth.SetupSpacing(10, 5, 0, 10);
    // Written by hand, so the ticks expected below do not depend on what SetupSpacing does with
    // its second argument.
    vDepth.m_dTickStep = 5;
    Plot(vDepth);
    vDepth.m_iDepthWidth = 40;
    vDepth.m_iDepthHeight = 20;
    vDepth.m_iTickHeight = 6;
    // Value 10 lies at the full depth, 40 to the right and 20 up, so its tick ends at 250 + 6 + 40
    // = 296 and 300 - 20 = 280, with the text 6 above that. The half tick for value 5 begins
    // halfway, at 270, 290.
    vDepth.DrawScale(m_Disp);
    // No line; numbers at xH + T + DepthX, yL + DepthY, anchored on their left.
    EXPECT_EQ(m_Disp.Drawing(), VLines({"PushFont 7 0x000000 0",
                                        "CalcTextExtent \"0\"",
                                        "TextOut 256 294 \"0\"",
                                        "TextOut 262 294 \"\"",
                                        "MoveTo 256 300",
                                        "LineTo 250 300",
                                        "Stroke",
                                        "CalcTextExtent \"10\"",
                                        "TextOut 296 274 \"10\"",
                                        "TextOut 308 274 \"\"",
                                        "MoveTo 296 280",
                                        "LineTo 290 280",
                                        "Stroke",
                                        "MoveTo 250 300",
                                        "LineTo 253 300",
                                        "Stroke",
                                        "MoveTo 270 290",
                                        "LineTo 273 290",
                                        "Stroke",
                                        "MoveTo 290 280",
                                        "LineTo 293 280",
                                        "Stroke",
                                        "PopFont"}));

    // A stacked band: the top axis's line between the band's edges; a left axis draws no line.
    CRSGraphAxisView vTop(Axis(A::ceTop, 0, 100));
    // A tick step of 0 leaves a single half tick at the minimum, the stroke at x 50 near the end
    // of the expected list.
    vTop.SetupSpacing(100, 0, 0, 100);
    Plot(vTop);
    vTop.m_iTickHeight = 6;
    m_Disp.Clear();
    // A top axis uses the upper edge of the band, 140, and grows upward: the ticks begin at 134
    // and the texts, 12 high, at 122.
    vTop.DrawScaleStacked(m_Disp, 180, 140);
    EXPECT_EQ(m_Disp.Drawing(), VLines({"PushFont 7 0x000000 0",
                                        "MoveTo 50 140",
                                        "LineTo 250 140",
                                        "Stroke",
                                        "CalcTextExtent \"0\"",
                                        "TextOut 47 122 \"0\"",
                                        "TextOut 53 122 \"\"",
                                        "MoveTo 50 134",
                                        "LineTo 50 140",
                                        "Stroke",
                                        "CalcTextExtent \"100\"",
                                        "TextOut 241 122 \"100\"",
                                        "TextOut 259 122 \"\"",
                                        "MoveTo 250 134",
                                        "LineTo 250 140",
                                        "Stroke",
                                        "MoveTo 50 137",
                                        "LineTo 50 140",
                                        "Stroke",
                                        "PopFont"}));
    CRSGraphAxisView vLeft(Axis(A::ceLeft, 0, 100));
    vLeft.SetupSpacing(100, 0, 0, 100);
    Plot(vLeft);
    m_Disp.Clear();
    vLeft.DrawScaleStacked(m_Disp, 180, 140);
    // Entry 0 is the font. If the first number is measured straight after it, no axis line was
    // drawn between them.
    EXPECT_EQ(m_Disp.Drawing()[1], "CalcTextExtent \"0\"");
}

// The numbers are at 0, 50 and 100, but the outer two lie on the plot frame, so only the line at
// 150 is expected for a bottom axis. Minor lines are drawn before the major ones and include the
// place of the major line: 25, 50 and 75 lie at y 250, 200 and 150, and 200 is then drawn again
// with the wider pen.
TEST_F(GraphAxisView, GridLinesLeaveOutThePlotFrame) {
    CStyleGuard guard;
    // A reference to the live record, so the writes in the loop reach PaintGrid. The guard has to
    // stand before it, to save the values first.
    NRSDefaults::SReportStyleData &rStyle = NRSDefaults::SReportStyleData::Get();
    struct SCase {
        const char *cszName;
        A::EType eType;
        bool fMinorOn;
        NRSDefaults::EGridStyle eMajor, eMinor;
        // The value -99 stands for no band and keeps the edges of the plot; other values replace
        // them.
        int iLow, iHigh;
        VLines vExpected;
    } const acCases[] = {
        {"bottom, dotted major",
         A::ceBottom,
         false,
         NRSDefaults::ceGridStyleDotted,
         NRSDefaults::ceGridStyleDotted,
         -99,
         -99,
         {"PushPen 2 0 0xC0C0C0", "SetBkModeOpaque", "SetBkModeTransparent", "SetBkModeOpaque",
          "MoveTo 150 100", "LineTo 150 300", "Stroke", "SetBkModeTransparent", "SetBkModeOpaque",
          "SetBkModeTransparent", "PopPen"}},
        {"bottom in a band, solid major",
         A::ceBottom,
         false,
         NRSDefaults::ceGridStyleSolid,
         NRSDefaults::ceGridStyleDotted,
         280,
         120,
         {"PushPen 0 2 0xC0C0C0", "SetBkModeOpaque", "SetBkModeTransparent", "SetBkModeOpaque",
          "MoveTo 150 120", "LineTo 150 280", "Stroke", "SetBkModeTransparent", "SetBkModeOpaque",
          "SetBkModeTransparent", "PopPen"}},
        {"left, solid minor and major",
         A::ceLeft,
         true,
         NRSDefaults::ceGridStyleSolid,
         NRSDefaults::ceGridStyleSolid,
         -99,
         -99,
         {"PushPen 0 1 0xC0C0C0",
          "SetBkModeOpaque",
          "SetBkModeTransparent",
          "SetBkModeOpaque",
          "MoveTo 50 250",
          "LineTo 250 250",
          "Stroke",
          "SetBkModeTransparent",
          "SetBkModeOpaque",
          "MoveTo 50 200",
          "LineTo 250 200",
          "Stroke",
          "SetBkModeTransparent",
          "SetBkModeOpaque",
          "MoveTo 50 150",
          "LineTo 250 150",
          "Stroke",
          "SetBkModeTransparent",
          "SetBkModeOpaque",
          "SetBkModeTransparent",
          "PopPen",
          "PushPen 0 2 0xC0C0C0",
          "SetBkModeOpaque",
          "SetBkModeTransparent",
          "SetBkModeOpaque",
          "MoveTo 50 200",
          "LineTo 250 200",
          "Stroke",
          "SetBkModeTransparent",
          "SetBkModeOpaque",
          "SetBkModeTransparent",
          "PopPen"}},
        {"right axes draw no grid",
         A::ceRight,
         true,
         NRSDefaults::ceGridStyleSolid,
         NRSDefaults::ceGridStyleSolid,
         -99,
         -99,
         {}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        // Both directions are switched together, so one flag in the table serves bottom and left
        // axes alike.
        rStyle.fGridHorzLinMinor = rStyle.fGridVertLinMinor = c.fMinorOn;
        rStyle.eGridStyleMajor = c.eMajor;
        rStyle.eGridStyleMinor = c.eMinor;
        CRSGraphAxisView v(Axis(c.eType, 0, 100));
        v.SetupSpacing(50, 25, 0, 100);
        v.m_dTickStep = 25;
        Plot(v);
        m_Disp.Clear();
        v.PaintGrid(m_Disp, c.iLow, c.iHigh);
        EXPECT_EQ(m_Disp.Calls(), c.vExpected);
    }

    // A hidden axis or one without a grid draws nothing; a band's edges still move.
    A *pAxis = Axis(A::ceBottom, 0, 100);
    CRSGraphAxisView v(pAxis);
    v.SetupSpacing(50, 25, 0, 100);
    Plot(v);
    pAxis->SetAllowGrid(false);
    m_Disp.Clear();
    v.PaintGrid(m_Disp, 280, 120);
    EXPECT_TRUE(m_Disp.Calls().empty());
    // The edges are taken over before the view decides whether to draw, so later calls on it see
    // the band even though nothing was recorded.
    EXPECT_EQ(v.m_iPlotYLow, 280);
    EXPECT_EQ(v.m_iPlotYHigh, 120);
    // The grid is allowed again, so hiding the axis is the only reason left for drawing nothing.
    // The recording needs no clearing, as it was just found empty.
    pAxis->SetAllowGrid(true);
    pAxis->SetShow(false);
    v.PaintGrid(m_Disp, -99, -99);
    EXPECT_TRUE(m_Disp.Calls().empty());
}

// A horizontal title is centred on the plot, 150 - 24 / 2 = 138, and stacked outside extra height,
// ticks and scale: 300 + 3 + 6 + 12 = 321 below, and 100 - 3 - 6 - 12 - 12 = 67 above, where its
// own height counts too. Rotated titles stand 38 out on either side; the left one starts at 212
// and reads upward, the right one at 188 and reads downward.
TEST_F(GraphAxisView, TitleAnchors) {
    struct SCase {
        const char *cszName;
        A::EType eType;
        int iStacked;
        const char *cszFont;
        const char *cszText;
    } const acCases[] = {
        // E 3, T 6, S 12, H 12; low and high extra 10; plot 50..250 x 300..100; "Flow" is 24 wide.
        {"bottom", A::ceBottom, -1, "PushFont 6 0x000000 0", "TextOut 138 321 \"Flow\""},
        {"top", A::ceTop, -1, "PushFont 6 0x000000 0", "TextOut 138 67 \"Flow\""},
        {"left", A::ceLeft, -1, "PushFont 6 0x000000 900", "TextOut 12 212 \"Flow\""},
        {"left of an odd band", A::ceLeft, 1, "PushFont 6 0x000000 900", "TextOut 12 212 \"Flow\""},
        {"left of band 0 stands 20 further out", A::ceLeft, 0, "PushFont 6 0x000000 900",
         "TextOut -8 212 \"Flow\""},
        {"left of band 2", A::ceLeft, 2, "PushFont 6 0x000000 900", "TextOut -8 212 \"Flow\""},
        {"right", A::ceRight, -1, "PushFont 6 0x000000 2700", "TextOut 288 188 \"Flow\""},
        {"depth", A::ceDepthRight, -1, "PushFont 6 0x000000 0", "TextOut 301 290 \"Flow\""},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        CRSGraphAxisView v(Axis(c.eType, 0, 100, true, false, "Flow"));
        Plot(v);
        // The sizes are written directly instead of being measured by CalcSizes, so the expected
        // anchors depend only on these numbers.
        v.m_iExtraHeight = 3;
        v.m_iTickHeight = 6;
        v.m_iScaleHeight = 12;
        v.m_iTitleHeight = 12;
        v.m_iLowExtra = v.m_iHighExtra = 10;
        v.m_iNumLines = 1;
        v.m_iDepthWidth = 40;
        v.m_iDepthHeight = 20;
        m_Disp.Clear();
        v.DrawTitle(m_Disp, -99, -99, c.iStacked);
        EXPECT_EQ(m_Disp.Calls(), VLines({c.cszFont, "CalcTextExtent \"Flow\"", "CalcTextExtent \"Flow\"",
                                          c.cszText, "PopFont"}));
    }

    // A band's edge given to the title moves the plot's edge too.
    CRSGraphAxisView v(Axis(A::ceBottom, 0, 100, true, false, "Flow"));
    Plot(v);
    v.m_iNumLines = 1;
    v.DrawTitle(m_Disp, 280, -99, -1);
    EXPECT_EQ(v.m_iPlotYLow, 280);
    m_Disp.Clear();
    v.DrawTitleStacked(m_Disp, 180, 140);
    // The sizes of this view were not set, so the title starts right at the lower edge of the
    // band. Entry 3 is the text, after the font and two measurements.
    EXPECT_EQ(m_Disp.Calls()[3], "TextOut 138 180 \"Flow\"");
    // Without lines DoDrawTitle leaves before it selects a font, so not even a PushFont is
    // recorded.
    v.m_iNumLines = 0;
    m_Disp.Clear();
    v.DoDrawTitle(m_Disp, 0, 0);
    EXPECT_TRUE(m_Disp.Calls().empty());
}

TEST_F(GraphAxisView, WrappedTitles) {
    struct SCase {
        const char *cszName;
        A::EType eType;
        // Titles with bytes written in hex are split before a following "e", because the escape
        // takes in all hex digits after it and would swallow that letter.
        const char *cszTitle;
        int iLines;
        VLines vExpected;
    } const acCases[] = {
        {"words to lines",
         A::ceBottom,
         "Mean pore size",
         2,
         {"TextOut 88 200 \"Mean\"", "TextOut 73 212 \"pore size\""}},
        // 7 bytes a line: "aa bb " and "cc" would make 8.
        {"the last line takes the rest",
         A::ceBottom,
         "aa bb cc dd ee",
         2,
         {"TextOut 85 200 \"aa bb\"", "TextOut 76 212 \"cc dd ee\""}},
        {"a long word cuts every 8 bytes",
         A::ceBottom,
         "Pore volume distribution",
         3,
         {"TextOut 76 200 \"Pore vol\"", "TextOut 76 212 \"ume dist\"", "TextOut 76 224 \"ribution\""}},
        // Cuts at bytes 4 and 8 of "Porengröße"; 8 lies inside the "ö" and moves on to 9.
        {"cuts keep characters whole",
         A::ceBottom,
         "Porengr\xc3\xb6\xc3\x9f"
         "e",
         3,
         {"TextOut 88 200 \"Pore\"", "TextOut 85 212 \"ngr\xc3\xb6\"",
          "TextOut 91 224 \"\xc3\x9f"
          "e\""}},
        {"left: lines move right",
         A::ceLeft,
         "Mean pore size",
         2,
         {"TextOut 100 212 \"Mean\"", "TextOut 112 227 \"pore size\""}},
        {"right: lines move left",
         A::ceRight,
         "Mean pore size",
         2,
         {"TextOut 100 188 \"Mean\"", "TextOut 88 173 \"pore size\""}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        CRSGraphAxisView v(Axis(c.eType, 0, 100, true, false, c.cszTitle));
        // The number of lines is an input to DoDrawTitle, which does not measure how many the
        // title needs.
        v.m_iNumLines = c.iLines;
        m_Disp.Clear();
        v.DoDrawTitle(m_Disp, 100, 200);
        VLines vTexts;
        for (const std::string &csz : m_Disp.Calls())
            if (csz.rfind("TextOut", 0) == 0)
                vTexts.push_back(csz);
        EXPECT_EQ(vTexts, c.vExpected);
    }
}

TEST_F(GraphAxisView, PaintDrawsTitleAndScaleByKind) {
    // Makes a new axis and view for every call and returns only the texts and the starting points
    // of strokes, which is enough to tell title, numbers and ticks apart. An iLow other than -99
    // selects a band whose upper edge is 140.
    const auto fnPaint = [&](A::EType eType, bool fShown, int iLow, bool fDrawScale) {
        A *pAxis = Axis(eType, 0, 100, true, false, "T");
        pAxis->SetShow(fShown);
        CRSGraphAxisView v(pAxis);
        v.SetupSpacing(100, 0, 0, 100);
        Plot(v);
        v.m_iNumLines = 1;
        m_Disp.Clear();
        v.Paint(m_Disp, iLow, iLow == -99 ? -99 : 140, fDrawScale, -1);
        VLines vTexts;
        for (const std::string &csz : m_Disp.Calls())
            if (csz.rfind("TextOut", 0) == 0 || csz.rfind("MoveTo", 0) == 0)
                vTexts.push_back(csz);
        return vTexts;
    };
    EXPECT_TRUE(fnPaint(A::ceBottom, false, -99, true).empty());
    // "T" is 6 wide, so it starts at 150 - 3 = 147. Without fDrawScale the title is the only thing
    // painted.
    EXPECT_EQ(fnPaint(A::ceBottom, true, -99, false), VLines({"TextOut 147 300 \"T\""}));
    // Line, numbers 0 and 100, and with a tick step of 0 one tick at the minimum.
    EXPECT_EQ(fnPaint(A::ceBottom, true, -99, true),
              VLines({"TextOut 147 300 \"T\"", "MoveTo 50 300", "TextOut 47 300 \"0\"", "TextOut 53 300 \"\"",
                      "MoveTo 50 300", "TextOut 241 300 \"100\"", "TextOut 259 300 \"\"", "MoveTo 250 300",
                      "MoveTo 50 300"}));
    // A stacked band: title and scale at the band's edges, whatever fDrawScale says.
    EXPECT_EQ(fnPaint(A::ceBottom, true, 180, false),
              VLines({"TextOut 147 180 \"T\"", "MoveTo 50 180", "TextOut 47 180 \"0\"", "TextOut 53 180 \"\"",
                      "MoveTo 50 180", "TextOut 241 180 \"100\"", "TextOut 259 180 \"\"", "MoveTo 250 180",
                      "MoveTo 50 180"}));
    // The left depth axis has no title.
    EXPECT_EQ(fnPaint(A::ceDepthLeft, true, -99, false), VLines());
    // xH - 2, centred.
    EXPECT_EQ(fnPaint(A::ceDepthRight, true, -99, false), VLines({"TextOut 245 300 \"T\""}));
}

// ShowPosition only records the marker, measures its text and reports the rectangle that needs
// painting; ShowPositionMarkers does the drawing later. A move reports the old rectangle as well,
// provided that it had been painted. This makes the order of the calls below part of the test.
TEST_F(GraphAxisView, PositionMarkers) {
    CQuantityFormatter::OverrideLocale("en_US.utf8");
    A *pAxis = Axis(A::ceBottom, 0, 100);
    // Colours the font used for measuring in ShowPosition; the expected calls of
    // ShowPositionMarkers show the text itself painted in black with the other font.
    pAxis->SetTitleColor(0x0000FF);
    CRSGraphAxisView v(pAxis);
    v.SetupSpacing(50, 10, 0, 100);
    // Markers are rounded to a tenth of the tick step, so 10 gives whole numbers.
    v.m_dTickStep = 10;
    Plot(v);
    v.m_iTickHeight = 6;
    VLines vInvalidated;
    const auto fnInvalidate = [&](const SRect &c, bool fErase) {
        vInvalidated.push_back(std::to_string(c.left) + " " + std::to_string(c.top) + " " +
                               std::to_string(c.right) + " " + std::to_string(c.bottom) +
                               (fErase ? " erase" : ""));
    };
    // At x 150: value 50 to the tick step / 10 (1): "50", 12 x 12, framed 14 x 14 below the axis.
    v.ShowPosition(m_Disp, 0, true, 150, 0, fnInvalidate);
    EXPECT_EQ(vInvalidated, VLines({"143 306 157 320"}));
    EXPECT_EQ(m_Disp.Calls(), VLines({"PushFont 6 0x0000FF 0", "CalcTextExtent \"50\"", "PopFont"}));
    m_Disp.Clear();
    // Besides drawing, this makes the marker count as painted, which the next move relies on.
    v.ShowPositionMarkers(m_Disp);
    EXPECT_EQ(m_Disp.Calls(),
              VLines({"PushPen 0 1 0x000000", "PushBrush 0x80FFFF", "Rectangle 143 306 157 320", "PopBrush",
                      "PopPen", "PushFont 7 0x000000 0", "CalcTextExtent \"50\"", "TextOut 144 307 \"50\"",
                      "TextOut 156 307 \"\"", "PopFont"}));
    // Moving a painted marker repaints the old place and the new one.
    vInvalidated.clear();
    // Column 61 is 5.5, rounded up to "6". That text is only 6 wide, so the new frame is 8 wide
    // and spans 57..65.
    v.ShowPosition(m_Disp, 0, true, 61, 0, fnInvalidate);
    // 5.5 to the step 1.
    EXPECT_EQ(std::string(v.m_acPosStr[0]), "6");
    EXPECT_EQ(vInvalidated, VLines({"143 306 157 320", "57 306 65 320"}));
    vInvalidated.clear();
    // The marker at 61 was reported but not painted, so hiding it leaves nothing to erase and no
    // rectangle is passed on.
    v.ShowPosition(m_Disp, 0, false, 0, 0, fnInvalidate);
    EXPECT_EQ(vInvalidated, VLines());
    m_Disp.Clear();
    v.ShowPositionMarkers(m_Disp);
    EXPECT_TRUE(m_Disp.Calls().empty());

    // Marker 1 on a left axis: left of the scale, centred on y; index 2 and depth axes ignore it.
    CRSGraphAxisView vLeft(Axis(A::ceLeft, 0, 100));
    vLeft.SetupSpacing(50, 10, 0, 100);
    vLeft.m_dTickStep = 10;
    Plot(vLeft);
    vLeft.m_iTickHeight = 6;
    vInvalidated.clear();
    // The frame ends where the tick does, at 50 - 6 = 44, and is 14 wide and high, so it begins at
    // 30 and reaches 7 above and below y 200.
    vLeft.ShowPosition(m_Disp, 1, true, 0, 200, fnInvalidate);
    EXPECT_EQ(vInvalidated, VLines({"30 193 44 207"}));
    vLeft.ShowPosition(m_Disp, 2, true, 0, 200, fnInvalidate);
    CRSGraphAxisView vDepth(Axis(A::ceDepthRight, 0, 100));
    vDepth.ShowPosition(m_Disp, 0, true, 0, 200, fnInvalidate);
    // Still only the rectangle from marker 1: neither index 2 nor the depth axis has called the
    // function.
    EXPECT_EQ(vInvalidated.size(), 1u);
    EXPECT_FALSE(vDepth.m_afPosShouldShow[0]);
}
