#pragma once
// CCalculatedDryCurve: a model of the dry curve fitted to the high-pressure end of the measured
// dry curve, or of the wet curve where the dry one is too short or lies below it: a quadratic
// through the origin with coefficients not negative, or a power law, whichever fits better.

#include "porometry/preparedwetdrydata.h"

#include <cstdint>
#include <vector>

namespace NCfp {

enum EDryCurveModel : uint16_t {
    ceDryCurveNoModel = 0,
    ceDryCurveQuadraticForceZero = 1,
    ceDryCurvePowerLaw = 2
};

class CCalculatedDryCurve {
public:
    CCalculatedDryCurve() = default;
    explicit CCalculatedDryCurve(const CPreparedWetDryData &cData);

    bool IsAvailable() const { return m_eDryCurveModel != ceDryCurveNoModel; }
    EDryCurveModel GetType() const { return m_eDryCurveModel; }
    // Quadratic: [0, a, b] of a·P + b·P²; power law: [C, n] of C·Pⁿ.
    std::vector<double> GetParameters() const { return m_vdParam; }
    // The modelled flow at each pressure; all 0 without a model.
    std::vector<TFlow> GetFlow(const std::vector<TPressure> &vdPressure) const;

private:
    EDryCurveModel m_eDryCurveModel = ceDryCurveNoModel;
    std::vector<double> m_vdParam;
};

} // namespace NCfp
