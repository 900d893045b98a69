/*
 * Checks the pressure sources that read a measured series: what they answer between two readings,
 * how a reference value shifts the whole series, and what remains when there are no readings. Rows
 * of cases run through one loop, with a label that names the row in a failure message. Times go in
 * as milliseconds, while the interpolation works in whole minutes. Results are compared exactly,
 * which is why the inputs are round values such as 700 and 720.
 */
#include "sorption/measuredpo.h"

#include "gastablefixture.h"
#include "sorption/psatvst.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The two temperatures differ, so a source that returned one in place of the other would fail.
constexpr double cdTanl = 77.0, cdTamb = 295.15;

// Takes milliseconds and keeps their order, so position i here pairs with position i of the
// pressures.
CPoAndT::CTimes Times(const std::vector<uint32_t> &vuiMs) {
    CPoAndT::CTimes v;
    for (uint32_t ui : vuiMs)
        v.emplace_back(ui);
    return v;
}

} // namespace

// Times are cut to whole minutes before interpolating: between 700 at 0 ms and 720 at 120000 ms,
// 59999 ms is still minute 0 and gives 700, while 60000 ms is minute 1 of 2 and gives 700 + 20 ·
// 1/2 = 710. Reaching the last time is decided in milliseconds, so 59999 ms can give the last
// value although 59998 ms, in the same minute, gives the first.
TEST(MeasuredPo, ReadsTheSeriesInWholeMinutes) {
    struct SCase {
        const char *cszWhat;
        CPoAndT::CPsats adPo;
        std::vector<uint32_t> vuiTimes;
        uint32_t uiAt;
        double dPo;
        // Plain mean of the readings that have a time, independent of uiAt and not weighted by
        // time: 700, 720 and 760 give 2180 / 3, where trapezoids over the two equal intervals
        // would give 725.
        double dAverage;
    };
    const SCase aCases[] = {
        {"at the first time", {700, 720}, {0, 120000}, 0, 700, 710},
        {"minute 0 of 0 to 2", {700, 720}, {0, 120000}, 59999, 700, 710},
        {"minute 1 of 0 to 2: the line before the later point", {700, 720}, {0, 120000}, 60000, 710, 710},
        {"the end of minute 1", {700, 720}, {0, 120000}, 119999, 710, 710},
        {"at the last time", {700, 720}, {0, 120000}, 120000, 720, 710},
        {"after the last time", {700, 720}, {0, 120000}, 3600000, 720, 710},
        {"falling values", {720, 700}, {0, 120000}, 60000, 710, 710},
        {"before the first time", {700, 720}, {30000, 59999}, 0, 700, 710},
        {"30,000 ms: one minute with 59,999 ms", {700, 720}, {30000, 59999}, 30000, 700, 710},
        {"59,998 ms: one minute with 30,000 ms", {700, 720}, {30000, 59999}, 59998, 700, 710},
        {"59,999 ms: the last time", {700, 720}, {30000, 59999}, 59999, 720, 710},
        {"the second interval", {700, 720, 760}, {0, 120000, 240000}, 180000, 740, 2180.0 / 3},
        {"one value", {700}, {60000}, 3600000, 700, 700},
        {"one value, before its time", {700}, {60000}, 0, 700, 700},
        {"values beyond the times are left out", {700, 720, 999}, {0, 120000}, 3600000, 720, 710},
        {"times beyond the values are left out", {700}, {0, 120000}, 3600000, 700, 700},
        {"no value", {}, {0, 120000}, 60000, 0, 0},
        {"no time", {700, 720}, {}, 60000, 0, 0},
    };
    for (const SCase &s : aCases) {
        const CMeasuredPo c(s.adPo, Times(s.vuiTimes), cdTanl, cdTamb);
        EXPECT_EQ(c.GetPo(CTimeInterval(s.uiAt)), s.dPo) << s.cszWhat;
        EXPECT_EQ(c.GetAveragePo(), s.dAverage) << s.cszWhat;
        EXPECT_EQ(c.GetAnalysisTemperature(), cdTanl) << s.cszWhat;
        EXPECT_EQ(c.GetAmbientTemperature(), cdTamb) << s.cszWhat;
    }
}

// One constant is added to the whole series, here 760 - 750 = 10, so the ends 740 and 760 become
// 750 and 770, and the shifted last value also holds at 3600000 ms.
TEST(AdjustedPo, ShiftsTheSeriesToTheReference) {
    // The series interpolates to 750 at one minute; the reference there is 760.
    const CPoAndT::CPsats adPo = {740, 760};
    const CPoAndT::CTimes aTimes = Times({0, 120000});
    const CAdjustedPo c(adPo, aTimes, 760, CTimeInterval(60000u), cdTanl, cdTamb);
    const std::pair<uint32_t, double> aAt[] = {{0, 750}, {60000, 760}, {120000, 770}, {3600000, 770}};
    for (const auto &p : aAt)
        EXPECT_EQ(c.GetPo(CTimeInterval(p.first)), p.second) << p.first << " ms";
    EXPECT_EQ(c.GetAveragePo(), 760) << "the unshifted mean 750 plus 10";
    EXPECT_EQ(c.GetAnalysisTemperature(), cdTanl);
    EXPECT_EQ(c.GetAmbientTemperature(), cdTamb);

    // A reference time before the series shifts by the difference to its first value.
    const CAdjustedPo cEarly(adPo, Times({60000, 180000}), 730, CTimeInterval(0u), cdTanl, cdTamb);
    // The first value, 740, stands for time 0, so the shift is 730 - 740 = -10 and the last
    // reading becomes 760 - 10 = 750.
    EXPECT_EQ(cEarly.GetPo(CTimeInterval(180000u)), 750);
}

// The reference of 760 is no fallback for an adjusted source without readings: its pressure is 0
// too. Only a temperature entered as a number survives an empty series.
TEST(MeasuredPo, EmptySeriesGivesZeroEverywhere) {
    const CGasCompressibilityTable cN2 = NN2Fixture::Table();
    // The curve has two points, so a temperature of 0 below comes from the empty series and not
    // from an empty curve.
    CPsatVsT cCurve;
    cCurve.Append(NN2Fixture::cdPtrip, NN2Fixture::cdTtrip);
    cCurve.Append(NN2Fixture::cdPboil, NN2Fixture::cdTboil);
    const CPoAndT::CPsats adNone;
    const CPoAndT::CTimes aNone;
    const CTimeInterval cAt(60000u);
    struct SCase {
        const char *cszWhat;
        std::unique_ptr<CPoAndT> pSource;
        double dAnalysisT;
    };
    SCase aCases[] = {
        {"measured, entered temperature", std::make_unique<CMeasuredPo>(adNone, aNone, cdTanl, cdTamb),
         cdTanl},
        // The curve would answer its first temperature for a mean of 0.
        {"measured, curve", std::make_unique<CMeasuredPo>(adNone, aNone, cCurve, cdTamb), 0},
        {"measured, table", std::make_unique<CMeasuredPo>(adNone, aNone, cN2, cdTamb), 0},
        {"adjusted, curve", std::make_unique<CAdjustedPo>(adNone, aNone, 760, cAt, cCurve, cdTamb), 0},
        {"adjusted, table", std::make_unique<CAdjustedPo>(adNone, aNone, 760, cAt, cN2, cdTamb), 0},
        {"tube, curves", std::make_unique<CPoFromPsat>(adNone, aNone, cCurve, cCurve, cdTamb), 0},
        {"tube, tables", std::make_unique<CPoFromPsat>(adNone, aNone, cN2, cN2, cdTamb), 0},
        {"tube, curves, entered temperature",
         std::make_unique<CPoFromPsat>(adNone, aNone, cdTanl, cCurve, cCurve, cdTamb), cdTanl},
    };
    for (const SCase &s : aCases) {
        EXPECT_EQ(s.pSource->GetPo(cAt), 0) << s.cszWhat;
        EXPECT_EQ(s.pSource->GetAveragePo(), 0) << s.cszWhat;
        EXPECT_EQ(s.pSource->GetAnalysisTemperature(), s.dAnalysisT) << s.cszWhat;
        EXPECT_EQ(s.pSource->GetAmbientTemperature(), cdTamb) << s.cszWhat;
        // The cast picks out the tube rows and gives null for the others. The temperature at a
        // time follows from the tube pressure, so it is 0 even in the row whose entered analysis
        // temperature is still 77 K.
        if (const auto *pTube = dynamic_cast<const CPoFromPsat *>(s.pSource.get())) {
            EXPECT_EQ(pTube->GetAnalysisTAt(cAt), 0) << s.cszWhat;
        }
    }
}
