#pragma once
// Where isotherm reduction takes, for every data point, the saturation pressure P0 of the
// adsorptive and the ambient (manifold) and analysis (bath) temperatures: CPoInfo and
// CTemperatureInfo, joined in CPoAndT, and the sources built on a single P0 or temperature:
// entered by the user (CEnteredPo), computed from an entered bath temperature (CPoFromT), and
// the temperatures of a chemisorption analysis (CChemiTemperatureInfo). The sources measured
// over the analysis are in measuredpo.h.
//
// Units: mmHg and K; times are counts of milliseconds from the start of the analysis. Nothing is
// reported: a conversion that fails leaves 0 (through a table) or the curve's end value (through
// a CPsatVsT), and a P0 or temperature of 0 is the visible sign of a failed source. Sources are
// immutable once built.

#include "base/timeinterval.h"

#include <vector>

class CGasCompressibilityBase;
class CPsatVsT;

class CPoInfo {
public:
    virtual double GetPo(const CTimeInterval &crTime) const = 0;
    virtual double GetAveragePo() const = 0;

protected:
    ~CPoInfo() = default;
};

class CTemperatureInfo {
public:
    virtual double GetAmbientTemperature() const = 0;
    virtual double GetAnalysisTemperature() const = 0;

protected:
    ~CTemperatureInfo() = default;
};

class CPoAndT : public CPoInfo, public CTemperatureInfo {
public:
    using CPsats = std::vector<double>;
    using CTimes = std::vector<CTimeInterval>;

    virtual ~CPoAndT() = default;
};

class CEnteredPo : public CPoAndT {
public:
    CEnteredPo(double dPo, double dTanl, double dTamb);
    // The analysis temperature is the curve's temperature for dPo (its end value outside it).
    CEnteredPo(double dPo, const CPsatVsT &crAnlPVT, double dTamb);
    // The analysis temperature is the table's temperature for dPo, 0 when it has none.
    CEnteredPo(double dPo, const CGasCompressibilityBase &crAnlZ, double dTamb);

    double GetPo(const CTimeInterval &) const override { return m_dPo; }
    double GetAveragePo() const override { return m_dPo; }
    double GetAmbientTemperature() const override { return m_dAmbientT; }
    double GetAnalysisTemperature() const override { return m_dAnalysisT; }

private:
    double m_dPo;
    double m_dAmbientT;
    double m_dAnalysisT;
};

class CPoFromT : public CPoAndT {
public:
    // P0 is the curve's Psat at dTanl (its end value outside it).
    CPoFromT(double dTanl, const CPsatVsT &crAnlPVT, double dTamb);
    // P0 is the table's saturation pressure at dTanl, else its sublimation pressure, else 0.
    CPoFromT(double dTanl, const CGasCompressibilityBase &crAnlZ, double dTamb);

    double GetPo(const CTimeInterval &) const override { return m_dPo; }
    double GetAveragePo() const override { return m_dPo; }
    double GetAmbientTemperature() const override { return m_dAmbientT; }
    double GetAnalysisTemperature() const override { return m_dAnalysisT; }

private:
    double m_dPo;
    double m_dAmbientT;
    double m_dAnalysisT;
};

class CChemiTemperatureInfo : public CTemperatureInfo {
public:
    CChemiTemperatureInfo() = default;
    CChemiTemperatureInfo(double dTanl, double dTamb) : m_dTanl(dTanl), m_dTamb(dTamb) {}
    virtual ~CChemiTemperatureInfo() = default;

    double GetAmbientTemperature() const override { return m_dTamb; }
    double GetAnalysisTemperature() const override { return m_dTanl; }

private:
    double m_dTanl = 0;
    double m_dTamb = 0;
};
