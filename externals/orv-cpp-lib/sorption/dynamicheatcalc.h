#pragma once
// CDynamicHeatCalc: the heat of desorption from temperature-programmed desorption peaks measured
// at several heating rates: the line of ln(T²/rate) against 1/T, heat = R slope. Peak
// temperatures in kelvin, heats in kJ/mol. Computed in the constructor, then only read.

#include <vector>

class CDynamicHeatCalc {
public:
    struct STempRampRate {
        double dTemperatureKelvin = 0; // the peak temperature
        double dRampRate = 0;          // the heating rate
    };

    // Peaks whose temperature is 0 or not finite, or whose rate is not above 0 or not finite,
    // are left out.
    explicit CDynamicHeatCalc(std::vector<STempRampRate> vPeaks);

    // At least two accepted peaks at two different temperatures, and every result a finite
    // number; otherwise every result is 0.
    bool IsValid() const { return m_fValid; }
    double GetHeatOfDesorption() const { return m_dHeatOfDesorption; }
    // From the slope's standard deviation; 0 for two peaks or peaks exactly on the line.
    double GetHeatError() const { return m_dHeatErr; }
    double GetFitSlope() const { return m_dSlope; }
    double GetFitSlopeError() const { return m_dSlopeErr; }
    double GetFitYIntercept() const { return m_dYIntercept; }
    double GetFitYInterceptError() const { return m_dYInterceptErr; }
    double GetFitCorrCoef() const { return m_dCorrelationCoef; }
    // 1/T and ln(T²/rate) of each accepted peak, in the order given.
    const std::vector<double> &GetInvTemperatures() const { return m_vdInvTemperatures; }
    const std::vector<double> &GetTransform() const { return m_vdTransform; }

private:
    std::vector<double> m_vdInvTemperatures;
    std::vector<double> m_vdTransform;
    double m_dHeatOfDesorption = 0;
    double m_dHeatErr = 0;
    double m_dSlope = 0;
    double m_dSlopeErr = 0;
    double m_dYIntercept = 0;
    double m_dYInterceptErr = 0;
    double m_dCorrelationCoef = 0;
    bool m_fValid = false;
};
