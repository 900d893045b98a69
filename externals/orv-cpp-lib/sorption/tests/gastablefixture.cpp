/*
 * Builds the nitrogen table from closed formulas and compares two tables bit by bit. The formulas
 * are evaluated over the fixed grids and packed into a JSON document, which Table passes through
 * ReadJson, so the fixture takes the same route as JSON data from elsewhere. SameTable checks
 * scalars first, then vectors, then Z row by row, and stops at the first difference. Tests
 * hard-code grid sizes and indices, so a change to the grids reaches them as well.
 */
#include "gastablefixture.h"

#include "testsupport.h"

#include <cmath>
#include <cstring>

namespace {

::testing::AssertionResult SameVector(const char *cszWhat, const CNumVector<double> &a,
                                      const CNumVector<double> &b) {
    if (a.Dim() != b.Dim())
        return ::testing::AssertionFailure()
               << cszWhat << ": " << a.Dim() << " against " << b.Dim() << " values";
    // Comparing bytes is stricter than ==: 0.0 and -0.0 differ, while two NaNs with the same bits
    // are equal.
    for (size_t i = 0; i < a.Dim(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(double)) != 0)
            return ::testing::AssertionFailure()
                   << cszWhat << "[" << i << "]: " << a[i] << " against " << b[i];
    return ::testing::AssertionSuccess();
}

} // namespace

::testing::AssertionResult SameTable(const CGasCompressibilityTable &a, const CGasCompressibilityTable &b) {
    struct SScalar {
        const char *csz;
        double dA, dB;
    };
    // Counts and flags are widened to double, which is exact for them, so one loop can compare all
    // the scalars.
    const SScalar asScalars[] = {
        {"atoms", double(a.GetNumberOfAtoms()), double(b.GetNumberOfAtoms())},
        {"molecular weight", a.GetMolecularWeight(), b.GetMolecularWeight()},
        {"mass-flow constant", a.GetMassFlowConstant(), b.GetMassFlowConstant()},
        {"Kalrez", double(a.NeedKalrez()), double(b.NeedKalrez())},
        {"hard-sphere diameter", a.GetHardSphereDiameter(), b.GetHardSphereDiameter()},
        {"thermal conductivity", a.GetThermalConductivity(), b.GetThermalConductivity()},
        {"specific heat capacity", a.GetSpecificHeatCapacity(), b.GetSpecificHeatCapacity()},
        {"Tcrit", a.GetCriticalTemperature(), b.GetCriticalTemperature()},
        {"Pcrit", a.GetCriticalPressure(), b.GetCriticalPressure()},
        {"Ttrip", a.GetTriplePointTemperature(), b.GetTriplePointTemperature()},
        {"Ptrip", a.GetTriplePointPressure(), b.GetTriplePointPressure()}};
    for (const SScalar &s : asScalars)
        if (std::memcmp(&s.dA, &s.dB, sizeof(double)) != 0)
            return ::testing::AssertionFailure() << s.csz << ": " << s.dA << " against " << s.dB;
    struct SVector {
        const char *csz;
        const CNumVector<double> &adA, &adB;
    };
    const SVector asVectors[] = {{"pressure", a.GetPressures(), b.GetPressures()},
                                 {"temperature", a.GetTemperatures(), b.GetTemperatures()},
                                 {"Psat", a.GetSaturationPressure(), b.GetSaturationPressure()},
                                 {"Psub", a.GetSublimationPressure(), b.GetSublimationPressure()},
                                 {"surface tension", a.GetSurfaceTension(), b.GetSurfaceTension()},
                                 {"molar volume", a.GetMolarVolume(), b.GetMolarVolume()}};
    for (const SVector &s : asVectors) {
        ::testing::AssertionResult res = SameVector(s.csz, s.adA, s.adB);
        if (!res)
            return res;
    }
    const CNumMatrix<double> &aadA = a.GetCompressibility(), &aadB = b.GetCompressibility();
    // The shapes must agree before the loop below, which indexes both matrices by the row count of
    // the first.
    if (aadA.Rows() != aadB.Rows() || aadA.Columns() != aadB.Columns())
        return ::testing::AssertionFailure() << "Z shape: " << aadA.Rows() << " x " << aadA.Columns()
                                             << " against " << aadB.Rows() << " x " << aadB.Columns();
    for (size_t i = 0; i < aadA.Rows(); ++i) {
        // Kept in a named string because SameVector receives a bare pointer into it.
        const std::string szRow = "Z row " + std::to_string(i);
        ::testing::AssertionResult res = SameVector(szRow.c_str(), aadA[i], aadB[i]);
        if (!res)
            return res;
    }
    return ::testing::AssertionSuccess();
}

namespace NN2Fixture {
namespace {

// The constants of tests/fixtures/sorption/make-n2-fpi.py; every formula below evaluates in the
// same order as there, so that both give the same doubles.
const double cdSubSlope = 830.0;
// The gas constant in mmHg cm³/(mol K), matching the units of pressure and volume used here.
const double cdR = 62363.59;
const double cdVirialB = 40.0, cdVirialA = 20000.0;
// About 719 K, less than the 830 K of the sublimation line, which is therefore the steeper of the
// two.
const double cdVapSlope = (std::log(cdPboil) - std::log(cdPtrip)) / (1 / cdTtrip - 1 / cdTboil);

// Copies the values from index uiFrom on. The allocator must be that of the document the array
// will be added to, since the array's memory belongs to it.
rapidjson::Value Array(const std::vector<double> &ad, size_t uiFrom,
                       rapidjson::Document::AllocatorType &rAlloc) {
    rapidjson::Value c(rapidjson::kArrayType);
    for (size_t i = uiFrom; i < ad.size(); ++i)
        c.PushBack(ad[i], rAlloc);
    return c;
}

// Keeps the order of Temperatures(), so entry j of each result belongs to grid temperature j.
template <typename Fn> std::vector<double> OverTemperatures(Fn fn) {
    std::vector<double> ad;
    for (double dT : Temperatures())
        ad.push_back(fn(dT));
    return ad;
}

} // namespace

const std::vector<double> &Pressures() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<double> ad = {0.0,   1.0,   10.0,  50.0,  100.0, 200.0, 300.0, 400.0,
                                           500.0, 600.0, 700.0, 760.0, 800.0, 900.0, 1000.0};
    return ad;
}

const std::vector<double> &Temperatures() {
    static const std::vector<double> ad = {50.0,  63.151, 70.0,   77.35, 80.0,  90.0,   100.0,
                                           110.0, 120.0,  126.19, 150.0, 200.0, 273.15, 298.15};
    return ad;
}

double Psat(double dT) {
    // Both ends are included. At the triple point the exponent's second term is 0, so Psat and
    // Psub meet there at the same pressure.
    if (cdTtrip <= dT && dT <= cdTcrit)
        return std::exp(std::log(cdPtrip) + cdVapSlope * (1 / cdTtrip - 1 / dT));
    return 0.0;
}

double Psub(double dT) {
    if (dT <= cdTtrip)
        return std::exp(std::log(cdPtrip) + cdSubSlope * (1 / cdTtrip - 1 / dT));
    return 0.0;
}

double Z(double dP, double dT) {
    // Below the critical temperature a pressure above the vapour curve means condensed matter and
    // no Z: at 70 K the curve is at about 286 mmHg, so 500 mmHg gives 0. At 80 K the same pressure
    // is still gas: 1 + (40 - 250) / (62363.59 * 80) * 500, about 0.97895. At pressure 0 the
    // result is 1.
    const double dVapour = dT < cdTtrip ? Psub(dT) : Psat(dT);
    if (dT < cdTcrit && dP > dVapour)
        return 0.0;
    return 1 + (cdVirialB - cdVirialA / dT) / (cdR * dT) * dP;
}

double MolarVolume(double dT) { return cdTtrip <= dT && dT <= cdTcrit ? 32.3 + 0.17 * (dT - cdTtrip) : 0.0; }

// Falls linearly to 0 at the critical temperature, so leaving that end out of the range makes no
// jump.
double SurfaceTension(double dT) { return cdTtrip <= dT && dT < cdTcrit ? 0.183 * (cdTcrit - dT) : 0.0; }

rapidjson::Document Document() {
    rapidjson::Document doc(rapidjson::kObjectType);
    rapidjson::Document::AllocatorType &a = doc.GetAllocator();
    doc.AddMember("use Kalrez", false, a);
    doc.AddMember("number of atoms", 2, a);
    doc.AddMember("specific heat capacity", 1.04, a);
    doc.AddMember("Tcrit", cdTcrit, a);
    doc.AddMember("Pcrit", cdPcrit, a);
    doc.AddMember("Ttrip", cdTtrip, a);
    doc.AddMember("Ptrip", cdPtrip, a);
    doc.AddMember("temperature", Array(Temperatures(), 0, a), a);
    doc.AddMember("Psat", Array(OverTemperatures(Psat), 0, a), a);
    doc.AddMember("Psub", Array(OverTemperatures(Psub), 0, a), a);
    doc.AddMember("surface tension", Array(OverTemperatures(SurfaceTension), 0, a), a);
    doc.AddMember("liquid molar volume", Array(OverTemperatures(MolarVolume), 0, a), a);
    // Starts at index 1 because the file form implies pressure 0. The rows of Z below must skip
    // the same entry, or each would be paired with the wrong pressure.
    doc.AddMember("pressure", Array(Pressures(), 1, a), a);
    rapidjson::Value cRows(rapidjson::kArrayType);
    for (size_t i = 1; i < Pressures().size(); ++i)
        cRows.PushBack(Array(OverTemperatures([i](double dT) { return Z(Pressures()[i], dT); }), 0, a), a);
    // AddMember moves cRows into the document and leaves it null, so it must come after the last
    // row.
    doc.AddMember("compressibility", cRows, a);
    return doc;
}

// Each call reads a new table, so tests may alter theirs freely and start without search hints.
CGasCompressibilityTable Table() {
    CGasCompressibilityTable cTable;
    cTable.ReadJson(Document());
    return cTable;
}

std::string FilePath() { return NTest::FixturesDir() + "/sorption/N2.fpi"; }

} // namespace NN2Fixture
