#pragma once
// The P0 sources measured over an analysis: a series of P0 values with the time of each
// (CMeasuredPo), the same shifted to agree with a P0 measured over the sample (CAdjustedPo), and
// P0 derived from the pressure of a saturation-pressure tube filled with a second gas
// (CPoFromPsat). Units and failure signs as in poandt.h.
//
// The series is read in whole minutes: between two measurements P0 follows the straight line
// through them at the minute of the time asked, a pair within one minute gives the earlier value,
// and before the first or after the last time the end values hold. Where the values and times
// differ in length, the pairs both hold make the series; an empty series gives P0 0, mean 0 and,
// where the analysis temperature is derived from the mean, 0 for that too.

#include "sorption/poandt.h"

class CMeasuredPo : public CPoAndT {
public:
    CMeasuredPo(const CPsats &adPo, const CTimes &aTime, double dTanl, double dTamb);
    // The analysis temperature is the curve's or the table's temperature at the mean P0.
    CMeasuredPo(const CPsats &adPo, const CTimes &aTime, const CPsatVsT &crAnlPVT, double dTamb);
    CMeasuredPo(const CPsats &adPo, const CTimes &aTime, const CGasCompressibilityBase &crAnlZ, double dTamb);

    double GetPo(const CTimeInterval &crTime) const override { return InterpolatePsat(crTime); }
    double GetAveragePo() const override { return GetAveragePsat(); }
    double GetAmbientTemperature() const override { return m_dAmbientT; }
    double GetAnalysisTemperature() const override { return m_dAnalysisT; }

protected:
    bool HasValues() const { return !m_adPsat.empty(); }
    double InterpolatePsat(const CTimeInterval &crTime) const;
    double GetAveragePsat() const;
    // Shifts every value by dRefPo − GetPo(crRefTime).
    void AdjustPo(double dRefPo, const CTimeInterval &crRefTime);
    // The analysis temperature from the mean of the series (0 for an empty series).
    void CalculateAnalysisT(const CPsatVsT &crPsatPVT);
    void CalculateAnalysisT(const CGasCompressibilityBase &crPsatZ);

private:
    CPsats m_adPsat;
    CTimes m_aTime;
    double m_dAmbientT;
    double m_dAnalysisT;
};

class CAdjustedPo : public CMeasuredPo {
public:
    // The series shifted so that it gives dPoOverSample at crPoTime; with a curve or a table the
    // analysis temperature comes from the mean of the shifted series.
    CAdjustedPo(const CPsats &adPo, const CTimes &aTime, double dPoOverSample, const CTimeInterval &crPoTime,
                double dTanl, double dTamb);
    CAdjustedPo(const CPsats &adPo, const CTimes &aTime, double dPoOverSample, const CTimeInterval &crPoTime,
                const CPsatVsT &crAnlPVT, double dTamb);
    CAdjustedPo(const CPsats &adPo, const CTimes &aTime, double dPoOverSample, const CTimeInterval &crPoTime,
                const CGasCompressibilityBase &crAnlZ, double dTamb);
};

// The series holds the tube pressures; the tube gas (Psat) gives the tube temperature at each
// time, and the analysis gas (Anl) its P0 at that temperature. The curves or tables given are
// kept by pointer and must outlive the source.
class CPoFromPsat : public CMeasuredPo {
public:
    CPoFromPsat(const CPsats &adPsat, const CTimes &aTime, double dTanl, const CPsatVsT &crPsatPVT,
                const CPsatVsT &crAnlPVT, double dTamb);
    CPoFromPsat(const CPsats &adPsat, const CTimes &aTime, double dTanl,
                const CGasCompressibilityBase &crPsatZ, const CGasCompressibilityBase &crAnlZ, double dTamb);
    // The analysis temperature is the tube temperature at the mean tube pressure.
    CPoFromPsat(const CPsats &adPsat, const CTimes &aTime, const CPsatVsT &crPsatPVT,
                const CPsatVsT &crAnlPVT, double dTamb);
    CPoFromPsat(const CPsats &adPsat, const CTimes &aTime, const CGasCompressibilityBase &crPsatZ,
                const CGasCompressibilityBase &crAnlZ, double dTamb);

    // The analysis gas's P0 at the tube temperature at crTime.
    double GetPo(const CTimeInterval &crTime) const override;
    // The same at the mean tube pressure.
    double GetAveragePo() const override;
    // The tube temperature at crTime; GetAnalysisTemperature stays the value fixed at construction.
    double GetAnalysisTAt(const CTimeInterval &crTime) const;

private:
    double CalculateTFromPsat(double dPsat) const;
    double CalculatePoFromT(double dTanl) const;

    const CPsatVsT *m_cpPsatPVT = nullptr;
    const CPsatVsT *m_cpAnlPVT = nullptr;
    const CGasCompressibilityBase *m_cpPsatZ = nullptr;
    const CGasCompressibilityBase *m_cpAnlZ = nullptr;
};
