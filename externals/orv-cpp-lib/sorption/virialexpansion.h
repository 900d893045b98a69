#pragma once
// CVirialExpansion: the virial isotherm ln P = ln Q + A(Q)/T + B(Q), A(Q) = sum of a_i Q^i and
// B(Q) = sum of b_j Q^j, fitted by linear least squares over isotherms at several temperatures
// (kelvin). Its isosteric heat, -R A(Q), is in kJ/mol. The quantity is its independent variable:
// a model answers pressures and spreading pressures only at a fixed temperature, which a host
// gets by taking the fitted coefficients (GetModelParameters), setting the temperature of
// interest and building a second model from them.

#include "sorption/isothermmodel.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace NIsothermModel {

class CVirialExpansion : public CModel {
public:
    enum EStatus {
        ceCalcUninitialized = 0,
        ceCalcFailBadTemperature = 1,
        ceCalcFailNotEnoughIsotherms = 2,
        ceCalcFailBadParams = 3,
        ceCalcFailUnderconstrained = 4,
        ceCalcSuccess = 5,
        ceCalcFailNotFinite = 6 // a fitted coefficient is no finite number
    };

    // One measured isotherm.
    struct SInputIso {
        std::vector<double> vdP; // pressures
        std::vector<double> vdQ; // quantities adsorbed, one a pressure
        double dTemperatureKelvin = 0;
    };
    struct SInput {
        std::vector<SInputIso> vIso;
        int16_t iASeries = 0; // highest power of the a series
        int16_t iBSeries = 0; // highest power of the b series
    };
    // Coefficients at one temperature (0: none fixed).
    struct SParams {
        std::vector<double> vdA;
        std::vector<double> vdB;
        double dTemperatureKelvin = 0;
    };

    // Fits both series; the temperature stays open. Points with P <= 0, Q <= 0 or a value that is
    // not finite, and the points of an isotherm whose temperature is not above 0 and finite, are
    // left out; the points kept must be at least as many as the coefficients, and must lie at two
    // or more different temperatures (else ceCalcFailNotEnoughIsotherms). Coefficients that come
    // out not finite give ceCalcFailNotFinite and none are kept.
    explicit CVirialExpansion(const SInput &rInput);
    // Given coefficients at a fixed temperature; a temperature that is not above 0 and finite
    // gives ceCalcFailBadTemperature and no coefficients; an empty series or a coefficient that
    // is not finite gives ceCalcFailBadParams.
    explicit CVirialExpansion(const SParams &rParams);
    ~CVirialExpansion() override = default;

    bool IsValid() const override { return m_eStatus == ceCalcSuccess && !m_vdA.empty() && !m_vdB.empty(); }
    // The default of DVolAds0 whatever the pressure: the model does not give quantities.
    double GetModelQuantityAds(double dP) const override;
    // At the fixed temperature; without one the default of DPressureAbsFull.
    double GetModelPressure(double dQ) const override;
    // 1e-6 whatever the pressure: see GetModelSpreadingPressureFromQAds.
    double GetModelSpreadingPressure(double dP) const override;
    // Searched over the quantity; (1e-6, 1e-6) without a fixed temperature.
    std::pair<double, double> GetModelSpreadingPressureRange(double dP1, double dP2) const override;
    bool IsComplete() const override { return m_fTemperatureFixed; }
    bool IsPressureIndependentVariable() const override { return false; }
    // The target is searched over the quantity, from the caller's rdQ.
    bool GetModelPressureAndQuantityAds(double dTargetPiStar, double &rdP, double &rdQ) const override;

    double ASeries(double dQ) const;
    double BSeries(double dQ) const;
    SParams GetModelParameters() const;
    // -0.00831441 A(Q), kJ/mol.
    double GetIsostericHeat(double dQAds) const;
    // exp(-a0/T - b0); 0 when the model is not valid or T is 0.
    double GetHenryCoefficient(double dTemperatureKelvin) const;
    // exp(ln Q + A(Q)/T + B(Q)); 0 when T is 0.
    double GetModelPressure(double dTemperatureKelvin, double dQAds) const;
    // At the fixed temperature; 1e-6 without one.
    double GetModelSpreadingPressureFromQAds(double dQ) const;
    EStatus GetStatus() const { return m_eStatus; }

private:
    EStatus m_eStatus = ceCalcUninitialized;
    std::vector<double> m_vdA;
    std::vector<double> m_vdB;
    double m_dTemperatureKelvinFixed = 0;
    bool m_fTemperatureFixed = false;
};

} // namespace NIsothermModel
