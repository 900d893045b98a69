/*
 * Compares the ways of obtaining a saturation pressure and an analysis temperature: entered
 * directly, derived from a temperature, read from a measured series, or converted from the
 * pressure of a tube that may hold another gas. One shared set of tables, curves and tube readings
 * feeds a list of factories, and a single loop builds each source and asks it for its pressure at
 * one minute, its average and its two temperatures. The table and the two-point curve describe the
 * same line between the triple and the boiling point, so both routes can be held to the same
 * expected numbers there, apart from the tolerance. Outside that range they differ, and separate
 * rows pin down each behaviour.
 */
#include "sorption/poandt.h"

#include "gastablefixture.h"
#include "sorption/measuredpo.h"
#include "sorption/psatvst.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using namespace NN2Fixture;

// The entered 77.0 K lies apart from the temperatures derived below, such as 77.13 K at 740, so a
// row shows whether a source kept the entered value or worked out its own.
constexpr double cdTanl = 77.0, cdTamb = 295.15;

// Saturation temperatures on the fixture's line through the triple and the boiling point, from
// /usr/bin/python3: 1 / (1/Ttrip - (ln p - ln Ptrip) / B), B = (ln Pboil - ln Ptrip) / (1/Ttrip - 1/Tboil).
constexpr double cdTsat710 = 76.79285778091156, cdTsat740 = 77.13373436385993;
// The fixture's sublimation line at 55 K, /usr/bin/python3: exp(ln Ptrip + 830 (1/Ttrip - 1/55)).
constexpr double cdPsub55 = 13.389954334984921;
// The two-pair curve at 70 K, /usr/bin/python3: exp(ln Ptrip + B (1/70 - 1/Ttrip)).
constexpr double cdPsat70 = 286.1481799873684;

// A gas whose saturation pressures are half the fixture's, for the tube's analysis gas.
CGasCompressibilityTable HalfPressureTable() {
    // The pressures are halved in the JSON document before the table reads it; the temperatures
    // stay as they are, so a given temperature between the triple and the boiling point has half
    // the saturation pressure.
    rapidjson::Document doc = Document();
    for (rapidjson::Value &c : doc["Psat"].GetArray())
        c.SetDouble(c.GetDouble() / 2);
    CGasCompressibilityTable cTable;
    cTable.ReadJson(doc);
    return cTable;
}

// Scales the pressures and leaves the temperatures alone. On a line of ln p against 1/T this only
// adds ln(dScale), so the pressure at any temperature between the two points is scaled by the same
// factor: 710 becomes 355 for a scale of 0.5.
CPsatVsT TwoPairCurve(double dScale) {
    CPsatVsT c;
    c.Append(cdPtrip * dScale, cdTtrip);
    c.Append(cdPboil * dScale, cdTboil);
    return c;
}

// The factories below capture an object of this type by reference, so it has to outlive every call
// to them.
struct SSources {
    const CGasCompressibilityTable cN2 = Table();
    const CGasCompressibilityTable cHalf = HalfPressureTable();
    const CPsatVsT cCurve = TwoPairCurve(1);
    const CPsatVsT cHalfCurve = TwoPairCurve(0.5);
    const CPsatVsT cEmptyCurve;
    // Tube pressures: 710 at one minute, 760 at three, mean 740.
    const CPoAndT::CPsats adTube = {700, 720, 800};
    // Rows that pass only two pressures with these three times use the first two times; the third
    // has no value and is left out.
    const CPoAndT::CTimes aTube = {CTimeInterval(0u), CTimeInterval(120000u), CTimeInterval(240000u)};
};

// The tolerance is relative: 1e-5 on an expected 355 allows 0.00355. An expected value of 0 would
// leave no room at all, so the rows that expect 0 ask for the exact comparison.
void ExpectValue(double dActual, double dExpected, double dRel, const std::string &szWhat) {
    if (dRel == 0)
        EXPECT_EQ(dActual, dExpected) << szWhat;
    else
        EXPECT_NEAR(dActual, dExpected, std::fabs(dExpected) * dRel) << szWhat;
}

} // namespace

// Tables and curves part ways outside their range. The table gives temperature 0 for a pressure of
// 26000 and pressure 0 at 130 K, whereas the curve holds its end value: 800 gives the boiling
// temperature and 60 K gives the triple-point pressure. A temperature that was entered is returned
// unchanged in either case.
TEST(PoAndT, SourcesThroughTablesAndCurves) {
    const SSources c;
    struct SCase {
        const char *cszWhat;
        // A factory rather than a finished source, so each source is built inside the loop and
        // destroyed before the next row.
        std::function<std::unique_ptr<CPoAndT>()> fnMake;
        double dPo; // at one minute
        double dAverage;
        double dAnalysisT;
        // One tolerance serves the pressure, the average and the analysis temperature of a row, so
        // it has to suit the least accurate of the three.
        double dRel; // 0: exact
    };
    const double cdCurveRel = 1e-5; // the curve's temperature search stops within 1e-5 · P
    const SCase aCases[] = {
        {"entered", [&] { return std::make_unique<CEnteredPo>(760, cdTanl, cdTamb); }, 760, 760, cdTanl, 0},
        {"entered, table", [&] { return std::make_unique<CEnteredPo>(760, c.cN2, cdTamb); }, 760, 760,
         cdTboil, 1e-9},
        {"entered, table, on the sublimation line",
         [&] { return std::make_unique<CEnteredPo>(cdPsub55, c.cN2, cdTamb); }, cdPsub55, cdPsub55, 55, 1e-9},
        {"entered, table, above the critical pressure",
         [&] { return std::make_unique<CEnteredPo>(26000, c.cN2, cdTamb); }, 26000, 26000, 0, 0},
        {"entered, curve", [&] { return std::make_unique<CEnteredPo>(760, c.cCurve, cdTamb); }, 760, 760,
         cdTboil, 1e-9},
        {"entered, curve, above its range: its end",
         [&] { return std::make_unique<CEnteredPo>(800, c.cCurve, cdTamb); }, 800, 800, cdTboil, 0},
        {"entered, empty curve", [&] { return std::make_unique<CEnteredPo>(760, c.cEmptyCurve, cdTamb); },
         760, 760, 0, 0},
        {"from T, table", [&] { return std::make_unique<CPoFromT>(cdTboil, c.cN2, cdTamb); }, 760, 760,
         cdTboil, 1e-9},
        {"from T, table, below the triple point: sublimation",
         [&] { return std::make_unique<CPoFromT>(55, c.cN2, cdTamb); }, cdPsub55, cdPsub55, 55, 1e-9},
        {"from T, table, above the critical temperature",
         [&] { return std::make_unique<CPoFromT>(130, c.cN2, cdTamb); }, 0, 0, 130, 0},
        {"from T, curve", [&] { return std::make_unique<CPoFromT>(70, c.cCurve, cdTamb); }, cdPsat70,
         cdPsat70, 70, 1e-12},
        {"from T, curve, below its range: its end",
         [&] { return std::make_unique<CPoFromT>(60, c.cCurve, cdTamb); }, cdPtrip, cdPtrip, 60, 0},
        {"measured, table: T at the mean",
         [&] {
             // Both pressures come out at 760: at one minute 700 + 120 · 1/2, and as the mean (700
             // + 820) / 2. The boiling temperature is therefore expected.
             return std::make_unique<CMeasuredPo>(CPoAndT::CPsats{700, 820}, c.aTube, c.cN2, cdTamb);
         },
         760, 760, cdTboil, 1e-9},
        {"measured, curve: T at the mean",
         [&] {
             return std::make_unique<CMeasuredPo>(CPoAndT::CPsats{700, 820}, c.aTube, c.cCurve, cdTamb);
         },
         760, 760, cdTboil, 1e-9},
        // The series interpolates to 750 at one minute, 10 below the reference: the shifted mean is
        // 760, the unshifted one 750 (77.245 K).
        {"adjusted, table: T at the shifted mean",
         [&] {
             return std::make_unique<CAdjustedPo>(CPoAndT::CPsats{740, 760}, c.aTube, 760,
                                                  CTimeInterval(60000u), c.cN2, cdTamb);
         },
         760, 760, cdTboil, 1e-9},
        {"adjusted, curve: T at the shifted mean",
         [&] {
             return std::make_unique<CAdjustedPo>(CPoAndT::CPsats{740, 760}, c.aTube, 760,
                                                  CTimeInterval(60000u), c.cCurve, cdTamb);
         },
         760, 760, cdTboil, 1e-9},
        {"tube, one gas in tables, entered T",
         [&] { return std::make_unique<CPoFromPsat>(c.adTube, c.aTube, cdTanl, c.cN2, c.cN2, cdTamb); }, 710,
         740, cdTanl, 1e-9},
        {"tube, one gas in tables, T of the mean tube pressure",
         [&] { return std::make_unique<CPoFromPsat>(c.adTube, c.aTube, c.cN2, c.cN2, cdTamb); }, 710, 740,
         cdTsat740, 1e-9},
        {"tube, half-pressure analysis gas in tables",
         [&] { return std::make_unique<CPoFromPsat>(c.adTube, c.aTube, cdTanl, c.cN2, c.cHalf, cdTamb); },
         355, 370, cdTanl, 1e-9},
        {"tube, half-pressure analysis gas in curves, entered T",
         [&] {
             // The entered 77 K does not enter the pressure. The tube's 710 at one minute gives
             // its temperature on the full curve, about 76.79 K, and the half curve at that
             // temperature gives 355; the mean tube pressure of 740 likewise corresponds to 370.
             return std::make_unique<CPoFromPsat>(c.adTube, c.aTube, cdTanl, c.cCurve, c.cHalfCurve, cdTamb);
         },
         355, 370, cdTanl, cdCurveRel},
        {"tube, half-pressure analysis gas in curves, T of the mean tube pressure",
         [&] { return std::make_unique<CPoFromPsat>(c.adTube, c.aTube, c.cCurve, c.cHalfCurve, cdTamb); },
         355, 370, cdTsat740, cdCurveRel},
    };
    for (const SCase &s : aCases) {
        const std::unique_ptr<CPoAndT> pSource = s.fnMake();
        ExpectValue(pSource->GetPo(CTimeInterval(60000u)), s.dPo, s.dRel, std::string(s.cszWhat) + ": P0");
        ExpectValue(pSource->GetAveragePo(), s.dAverage, s.dRel, std::string(s.cszWhat) + ": average P0");
        // For sources without an entered temperature this belongs to the average pressure, not to
        // the pressure at one minute: the tube rows expect the 77.13 K of 740 and not the 76.79 K
        // of 710.
        ExpectValue(pSource->GetAnalysisTemperature(), s.dAnalysisT, s.dRel,
                    std::string(s.cszWhat) + ": analysis temperature");
        EXPECT_EQ(pSource->GetAmbientTemperature(), cdTamb) << s.cszWhat;
    }
}

// The temperature at a time follows the tube reading of that time, even when an analysis
// temperature was entered.
TEST(PoFromPsat, TubeTemperatureOverTime) {
    const SSources c;
    struct SCase {
        const char *cszWhat;
        CPoFromPsat cSource;
        // Temperature and pressure need their own tolerances because the pressure reacts about
        // nine times as strongly: a relative error of 1e-5 in P is only about 1e-6 in T.
        double dTRel, dPoRel;
    };
    const SCase aCases[] = {
        {"tables", CPoFromPsat(c.adTube, c.aTube, cdTanl, c.cN2, c.cN2, cdTamb), 1e-9, 1e-9},
        // The curve's search stops within 1e-5 · P, about 1e-6 in T on this line.
        {"curves", CPoFromPsat(c.adTube, c.aTube, cdTanl, c.cCurve, c.cCurve, cdTamb), 2e-6, 1e-5},
    };
    // At 180000 ms the tube is halfway between 720 and 800, that is at 760, hence the boiling
    // temperature.
    const std::pair<uint32_t, double> aAt[] = {{60000, cdTsat710}, {180000, cdTboil}};
    for (const SCase &s : aCases) {
        for (const auto &p : aAt) {
            const std::string sz = std::string(s.cszWhat) + " at " + std::to_string(p.first) + " ms";
            ExpectValue(s.cSource.GetAnalysisTAt(CTimeInterval(p.first)), p.second, s.dTRel, sz);
            // The analysis gas is the tube gas: P0 is the tube pressure.
            const double dTube = p.first == 60000 ? 710 : 760;
            ExpectValue(s.cSource.GetPo(CTimeInterval(p.first)), dTube, s.dPoRel, sz);
        }
        // Asking for temperatures at single times must leave the entered value in place.
        EXPECT_EQ(s.cSource.GetAnalysisTemperature(), cdTanl) << s.cszWhat;
    }
}

// A default-constructed object reports 0 for both temperatures. The constructor takes the analysis
// temperature first, and the two differing values would expose a swap.
TEST(ChemiTemperatureInfo, HoldsItsTwoTemperatures) {
    const CChemiTemperatureInfo cNone;
    EXPECT_EQ(cNone.GetAnalysisTemperature(), 0);
    EXPECT_EQ(cNone.GetAmbientTemperature(), 0);
    const std::unique_ptr<CChemiTemperatureInfo> p = std::make_unique<CChemiTemperatureInfo>(cdTanl, cdTamb);
    EXPECT_EQ(p->GetAnalysisTemperature(), cdTanl);
    EXPECT_EQ(p->GetAmbientTemperature(), cdTamb);
}
