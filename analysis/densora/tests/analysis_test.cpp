// The analysis object itself: what each kind starts with, its valve sets, cycle counts, status
// counters and fraction complete, and records from outside that claim more than they hold.
#include "operations/analysis.h"

#include "analysisinreach.h"
#include "operationrig.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using namespace NOperation;
using NPyc::NP1P2P0::ceFillReference;
using NPyc::NP1P2P0::ceFillSample;

namespace {

// The last field, the thermal expansion, is zero, so the volumes expected from these chambers
// follow from the pressures alone.
const NPyc::NP1P2P0::SChamberCalibration csTenAndTen = {10.0, 10.0, 10.0, 10.0, 20.0, 0.0};

// The array starts as all zeros, so a shorter name is followed by zeros. Nothing checks the length
// here: a caller must not pass more characters than TGasName holds.
TGasName GasNameOf(const std::string &csz) {
    TGasName a = {};
    std::copy(csz.begin(), csz.end(), a.begin());
    return a;
}

} // namespace

// Each kind builds its whole record from the defaults and the fields of its own.
TEST(Analysis, EachKindStartsFromTheDefaultsAndItsOwnFields) {
    NTest::COperationRig rig;

    // The calibration record has one fill pressure, and it must reach both the purges and the
    // cycles. Its ID lands in uiAnlID. The 20 purges belong to this kind, as a plain
    // SAnalysisParameters has 10 (see StatusCountersAndFractionComplete).
    SVolumeCalibrationParameters cal;
    cal.uiCalID = 7;
    cal.eInsPrompt = ceInsPromptCupRef;
    cal.flFillPressureGauge = 5.0f;
    cal.flCalibrationTemperatureC = 25.0f;
    cal.szGasName = GasNameOf("Nitrogen");
    const NTest::CAnalysisInReach calibration(cal, rig.Port(), rig.Status());
    const SAnalysisParameters &c = calibration.m_anlParam;
    EXPECT_EQ(c.uiAnlID, 7u);
    EXPECT_EQ(c.eInsPrompt, ceInsPromptCupRef);
    EXPECT_EQ(c.iNumberOfPurges, 20);
    EXPECT_EQ(c.iNumberOfCycles, 10);
    EXPECT_EQ(c.flPurgeFillPressureGauge, 5.0f);
    EXPECT_EQ(c.flCycleFillPressureGauge, 5.0f);
    EXPECT_EQ(c.flAnalysisTemperatureC, 25.0f);
    EXPECT_EQ(c.flEquilibrationRate, 0.005f);
    EXPECT_EQ(c.eFillDirection, ceFillSample);
    EXPECT_TRUE(c.fDoPrePurges);
    EXPECT_EQ(GasName(c.szGasName), "Nitrogen");

    // Nearly every value here differs from the others, so a field copied into the wrong place
    // shows up as a wrong number.
    SInsertMeasurementParameters ins;
    ins.uiOperID = 9;
    ins.flAnalysisTemperatureC = 30.0f;
    ins.flFillPressureGauge = 17.0f;
    ins.iNumInserts = 2;
    ins.asInsert = {{{1.5, 21.0, 1e-5}, {2.5, 22.0, 2e-5}, {3.5, 23.0, 3e-5}}};
    ins.sChamberCal = {11.0, 12.0, 13.0, 14.0, 24.0, 1e-6};
    const NTest::CAnalysisInReach insert(ins, rig.Port(), rig.Status());
    const SAnalysisParameters &i = insert.m_anlParam;
    EXPECT_EQ(i.uiAnlID, 9u);
    EXPECT_EQ(i.flAnalysisTemperatureC, 30.0f);
    EXPECT_EQ(i.flPurgeFillPressureGauge, 17.0f);
    EXPECT_EQ(i.flCycleFillPressureGauge, 17.0f);
    EXPECT_EQ(i.iNumberOfPurges, 20);
    EXPECT_EQ(i.iNumInserts, 2);
    // The third insert arrives although the count is 2: the inserts are copied whole, and the
    // count decides later which of them are taken off the volume.
    EXPECT_EQ(i.asInsert[2].dVolume, 3.5);
    EXPECT_EQ(i.asInsert[1].dThermalExpansion, 2e-5);
    EXPECT_EQ(i.sChamberCal.dFRVolumeReference, 14.0);
    EXPECT_EQ(i.sChamberCal.dThermalExpansion, 1e-6);

    // The idle purge works on the reference chamber, unlike the calibration above, and keeps the
    // default of 10 purges. Only its fill pressure is set here, so the other values come from the
    // constructor.
    SIdlePurgeAnlParameters idle;
    idle.flIdlePurgeFillPressureGauge = 6.0f;
    const NTest::CAnalysisInReach purge(idle, rig.Port(), rig.Status());
    EXPECT_EQ(purge.m_anlParam.eFillDirection, ceFillReference);
    EXPECT_EQ(purge.m_anlParam.flPurgeFillPressureGauge, 6.0f);
    EXPECT_EQ(purge.m_anlParam.eP1_P2_EndBy, ceEndByEquilibrate);
    EXPECT_EQ(purge.m_anlParam.flEquilibrationRate, 0.005f);
    EXPECT_EQ(purge.m_anlParam.iNumberOfPurges, 10);

    // Without a record the fill pressure is 19.5 psi gauge, which over a P0 of 14.7 psia makes
    // 34.2 psia.
    const NTest::CAnalysisInReach init(rig.Port(), rig.Status());
    EXPECT_EQ(init.m_anlParam.flCycleFillPressureGauge, 19.5f);
    EXPECT_TRUE(init.m_anlParam.fDoPrePurges);
    // The purges beforehand are off for this kind, while initialization has them on.
    const NTest::CAnalysisInReach other(SOtherOperationParameters(), rig.Port(), rig.Status());
    EXPECT_FALSE(other.m_anlParam.fDoPrePurges);

    SAnalysisParameters anl;
    anl.uiAnlID = 42;
    anl.iNumberOfCycles = 6;
    anl.eAnalysisMethod = ceMethodB;
    // Set together with method B, so that the constructor has to clear it while the ID and the
    // cycle count pass through unchanged.
    anl.fUseRunPrecision = true;
    const NTest::CAnalysisInReach analysis(anl, rig.Port(), rig.Status());
    EXPECT_EQ(analysis.m_anlParam.uiAnlID, 42u);
    EXPECT_EQ(analysis.m_anlParam.iNumberOfCycles, 6);
    EXPECT_FALSE(analysis.m_anlParam.fUseRunPrecision) << "run precision only for the standard method";
}

// The cancel text of each kind ends the failure messages.
TEST(Analysis, CancelTextOfEachKind) {
    NTest::COperationRig rig;
    // The last row is a context outside the enumeration, which must get the general text rather
    // than none.
    const struct {
        EAnalysisContext eContext;
        const char *csz;
    } aCases[] = {
        {ceAnalysis, "Analysis canceled."},
        {ceCalibration, "Calibration canceled."},
        {ceMeasureInsert, "Measurement canceled."},
        {ceIdlePurge, "Background purges canceled."},
        {ceInitialization, "Initialization canceled."},
        {ceOtherOper, "Operation canceled."},
        {static_cast<EAnalysisContext>(77), "Operation canceled."},
    };
    // The analysis and its returned text are temporaries that last until the end of the full
    // expression. The text is therefore copied into a std::string before it is compared, and no
    // pointer to it is kept.
    for (const auto &c : aCases)
        EXPECT_EQ(std::string(CAnalysis(c.eContext, SAnalysisParameters(), rig.Port(), rig.Status())
                                  .GetCancelString()
                                  .GetStringPtr()),
                  c.csz);
}

// The 21 valve sets in both fill directions; any direction but the sample chamber's takes the
// reference chamber's sets.
TEST(Analysis, ValveSetsFollowTheFillDirection) {
    NTest::COperationRig rig;
    NTest::CAnalysisInReach a(ceAnalysis, SAnalysisParameters(), rig.Port(), rig.Status());
    // One row for each valve set, reached through a pointer to member. A null cszReference means
    // that the set is the same in both directions, so cszSample holds for it throughout.
    const struct {
        const char *cszName;
        // The pointer's class is CAnalysis although the rows name CAnalysisInReach: the address of
        // an inherited member has the type of the class that declares it.
        TValveVector CAnalysis::*pv;
        const char *cszSample;
        const char *cszReference;
    } aCases[] = {
        {"VentOpen", &NTest::CAnalysisInReach::m_vVentOpen, "{sample, expansion, vent}", nullptr},
        {"VacPrepPrTransducerOpen", &NTest::CAnalysisInReach::m_vVacPrepPrTransducerOpen, "{reference}",
         nullptr},
        {"VacPrepInitialOpen", &NTest::CAnalysisInReach::m_vVacPrepInitialOpen, "{reference, vacuum}",
         nullptr},
        {"VacPrepExpandEquilOpen", &NTest::CAnalysisInReach::m_vVacPrepExpandEquilOpen,
         "{reference, expansion}", nullptr},
        {"VacPrepFinalOpen", &NTest::CAnalysisInReach::m_vVacPrepFinalOpen, "{reference, expansion, vacuum}",
         nullptr},
        {"FillBothPreOpen", &NTest::CAnalysisInReach::m_vFillBothPreOpen, "{inlet, sample, reference}",
         nullptr},
        {"FillBothPostOpen", &NTest::CAnalysisInReach::m_vFillBothPostOpen, "{sample, reference}", nullptr},
        {"FillSampVentRefPreOpen", &NTest::CAnalysisInReach::m_vFillSampVentRefPreOpen,
         "{inlet, sample, vent}", nullptr},
        {"FillSampVentRefPostOpen", &NTest::CAnalysisInReach::m_vFillSampVentRefPostOpen, "{sample, vent}",
         nullptr},
        {"FillPurgePreOpen", &NTest::CAnalysisInReach::m_vFillPurgePreOpen, "{inlet, sample}",
         "{inlet, reference, expansion}"},
        {"FillPurgePostOpen", &NTest::CAnalysisInReach::m_vFillPurgePostOpen, "{sample}", "{expansion}"},
        {"FillOpen", &NTest::CAnalysisInReach::m_vFillOpen, "{inlet, sample}", "{inlet, reference}"},
        {"FillEquil", &NTest::CAnalysisInReach::m_vFillEquil, "{sample}", "{reference}"},
        {"FillRefChamber", &NTest::CAnalysisInReach::m_vFillRefChamber, "{inlet, reference}", nullptr},
        {"VentRefChamber", &NTest::CAnalysisInReach::m_vVentRefChamber, "{reference, vent}", nullptr},
        {"MeasureP0Close", &NTest::CAnalysisInReach::m_vMeasureP0Close, "{inlet, reference, vacuum}",
         nullptr},
        {"Bypass", &NTest::CAnalysisInReach::m_vBypass, "{sample, reference}", nullptr},
        {"Expansion", &NTest::CAnalysisInReach::m_vExpansion, "{expansion}", nullptr},
        {"Reference", &NTest::CAnalysisInReach::m_vReference, "{reference}", nullptr},
        {"Vent", &NTest::CAnalysisInReach::m_vVent, "{vent}", nullptr},
        {"AllValves", &NTest::CAnalysisInReach::m_vAllValves,
         "{sample, reference, expansion, inlet, vacuum, vent}", nullptr},
    };
    const NPyc::NP1P2P0::EFillDirection aeDirections[] = {ceFillSample, ceFillReference,
                                                          static_cast<NPyc::NP1P2P0::EFillDirection>(9)};
    // The same analysis goes through all the directions, so UpdateValveSets must replace the
    // content of a set. If it added to it, the second direction would still show the valves of the
    // first.
    for (const NPyc::NP1P2P0::EFillDirection e : aeDirections) {
        a.m_anlParam.eFillDirection = e;
        // Needed after each change of direction: writing the parameter alone leaves the sets as
        // they were built before.
        a.UpdateValveSets();
        for (const auto &c : aCases) {
            // FillOpen, for example, is {inlet, sample} for the sample direction and {inlet,
            // reference} for the other two, while FillBothPreOpen has no reference text and is
            // compared with its sample text each time.
            const char *csz = e == ceFillSample || !c.cszReference ? c.cszSample : c.cszReference;
            EXPECT_EQ(NTest::ValveNames(a.*c.pv), csz) << c.cszName << " in direction " << e;
        }
    }
}

// Methods D and E set their own cycle counts; a count worked out of a record from outside is held
// to 1..INT_MAX before it becomes an int.
TEST(Analysis, CycleCountsOfMethodsDAndE) {
    NTest::COperationRig rig;
    const float flNaN = std::numeric_limits<float>::quiet_NaN();
    // Method D counts the steps and the starting pressure: (20 - 5) / 5 + 1 = 4. With an increment
    // of 4 the quotient is 3.75 and the partial last step counts too, which gives 5. A falling
    // range or a negative increment gives -3 + 1 = -2, held to 1. An increment of 1e-30 gives
    // about 1.5e31, held to INT_MAX, since converting a float beyond the range of int is
    // undefined. The last two rows keep the default of 10 whatever the pressures say.
    const struct {
        EAnalysisType eMethod;
        float flInitial, flFinal, flIncrement;
        int iCycles;
    } aCases[] = {
        {ceMethodD, 5.0f, 20.0f, 5.0f, 4},           {ceMethodD, 5.0f, 20.0f, 0.0f, 1},
        {ceMethodD, 5.0f, 20.0f, 4.0f, 5},           {ceMethodD, 20.0f, 5.0f, 5.0f, 1},
        {ceMethodD, 5.0f, 20.0f, 1e-30f, INT_MAX},   {ceMethodD, 5.0f, 20.0f, -5.0f, 1},
        {ceMethodD, 5.0f, flNaN, 5.0f, 1},           {ceMethodE, 5.0f, 20.0f, 5.0f, 3},
        {ceStandardAnalysis, 5.0f, 20.0f, 5.0f, 10}, {ceMethodA, 5.0f, 20.0f, 5.0f, 10},
    };
    for (const auto &c : aCases) {
        SAnalysisParameters r;
        r.eAnalysisMethod = c.eMethod;
        r.flInitialPressureGauge = c.flInitial;
        r.flFinalPressureGauge = c.flFinal;
        r.flPressureIncrement = c.flIncrement;
        const NTest::CAnalysisInReach a(r, rig.Port(), rig.Status());
        // Read straight after construction, with no run started: the constructor itself has to
        // settle the count.
        EXPECT_EQ(a.m_anlParam.iNumberOfCycles, c.iCycles)
            << c.eMethod << " " << c.flInitial << " " << c.flFinal << " " << c.flIncrement;
    }
}

// The counters of the block and the fraction complete over the runs expected.
TEST(Analysis, StatusCountersAndFractionComplete) {
    NTest::COperationRig rig;
    NTest::CAnalysisInReach a(ceCalibration, SAnalysisParameters(), rig.Port(), rig.Status());

    // Run 1 has no purge yet (-1) and four cycles done. It is filled in by hand, so that
    // UpdateFractionDone is tried apart from the shared status block.
    SStatus s;
    s.iRun = 1;
    s.iPurge = -1;
    s.iPurgeNum = 20;
    s.iCycle = 4;
    s.iCycleNum = 10;
    a.UpdateFractionDone(s);
    EXPECT_EQ(s.flFractionComplete, 0.0f) << "no runs expected: never written";
    a.m_viExpectedCycles = {30, 30};
    a.m_viActualCycles = {30, 0};
    a.UpdateFractionDone(s);
    // Run 0 contributes its 30 and run 1 its 4 cycles, the purge index of -1 counting as nothing:
    // 34 of 30 + 30.
    EXPECT_EQ(s.flFractionComplete, 34.0f / 60.0f);
    EXPECT_EQ(a.m_viActualCycles[1], 4);
    // A marker that the counters would not produce, so an unchanged value proves that nothing was
    // written. The runs -1 and 2 lie just outside the two entries of the vectors and must not be
    // used as an index.
    s.flFractionComplete = 0.5f;
    for (int iRun : {-1, 2}) {
        s.iRun = iRun;
        a.UpdateFractionDone(s);
        EXPECT_EQ(s.flFractionComplete, 0.5f) << "run " << iRun << " is not expected";
    }

    // Through the block: 10 purges configured, 10 cycles.
    a.m_viActualCycles = {0, 0};
    a.StartRun(0);
    // A copy of the block as it stands now, so it has to be fetched again after each call below.
    SStatus b = rig.Status().GetStatus();
    EXPECT_EQ(b.iRun, 0);
    EXPECT_EQ(b.iPurge, -1);
    EXPECT_EQ(b.iPurgeNum, 10);
    EXPECT_EQ(b.iCycleNum, 10);
    EXPECT_EQ(b.iRefPurgeNum, 0);
    EXPECT_EQ(b.flFractionComplete, 0.0f);
    // The index 12 lies beyond the 10 purges configured, so the total grows to 13. Run 0 is then
    // expected to take 13 + 10 steps and run 1 keeps its 30, which makes 53. A purge that has only
    // started does not count, hence 12 done.
    a.StartPurge(12);
    b = rig.Status().GetStatus();
    EXPECT_EQ(b.iPurge, 12);
    EXPECT_EQ(b.iPurgeNum, 13);
    EXPECT_EQ(b.flFractionComplete, 12.0f / (13.0f + 10.0f + 30.0f));
    // Ending a purge turns its index into the number done, 12 + 1 = 13, and the total stays at 13.
    a.EndPurge(12);
    b = rig.Status().GetStatus();
    EXPECT_EQ(b.iPurge, 13);
    EXPECT_EQ(b.iPurgeNum, 13);
    a.StartCycle(3);
    a.EndCycle(3);
    b = rig.Status().GetStatus();
    EXPECT_EQ(b.iCycle, 4);
    EXPECT_EQ(b.iCycleNum, 10);
    // The 13 purges and 4 cycles done make 17 of the 53 steps.
    EXPECT_EQ(b.flFractionComplete, 17.0f / (13.0f + 10.0f + 30.0f));
    a.StartRefPurge(5);
    b = rig.Status().GetStatus();
    EXPECT_EQ(b.iRefPurge, 5);
    EXPECT_EQ(b.iRefPurgeNum, 6);
    EXPECT_EQ(b.flFractionComplete, 17.0f / (13.0f + 10.0f + 30.0f)) << "reference purges do not count";
    // The total is worked out anew at each call and not held at its highest: it was 6 after index
    // 5 and is 4 after index 1, with 2 purges done.
    a.EndRefPurge(1);
    b = rig.Status().GetStatus();
    EXPECT_EQ(b.iRefPurge, 2);
    EXPECT_EQ(b.iRefPurgeNum, 4);
}

// The status text keeps its first 191 bytes.
TEST(Analysis, StatusTextIsCutAt191Bytes) {
    NTest::COperationRig rig;
    CAnalysis a(rig.Port(), rig.Status());
    a.SetStatus(std::string(300, 'x').c_str());
    EXPECT_EQ(StatusText(rig.Status().GetStatus()), std::string(191, 'x'));
    // The shorter text comes second, so any rest of the 191 characters before it would show behind
    // its end. This overload takes the status block directly and needs no analysis.
    CAnalysis::SetStatus(rig.Status(), "Venting for 3 of 10 s.");
    EXPECT_EQ(StatusText(rig.Status().GetStatus()), "Venting for 3 of 10 s.");
}

// A record from the network is read within its bounds: a gas name of all 32 bytes, an insert count
// beyond the three inserts or below zero. The volumes show which inserts count.
TEST(Analysis, RecordsFromOutsideAreReadWithinTheirBounds) {
    NTest::COperationRig rig;
    // P2 of a 1 cm3 sample in the ten-and-ten chambers filled from 14.7 to 34.2 psia (see
    // collecteddata_test.cpp).
    const float flP2 = 23.936842f;
    // The gas balance behind flP2 is (34.2 * (10 - 1) + 14.7 * 10) / (9 + 10) = 23.936842, so the
    // chamber content comes out as 1 cm3. Each insert that counts takes 0.25 off: a count of 7 is
    // held to the three there are and leaves 0.25, and a count below zero takes off nothing.
    const struct {
        int32_t iNumInserts;
        double dVolume;
    } aCases[] = {{7, 1.0 - 0.75}, {3, 1.0 - 0.75}, {2, 1.0 - 0.5}, {0, 1.0}, {-1, 1.0}, {INT_MIN, 1.0}};
    for (const auto &c : aCases) {
        SInsertMeasurementParameters r;
        r.iNumInserts = c.iNumInserts;
        r.asInsert = {{{0.25, 20.0, 0.0}, {0.25, 20.0, 0.0}, {0.25, 20.0, 0.0}}};
        // Fills the whole array and leaves no terminating zero, so whoever reads the name has to
        // stop at the size of the array.
        r.szGasName.fill('A');
        r.sChamberCal = csTenAndTen;
        CAnalysis a(r, rig.Port(), rig.Status());
        // The run has to be started before the point is added, as points belong to the current
        // run.
        a.StartRun(0);
        a.CollectedData().AddPoint(14.7f, 34.2f, flP2, 20.0f, 20.0f, CTimeInterval(1u));
        // The pressures are floats, so the volume comes back only near its exact value.
        EXPECT_NEAR(a.CollectedData().Volume(0), c.dVolume, 1e-5) << c.iNumInserts << " inserts";
    }
}

// The current run is complete with at least its cycles: a count of 0 or less ends at once.
TEST(Analysis, RunIsCompleteWithAtLeastItsCycles) {
    NTest::COperationRig rig;
    // The row with 3 points for 2 cycles tells "at least" from "exactly": a run that has gone past
    // its count must still be complete.
    const struct {
        int iCycles;
        int iPoints;
        bool fComplete;
    } aCases[] = {{0, 0, true}, {-3, 0, true}, {1, 0, false}, {1, 1, true}, {2, 1, false}, {2, 3, true}};
    for (const auto &c : aCases) {
        SAnalysisParameters r;
        r.iNumberOfCycles = c.iCycles;
        CAnalysis a(r, rig.Port(), rig.Status());
        a.StartRun(0);
        // Only the number of points matters here, so each one has the same pressures.
        for (int i = 0; i < c.iPoints; ++i)
            a.CollectedData().AddPoint(14.7f, 34.2f, 24.0f, 20.0f, 20.0f, CTimeInterval(1u));
        EXPECT_EQ(a.IsAnalysisComplete(), c.fComplete) << c.iCycles << " cycles, " << c.iPoints << " points";
    }
    // After purges a conditioning cycle, except for methods D and E and without purges.
    const struct {
        EAnalysisType eMethod;
        int iPurges;
        bool fDummy;
    } aDummy[] = {{ceStandardAnalysis, 10, true},
                  {ceMethodC, 1, true},
                  {ceStandardAnalysis, 0, false},
                  {ceMethodD, 10, false},
                  {ceMethodE, 10, false}};
    // The single purge of the method C row shows that one is enough. The answer comes from the
    // parameters alone, so no run is started.
    for (const auto &c : aDummy) {
        SAnalysisParameters r;
        r.eAnalysisMethod = c.eMethod;
        r.iNumberOfPurges = c.iPurges;
        // Gives method D a usable step, as the constructor divides the pressure range by it to get
        // the cycle count.
        r.flPressureIncrement = 1.0f;
        EXPECT_EQ(CAnalysis(r, rig.Port(), rig.Status()).NeedsDummyRunAfterPurge(), c.fDummy);
    }
}
