#pragma once
// CIsostereCalc: the isosteric heat of adsorption at one quantity adsorbed, from isotherms
// measured at several temperatures (Clausius-Clapeyron): the line of ln P against 1/T through
// the pressure at which each isotherm reaches that quantity, heat = -R slope. Temperatures in
// kelvin, heats in kJ/mol. Computed in the constructor, then only read.

#include "num/numvector.h"

#include <vector>

class CIsostereCalc {
public:
    class CInput {
    public:
        explicit CInput(double dQ) : m_dQTarget(dQ) {}

        // An isotherm (pressures ascending, quantities ascending with them) at dTemp kelvin adds
        // the pressure at which its Akima interpolation reaches the target quantity: exactly its
        // first pressure when the target is its first quantity. It adds nothing when it does not
        // reach the target, when the target lies below its first quantity, when its vectors
        // differ in length or hold 65,536 points or more, when dTemp is not above 0 and finite,
        // or when the search ends without a finite positive pressure (a quantity or a pressure
        // that is not a number or is infinite on the way).
        void AddIsotherm(const CNumVector<double> &cvdP, const CNumVector<double> &cvdQAds, double dTemp);

        double m_dQTarget;
        std::vector<double> m_vdPressure; // one an accepted isotherm
        std::vector<double> m_vdTemp;     // its temperature, kelvin
    };

    struct SData {
        double dTempInv; // 1/T
        double dLogP;    // ln P
    };

    explicit CIsostereCalc(const CInput &cIn);

    double GetQuantityAds() const { return m_dQuantityAds; }
    double GetSlope() const { return m_dSlope; }
    double GetIntercept() const { return m_dYIntercept; }
    // One point an accepted isotherm, in the order added.
    const std::vector<SData> &GetData() const { return m_vData; }
    // At least two points at two different temperatures: one temperature gives no slope.
    bool IsOK() const { return m_fOK; }
    // -0.00831441 slope; 0 when not OK.
    double HeatOfAdsorption() const;
    // 0.00831441 times the slope's standard deviation (0 for points exactly on the line); 0 when
    // not OK.
    double GetUncertainty() const;

private:
    double m_dQuantityAds;
    std::vector<SData> m_vData;
    double m_dSlope = 0;
    double m_dSigmaSlope = 0;
    double m_dYIntercept = 0;
    bool m_fOK = false;
};
