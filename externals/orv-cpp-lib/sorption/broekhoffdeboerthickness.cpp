/*
 * Computes an adsorbed layer's thickness from relative pressure by solving an equation that cannot
 * be inverted directly. EvalAt turns the pressure into its logarithm and runs BDBSolve from up to
 * two starting points; BDBSolve iterates on BDBFunc and BDBDeriv. The remaining methods store,
 * load and show the three coefficients.
 */
#include "sorption/broekhoffdeboerthickness.h"

#include "sorption/thicknessequation.h"

#include <cmath>

using namespace NThicknessEquation;

namespace {

constexpr double cdMaxT = 1000000.0;
constexpr double cdTolerance = 1e-6;
constexpr unsigned cuiMaxIter = 10000;
constexpr double cdFirstGuess = 5.0;
constexpr double cdSecondGuess = 1000.0;
// log P below the lowest pressure.
constexpr double cdLowestLog = -10.0;

} // namespace

void CBroekhoffDeBoerThickness::SetDefaults() {
    m_dNumerator = -16.11;
    m_dMultiplier = 0.1682;
    m_dExponent = -0.1137;
}

bool CBroekhoffDeBoerThickness::ReadData(std::istream &is) {
    // Reads the coefficients in the order WriteData writes them; changing one side alone would
    // swap their meaning.
    return ReadRecord(is, GetDiskVersion(), m_dNumerator, m_dMultiplier, m_dExponent);
}

bool CBroekhoffDeBoerThickness::WriteData(std::ostream &os) {
    return WriteRecord(os, m_dNumerator, m_dMultiplier, m_dExponent);
}

CStr CBroekhoffDeBoerThickness::GetName() const { return CStr(32043u); }

void CBroekhoffDeBoerThickness::Print(CReportOptionsTable &rTable) const {
    PrintRows(rTable, 32050, {{32053, 3, m_dNumerator}, {32056, 3, m_dMultiplier}, {32055, 3, m_dExponent}});
}

CStr CBroekhoffDeBoerThickness::ToString() const {
    return "log(" + RelativePressureText() + ") = " + FormatG(m_dNumerator, 4) + " / t\u00B2 + " +
           FormatG(m_dMultiplier, 4) + " exp{ " + FormatG(m_dExponent, 4) + " t }";
}

double CBroekhoffDeBoerThickness::BDBFunc(double q, double t) const {
    // The equation multiplied by t², which removes the division by zero at t = 0, where the value
    // is simply minus the numerator.
    return t * t * (q - m_dMultiplier * std::exp(m_dExponent * t)) - m_dNumerator;
}

double CBroekhoffDeBoerThickness::BDBDeriv(double q, double t) const {
    return 2.0 * t * q - t * m_dMultiplier * std::exp(m_dExponent * t) * (m_dExponent * t + 2.0);
}

double CBroekhoffDeBoerThickness::BDBSolve(double dGuess, double q, bool *pfError) const {
    *pfError = false;
    unsigned uiSteps = 0;
    double t = dGuess;
    for (;;) {
        if (std::fabs(t) > cdMaxT)
            *pfError = true;
        const double f = BDBFunc(q, t);
        if (std::fabs(f) < cdTolerance)
            return t;
        const double dDeriv = BDBDeriv(q, t);
        if (dDeriv == 0) {
            *pfError = true;
            return t;
        }
        // With the default coefficients and P = 0.5, q is about -0.301; at t = 5 the function is
        // 6.20 and the slope -3.69, so the next t is about 6.68.
        t -= f / dDeriv;
        if (++uiSteps >= cuiMaxIter) {
            *pfError = true;
            return t;
        }
        if (*pfError)
            return t;
    }
}

double CBroekhoffDeBoerThickness::EvalAt(double dPressRel) const {
    const double q = dPressRel <= cdLowestPressure ? cdLowestLog : std::log10(dPressRel);
    // At t = 0 the function equals minus the numerator, so this rejects a positive numerator
    // before any iteration.
    if (BDBFunc(q, 0) < 0)
        return -1;
    bool fError = false;
    double t = BDBSolve(cdFirstGuess, q, &fError);
    // The second pass starts afresh: BDBSolve clears the error flag on entry, so the final result
    // depends on that pass alone.
    if (fError)
        t = BDBSolve(cdSecondGuess, q, &fError);
    return fError ? -1 : t;
}
