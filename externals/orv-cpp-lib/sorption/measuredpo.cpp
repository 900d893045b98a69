/*
 * Turns a pressure series over time into P0, a mean and an analysis temperature. The constructors
 * first cut values and times to equal length, so one index serves both vectors, and derive a
 * temperature only from the finished series, after any shift. CPoFromPsat replaces the plain
 * lookup by a chain: interpolate the tube pressure, convert it to a temperature with the tube gas,
 * then to P0 with the analysis gas.
 */
#include "sorption/measuredpo.h"

#include "sorption/satconversion.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

namespace {

constexpr uint32_t ciMsPerMinute = 60000;

// v as far as it goes together with the other half of the series.
template <class T, class U> std::vector<T> Paired(std::vector<T> v, const std::vector<U> &vOther) {
    v.resize(std::min(v.size(), vOther.size()));
    return v;
}

} // namespace

CMeasuredPo::CMeasuredPo(const CPsats &adPo, const CTimes &aTime, double dTanl, double dTamb)
    : m_adPsat(Paired(adPo, aTime)), m_aTime(Paired(aTime, adPo)), m_dAmbientT(dTamb), m_dAnalysisT(dTanl) {}

// The 0.0 only holds the place: the mean needs m_adPsat, which exists once the delegated
// constructor has run.
CMeasuredPo::CMeasuredPo(const CPsats &adPo, const CTimes &aTime, const CPsatVsT &crAnlPVT, double dTamb)
    : CMeasuredPo(adPo, aTime, 0.0, dTamb) {
    CalculateAnalysisT(crAnlPVT);
}

CMeasuredPo::CMeasuredPo(const CPsats &adPo, const CTimes &aTime, const CGasCompressibilityBase &crAnlZ,
                         double dTamb)
    : CMeasuredPo(adPo, aTime, 0.0, dTamb) {
    CalculateAnalysisT(crAnlZ);
}

double CMeasuredPo::InterpolatePsat(const CTimeInterval &crTime) const {
    const size_t n = m_adPsat.size();
    if (n == 0)
        return 0;
    if (crTime < m_aTime[0] || n == 1)
        return m_adPsat[0];
    // The scan stops at the first time later than crTime, so that m_aTime[i - 1] <= crTime <
    // m_aTime[i]; this relies on the times being in ascending order.
    size_t i = 1;
    while (i < n && !(crTime < m_aTime[i]))
        ++i;
    if (i == n)
        return m_adPsat.back();
    // Signed minutes: the line through the two points, also for a time before the later one.
    const int64_t m1 = m_aTime[i].MilliSeconds() / ciMsPerMinute;
    const int64_t m0 = m_aTime[i - 1].MilliSeconds() / ciMsPerMinute;
    const int64_t mt = crTime.MilliSeconds() / ciMsPerMinute;
    // Different times can share a whole minute, as 61,000 and 119,000 ms are both minute 1, and
    // the slope below would then divide by zero.
    if (m1 == m0)
        return m_adPsat[i - 1];
    // With 760 at minute 1 and 764 at minute 3, minute 2 gives 764 + (2 - 3) · 4 / 2 = 762.
    return m_adPsat[i] + double(mt - m1) * (m_adPsat[i] - m_adPsat[i - 1]) / double(m1 - m0);
}

double CMeasuredPo::GetAveragePsat() const {
    if (m_adPsat.empty())
        return 0;
    return std::accumulate(m_adPsat.begin(), m_adPsat.end(), 0.0) / double(m_adPsat.size());
}

void CMeasuredPo::AdjustPo(double dRefPo, const CTimeInterval &crRefTime) {
    // Taken once before the loop, since GetPo reads the values the loop changes. A series that
    // gives 760 at the reference time, with dRefPo 765, rises by 5 throughout and keeps its
    // slopes.
    const double dShift = dRefPo - GetPo(crRefTime);
    for (double &d : m_adPsat)
        d += dShift;
}

// Uses the mean as it stands now, so a shift of the series has to come first.
void CMeasuredPo::CalculateAnalysisT(const CPsatVsT &crPsatPVT) {
    m_dAnalysisT = HasValues() ? NSatConversion::TFromPo(crPsatPVT, GetAveragePsat()) : 0;
}

void CMeasuredPo::CalculateAnalysisT(const CGasCompressibilityBase &crPsatZ) {
    m_dAnalysisT = HasValues() ? NSatConversion::TFromPo(crPsatZ, GetAveragePsat()) : 0;
}

CAdjustedPo::CAdjustedPo(const CPsats &adPo, const CTimes &aTime, double dPoOverSample,
                         const CTimeInterval &crPoTime, double dTanl, double dTamb)
    : CMeasuredPo(adPo, aTime, dTanl, dTamb) {
    AdjustPo(dPoOverSample, crPoTime);
}

CAdjustedPo::CAdjustedPo(const CPsats &adPo, const CTimes &aTime, double dPoOverSample,
                         const CTimeInterval &crPoTime, const CPsatVsT &crAnlPVT, double dTamb)
    : CAdjustedPo(adPo, aTime, dPoOverSample, crPoTime, 0.0, dTamb) {
    CalculateAnalysisT(crAnlPVT);
}

CAdjustedPo::CAdjustedPo(const CPsats &adPo, const CTimes &aTime, double dPoOverSample,
                         const CTimeInterval &crPoTime, const CGasCompressibilityBase &crAnlZ, double dTamb)
    : CAdjustedPo(adPo, aTime, dPoOverSample, crPoTime, 0.0, dTamb) {
    CalculateAnalysisT(crAnlZ);
}

CPoFromPsat::CPoFromPsat(const CPsats &adPsat, const CTimes &aTime, double dTanl, const CPsatVsT &crPsatPVT,
                         const CPsatVsT &crAnlPVT, double dTamb)
    : CMeasuredPo(adPsat, aTime, dTanl, dTamb), m_cpPsatPVT(&crPsatPVT), m_cpAnlPVT(&crAnlPVT) {}

CPoFromPsat::CPoFromPsat(const CPsats &adPsat, const CTimes &aTime, double dTanl,
                         const CGasCompressibilityBase &crPsatZ, const CGasCompressibilityBase &crAnlZ,
                         double dTamb)
    : CMeasuredPo(adPsat, aTime, dTanl, dTamb), m_cpPsatZ(&crPsatZ), m_cpAnlZ(&crAnlZ) {}

// The base gets the tube gas's curve, not the analysis gas's, because the series it averages holds
// tube pressures.
CPoFromPsat::CPoFromPsat(const CPsats &adPsat, const CTimes &aTime, const CPsatVsT &crPsatPVT,
                         const CPsatVsT &crAnlPVT, double dTamb)
    : CMeasuredPo(adPsat, aTime, crPsatPVT, dTamb), m_cpPsatPVT(&crPsatPVT), m_cpAnlPVT(&crAnlPVT) {}

CPoFromPsat::CPoFromPsat(const CPsats &adPsat, const CTimes &aTime, const CGasCompressibilityBase &crPsatZ,
                         const CGasCompressibilityBase &crAnlZ, double dTamb)
    : CMeasuredPo(adPsat, aTime, crPsatZ, dTamb), m_cpPsatZ(&crPsatZ), m_cpAnlZ(&crAnlZ) {}

// An empty series has no tube temperature and no P0: a curve would answer its end value.
double CPoFromPsat::GetPo(const CTimeInterval &crTime) const {
    return HasValues() ? CalculatePoFromT(GetAnalysisTAt(crTime)) : 0;
}

// Converts the mean pressure once instead of averaging GetPo over the series; as the conversions
// need not be linear, the two can differ.
double CPoFromPsat::GetAveragePo() const {
    return HasValues() ? CalculatePoFromT(CalculateTFromPsat(GetAveragePsat())) : 0;
}

double CPoFromPsat::GetAnalysisTAt(const CTimeInterval &crTime) const {
    return HasValues() ? CalculateTFromPsat(InterpolatePsat(crTime)) : 0;
}

// Each constructor sets either both curves or both tables, so the non-null pointer tells which
// kind is in use, here and in CalculatePoFromT.
double CPoFromPsat::CalculateTFromPsat(double dPsat) const {
    if (m_cpPsatPVT)
        return NSatConversion::TFromPo(*m_cpPsatPVT, dPsat);
    if (m_cpPsatZ)
        return NSatConversion::TFromPo(*m_cpPsatZ, dPsat);
    return 0;
}

double CPoFromPsat::CalculatePoFromT(double dTanl) const {
    if (m_cpAnlPVT)
        return NSatConversion::PoFromT(*m_cpAnlPVT, dTanl);
    if (m_cpAnlZ)
        return NSatConversion::PoFromT(*m_cpAnlZ, dTanl);
    return 0;
}
