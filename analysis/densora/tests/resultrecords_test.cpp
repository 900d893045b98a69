/*
 * Pins what the result records hold straight after construction: the first test passes known
 * values through constructors and reads fields back, the second default-constructs records and
 * checks their starting values.
 */
#include "records/resultrecords.h"

#include <gtest/gtest.h>

TEST(ResultRecords, ConstructorsSetEveryField) {
    // Every number differs, so two swapped members would show up. The fields are stored without
    // arithmetic, which is why exact float comparison works here.
    const SExpansionPoint sPoint(14.7f, 34.2f, 24.45f, 20.0f, 21.0f, 90500u, true);
    EXPECT_EQ(sPoint.time.MilliSeconds(), 90500u);
    EXPECT_EQ(sPoint.flP0, 14.7f);
    EXPECT_EQ(sPoint.flP2, 24.45f);
    EXPECT_EQ(sPoint.flValveBlockTemp, 21.0f);
    EXPECT_TRUE(sPoint.fExclude);
    // The time may also be given as an interval: Sec(2) is stored as 2000 ms, while the plain
    // 90500u above counts as milliseconds already.
    EXPECT_EQ(SExpansionPoint(1, 2, 3, 4, 5, CTimeInterval::Sec(2), false).time.MilliSeconds(), 2000u);

    const SExpansionPointVolume sFour(1.5f, 20.0f, 90500u, true);
    // The short form takes no pressures, so both must read 0 rather than be left uninitialised.
    EXPECT_EQ(sFour.flP1, 0.0f);
    EXPECT_EQ(sFour.flP2, 0.0f);
    EXPECT_EQ(sFour.time.MilliSeconds(), 90500u);
    EXPECT_TRUE(sFour.fExclude);
    const SExpansionPointVolume sSix(1.5f, 20.0f, 19.5f, 9.75f, CTimeInterval(1234u), false);
    EXPECT_EQ(sSix.flP1, 19.5f);
    EXPECT_EQ(sSix.flP2, 9.75f);
    EXPECT_EQ(SExpansionPointVolume(1, 2, CTimeInterval(7u), false).flP1, 0.0f);

    const SEquilibrationPoint sEquil(34.1f, 12999u);
    EXPECT_EQ(sEquil.flP, 34.1f);
    EXPECT_EQ(sEquil.time.MilliSeconds(), 12999u);
}

// The defaults that the Python classes show.
TEST(ResultRecords, Defaults) {
    const SSampleVolData sData;
    EXPECT_EQ(sData.sChamberCal.dFSVolumeSample, 10.0);
    EXPECT_EQ(sData.sChamberCal.dTemperature, 20.0);
    EXPECT_EQ(sData.eFillDirection, NPyc::NP1P2P0::ceFillSample);
    const SVolumeCalData sCal;
    EXPECT_EQ(sCal.sReference.dTemperature, 20.0);
    EXPECT_EQ(sCal.sCupData.dTemperature, 20.0);
    EXPECT_EQ(SDensoraVolCheckResults().dTemperature, 20.0);
    const SCalcChamberCalibration sChambers;
    EXPECT_EQ(sChambers.dFRVolumeReference, 10.0);
    EXPECT_EQ(sChambers.dFRVolumeReferenceStdDev, 0.0);
    const SMethodTable sMethod;
    EXPECT_EQ(sMethod.sAnalysisParameters.iNumberOfCycles, 10);
    // Unlike the 10.0 of a fresh sample record above, the chamber volume inside a method's
    // parameters starts at 0.
    EXPECT_EQ(sMethod.sAnalysisParameters.sChamberCal.dFSVolumeSample, 0.0);
    const SDensoraResult sResult;
    EXPECT_EQ(sResult.eType, NOperation::ceStandardAnalysis);
    EXPECT_EQ(sResult.sCalcFoamA.GeometricVolume(), 0.0);
    EXPECT_TRUE(sResult.sHeader.analysisTime.IsDefault());
    // Three inserts with two names is a valid record.
    SSampleVolData sInserts;
    // The two lists are sized independently: naming two inserts must not shrink or pad the three.
    sInserts.vsInserts.resize(3);
    sInserts.vszInsertNames = {"Cup", "Insert"};
    EXPECT_EQ(sInserts.vsInserts.size(), 3u);
}
