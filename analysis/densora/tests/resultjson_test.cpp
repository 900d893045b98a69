#include "results/resultjson.h"

#include "base/formatter.h"
#include "base/unitcatalogue.h"
#include "report/pythonliteral.h"
#include "report/runpython.h"
#include "resultsfixture.h"
#include "temppaths.h"
#include "testsupport.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace NResultsTest;

namespace {

const std::string cszVolume =
    R"(,"format":{"width":9,"precision":4,"style":"fixed"},"units":["UT_Volume_cm"]})";
const std::string cszDensity =
    R"(,"format":{"width":9,"precision":4,"style":"fixed"},"units":["UT_Density"]})";
const std::string cszPercent =
    R"(,"format":{"width":7,"precision":2,"style":"fixed"},"units":["UT_Percentage"]})";

std::string Value(const std::string &cszValue, const std::string &cszTail) {
    return "{\"value\":" + cszValue + cszTail;
}
std::string Stats(const std::string &cszAve, const std::string &cszStdDev, const std::string &cszTail) {
    return "{\"ave\":" + cszAve + ",\"std_dev\":" + cszStdDev + cszTail;
}

} // namespace

// The two shapes with a formatter of the test's own: edit format and units as they are stored,
// the value unconverted and written as the shortest text that reads back.
TEST(ResultJson, Shapes) {
    const double cdInf = std::numeric_limits<double>::infinity();
    const TFormatter<double> cFixed(0, 0, 0, CNumericFormat(10, 4, CNumericFormat::ceFixed),
                                    CNumericFormat(0, 2, CNumericFormat::ceScientific), fcn_UT_Volume());
    const TFormatter<double> cEither(
        0, 0, 0, CNumericFormat(10, 4, CNumericFormat::ceFixedOrScientific, 0.001, 2, 1e5),
        CNumericFormat(0, 2, CNumericFormat::ceFixed), fcn_UT_Volume());
    const TFormatter<double> cScientific(0, 0, 0, CNumericFormat(8, 3, CNumericFormat::ceScientific),
                                         CNumericFormat(0, 3, CNumericFormat::ceFixed), fcn_UT_Volume_cm());
    const std::string cszFixed =
        R"(,"format":{"width":10,"precision":4,"style":"fixed"},"units":["UT_Volume"]})";
    const struct {
        const char *cszCase;
        std::string szActual;
        std::string szExpected;
    } acCases[] = {
        {"value", SingleValueJson(1.25, cFixed), Value("1.25", cszFixed)},
        {"whole numbers keep a decimal", SingleValueJson(2.0, cFixed), Value("2.0", cszFixed)},
        {"zero", SingleValueJson(0.0, cFixed), Value("0.0", cszFixed)},
        {"widened float", SingleValueJson(14.7f, cFixed), Value("14.699999809265137", cszFixed)},
        {"negative", SingleValueJson(-1e-7, cFixed), Value("-1e-7", cszFixed)},
        {"NaN", SingleValueJson(NAN, cFixed), Value("NaN", cszFixed)},
        {"infinite", SingleValueJson(cdInf, cFixed), Value("Infinity", cszFixed)},
        {"negative infinite", SingleValueJson(-cdInf, cFixed), Value("-Infinity", cszFixed)},
        {"fixed or scientific", SingleValueJson(1.25, cEither),
         R"({"value":1.25,"format":{"width":10,"precision":4,"style":"fixedorscientific",)"
         R"("expmin":0.001,"expmax":100000.0,"expprecision":2},"units":["UT_Volume"]})"},
        {"scientific", SingleValueJson(1.25, cScientific),
         R"({"value":1.25,"format":{"width":8,"precision":3,"style":"scientific"},"units":["UT_Volume_cm"]})"},
        {"statistics", CycleStatisticsJson(2.0, 1.0, cFixed), Stats("2.0", "1.0", cszFixed)},
        {"statistics of NaN", CycleStatisticsJson(NAN, -cdInf, cFixed), Stats("NaN", "-Infinity", cszFixed)},
    };
    for (const auto &c : acCases)
        EXPECT_EQ(c.szActual, c.szExpected) << c.cszCase;
}

// The statistics and last-cycle texts, the same for both record kinds holding the same volumes.
TEST(ResultJson, StatisticsOfBothRecordKinds) {
    const struct {
        const char *cszCase;
        std::vector<SCycle> vCycles;
        double dMass;
        std::string szVolume, szDensity, szLastVolume, szLastDensity;
    } acCases[] = {
        {"two cycles",
         {{1.0}, {3.0}},
         6.0,
         Stats("2.0", "1.0", cszVolume),
         Stats("4.0", "2.0", cszDensity),
         Value("3.0", cszVolume),
         Value("2.0", cszDensity)},
        {"an excluded cycle",
         {{1.0}, {10.0, true}, {3.0}},
         6.0,
         Stats("2.0", "1.0", cszVolume),
         Stats("4.0", "2.0", cszDensity),
         Value("3.0", cszVolume),
         Value("2.0", cszDensity)},
        {"the last cycle excluded",
         {{1.0}, {3.0}, {10.0, true}},
         6.0,
         Stats("2.0", "1.0", cszVolume),
         Stats("4.0", "2.0", cszDensity),
         Value("3.0", cszVolume),
         Value("2.0", cszDensity)},
        {"a volume not above 0 has density 0",
         {{4.0}, {-2.0}},
         2.0,
         Stats("1.0", "3.0", cszVolume),
         Stats("0.25", "0.25", cszDensity),
         Value("-2.0", cszVolume),
         Value("0.0", cszDensity)},
        {"no cycles",
         {},
         6.0,
         Stats("0.0", "0.0", cszVolume),
         Stats("0.0", "0.0", cszDensity),
         Value("NaN", cszVolume),
         Value("0.0", cszDensity)},
        {"all excluded",
         {{1.0, true}, {3.0, true}},
         6.0,
         Stats("0.0", "0.0", cszVolume),
         Stats("0.0", "0.0", cszDensity),
         Value("NaN", cszVolume),
         Value("0.0", cszDensity)},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.cszCase);
        const SSampleVolData sPressures = PressureRecord(c.vCycles);
        const SSampleVolDataVolume sVolumes = VolumeRecord(c.vCycles);
        EXPECT_EQ(CalcSampleVolumeJson(sPressures), c.szVolume);
        EXPECT_EQ(CalcSampleVolumeJson(sVolumes), c.szVolume);
        EXPECT_EQ(CalcSampleDensityJson(sPressures, c.dMass), c.szDensity);
        EXPECT_EQ(CalcSampleDensityJson(sVolumes, c.dMass), c.szDensity);
        EXPECT_EQ(CalcLastSampleVolumeJson(sPressures), c.szLastVolume);
        EXPECT_EQ(CalcLastSampleVolumeJson(sVolumes), c.szLastVolume);
        EXPECT_EQ(CalcLastSampleDensityJson(sPressures, c.dMass), c.szLastDensity);
        EXPECT_EQ(CalcLastSampleDensityJson(sVolumes, c.dMass), c.szLastDensity);
    }
}

namespace {

// Every method's sample has an envelope of 8 cm3.
struct SMethods {
    SMethods() {
        for (CCalcCellumetCommon *p :
             {static_cast<CCalcCellumetCommon *>(&a), static_cast<CCalcCellumetCommon *>(&b),
              static_cast<CCalcCellumetCommon *>(&c), static_cast<CCalcCellumetCommon *>(&d),
              static_cast<CCalcCellumetCommon *>(&e)})
            p->SetEnteredGeometryVolume(8.0);
        // Cut cells of 4 cm2 x 0.5 cm / 2 = 1 cm3.
        a.SetEnteredGeometryArea(4.0);
        a.SetCellDiameter(0.5);
    }
    CCalcCellumetMethodA a;
    CCalcCellumetMethodB b;
    CCalcCellumetMethodC c;
    CCalcCellumetMethodD d;
    CCalcCellumetMethodE e;
};

// The five values of one record kind (B with the second record as the recut sample).
template <typename T> std::vector<double> CellumetValues(const T &cs, const T &csRecut, const SMethods &m) {
    return {CalcCellumetAOpenCellPercent(cs, m.a, 2.0), CalcCellumetBOpenCellPercent(cs, csRecut, m.b, 2.0),
            CalcCellumetCOpenCellPercent(cs, m.c, 2.0), CalcCellumetDP1PercentChange(cs, m.d, 2.0),
            CalcCellumetEPercentChange(cs, m.e, 2.0)};
}

} // namespace

// The Cellumet values by the stand-in's formulas, envelope Vg = 8 cm3: A (Vg - Vcut - V) / (Vg -
// Vcut) with Vcut 1 cm3; B the same with Vcut = V - Vrecut; C (Vg - V) / Vg; D the least-squares
// volume change over the span of the fill pressures (gauge P1 = 21 - V psi in these records), in
// per cent of Vg; E (V1 - V3) / V1; all in per cent. V is the mean of the cycles that count, 0
// without one.
TEST(CellumetValues, ByHand) {
    const double cdNaN = NAN;
    const struct {
        const char *cszCase;
        std::vector<SCycle> vCycles;
        std::vector<SCycle> vRecut;
        double dA, dB, dC, dD, dE;
    } acCases[] = {
        // Mean 2, recut mean 1.5; D: volumes 1 and 3 at P1 20 and 18: -2 cm3 over 2 psi.
        {"cycles that count",
         {{1.0}, {10.0, true}, {3.0}},
         {{1.0}, {2.0}},
         500.0 / 7,
         550.0 / 7.5,
         75.0,
         -25.0,
         -200.0},
        // Recut mean 2 above the mean 1.5: B's cut is -0.5.
        {"the recut sample larger",
         {{1.0}, {2.0}},
         {{1.0}, {10.0, true}, {3.0}},
         550.0 / 7,
         700.0 / 8.5,
         81.25,
         -12.5,
         cdNaN},
        // E takes the first and third cycles, both excluded here: (2 - 1.5) / 2.
        {"E reads excluded cycles",
         {{2.0, true}, {1.0}, {1.5, true}},
         {{1.0}},
         600.0 / 7,
         700.0 / 8,
         87.5,
         cdNaN,
         25.0},
        {"no cycles", {}, {{1.0}, {2.0}}, 100.0, 100.0, 100.0, cdNaN, cdNaN},
        {"all excluded", {{1.0, true}, {2.0, true}, {3.0, true}}, {}, 100.0, 100.0, 100.0, cdNaN, -200.0},
        {"an empty recut sample", {{2.0}}, {}, 500.0 / 7, 400.0 / 6, 75.0, cdNaN, cdNaN},
    };
    const SMethods m;
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.cszCase);
        const std::vector<double> vdExpected = {c.dA, c.dB, c.dC, c.dD, c.dE};
        const std::vector<double> vdPressures =
            CellumetValues(PressureRecord(c.vCycles), PressureRecord(c.vRecut), m);
        const std::vector<double> vdVolumes =
            CellumetValues(VolumeRecord(c.vCycles), VolumeRecord(c.vRecut), m);
        for (size_t i = 0; i < vdExpected.size(); ++i) {
            SCOPED_TRACE(std::string(1, static_cast<char>('A' + i)));
            for (double d : {vdPressures[i], vdVolumes[i]}) {
                if (std::isnan(vdExpected[i]))
                    EXPECT_TRUE(std::isnan(d)) << d;
                else
                    EXPECT_DOUBLE_EQ(d, vdExpected[i]);
            }
        }
    }
}

// Fewer than three cycles leave method E without a third volume: NaN, and nothing is read past the
// arrays (AddressSanitizer would stop the test).
TEST(CellumetValues, MethodEWithFewerThanThreeCycles) {
    const SMethods m;
    for (const std::vector<SCycle> &v : std::vector<std::vector<SCycle>>{{}, {{2.0}}, {{2.0}, {1.0}}}) {
        EXPECT_TRUE(std::isnan(CalcCellumetEPercentChange(PressureRecord(v), m.e, 1.0)));
        EXPECT_TRUE(std::isnan(CalcCellumetEPercentChange(VolumeRecord(v), m.e, 1.0)));
        EXPECT_EQ(CalcCellumetEPercentChangeJson(VolumeRecord(v), m.e, 1.0), Value("NaN", cszPercent));
    }
}

// The library's own builders give the texts of the templates' instances for records with
// pressures, which give those of the records of volumes.
TEST(CellumetValues, JsonTexts) {
    const SMethods m;
    const SSampleVolData s = PressureRecord({{1.0}, {10.0, true}, {3.0}});
    const SSampleVolData sRecut = PressureRecord({{1.0}, {2.0}});
    const SSampleVolDataVolume sV = VolumeRecord({{1.0}, {10.0, true}, {3.0}});
    const SSampleVolDataVolume sVRecut = VolumeRecord({{1.0}, {2.0}});
    const struct {
        const char *cszMethod;
        std::string szBuilder, szPressures, szVolumes, szExpected;
    } acCases[] = {
        {"A", CalcCellumetAOpenCellPercentJson(s, m.a, 2.0),
         CalcCellumetAOpenCellPercentJson<SSampleVolData>(s, m.a, 2.0),
         CalcCellumetAOpenCellPercentJson(sV, m.a, 2.0), Value("71.42857142857143", cszPercent)},
        {"B", CalcCellumetBOpenCellPercentJson(s, sRecut, m.b, 2.0),
         CalcCellumetBOpenCellPercentJson<SSampleVolData>(s, sRecut, m.b, 2.0),
         CalcCellumetBOpenCellPercentJson(sV, sVRecut, m.b, 2.0), Value("73.33333333333333", cszPercent)},
        {"C", CalcCellumetCOpenCellPercentJson(s, m.c, 2.0),
         CalcCellumetCOpenCellPercentJson<SSampleVolData>(s, m.c, 2.0),
         CalcCellumetCOpenCellPercentJson(sV, m.c, 2.0), Value("75.0", cszPercent)},
        {"D", CalcCellumetDP1PercentChangeJson(s, m.d, 2.0),
         CalcCellumetDP1PercentChangeJson<SSampleVolData>(s, m.d, 2.0),
         CalcCellumetDP1PercentChangeJson(sV, m.d, 2.0), Value("-25.0", cszPercent)},
        {"E", CalcCellumetEPercentChangeJson(s, m.e, 2.0),
         CalcCellumetEPercentChangeJson<SSampleVolData>(s, m.e, 2.0),
         CalcCellumetEPercentChangeJson(sV, m.e, 2.0), Value("-200.0", cszPercent)},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.cszMethod);
        EXPECT_EQ(c.szBuilder, c.szExpected);
        EXPECT_EQ(c.szPressures, c.szExpected);
        EXPECT_EQ(c.szVolumes, c.szExpected);
    }
}

// What the receiver does with the texts: Python's json module (which takes the NaN and infinity
// tokens) reads each shape, as an object with the members in order. (The rendering child's loop
// holds its own "len", hence builtins.len.)
TEST(ResultJson, PythonReadsTheTexts) {
    const SSampleVolDataVolume sEmpty;
    const SSampleVolData sData = PressureRecord({{1.0}, {3.0}});
    const TFormatter<double> cEither(
        0, 0, 0, CNumericFormat(10, 4, CNumericFormat::ceFixedOrScientific, 0.001, 2, 1e5),
        CNumericFormat(0, 2, CNumericFormat::ceFixed), fcn_UT_Volume());
    const std::vector<std::string> cvszTexts = {
        CalcSampleVolumeJson(sData),
        CalcSampleDensityJson(sEmpty, 1.0),
        CalcLastSampleVolumeJson(sEmpty),
        CalcLastSampleDensityJson(sData, 1.0),
        CalcCellumetEPercentChangeJson(sEmpty, CCalcCellumetMethodE(), 1.0),
        SingleValueJson(std::numeric_limits<double>::infinity(), cEither),
        CycleStatisticsJson(-std::numeric_limits<double>::infinity(), 1e300, cEither),
    };
    NTest::CTempPlatformPaths paths;
    paths.Change([](SPlatformPaths &r) { r.szPython3 = NTest::Python3(); });
    const std::string szFile = paths.Root() + "/texts";
    std::string szTexts;
    for (const std::string &sz : cvszTexts)
        szTexts += sz + "\n";
    NTest::WriteFile(szFile, szTexts);
    EXPECT_TRUE(
        CRunPython::Run("import builtins, json, math\n"
                        "shapes = (['value', 'format', 'units'], ['ave', 'std_dev', 'format', 'units'])\n"
                        "lines = open(" +
                        NPython::StringLiteral(szFile) +
                        ", encoding='utf-8').read().splitlines()\n"
                        "assert builtins.len(lines) == 7, lines\n"
                        "for line in lines:\n"
                        "    o = json.loads(line)\n"
                        "    assert list(o) in shapes, line\n"
                        "    assert list(o['format'])[:3] == ['width', 'precision', 'style'], line\n"
                        "    assert all(isinstance(u, str) for u in o['units']), line\n"
                        "assert json.loads(lines[0])['ave'] == 2.0\n"
                        "assert math.isnan(json.loads(lines[2])['value'])\n"
                        "assert json.loads(lines[5])['value'] == math.inf\n"
                        "assert builtins.len(json.loads(lines[5])['format']) == 6\n"
                        "assert json.loads(lines[6])['ave'] == -math.inf\n"));
}
