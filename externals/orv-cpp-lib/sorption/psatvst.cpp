/*
 * Keeps a capped, editable list of pressure and temperature pairs and converts between the two
 * quantities. A conversion first screens its input: the list must hold usable pairs, the argument
 * must be a number, and it must lie between the first and last pair. Only then is a CLogNNLS fit
 * built from the whole list, so an edit needs no refresh step, but repeated conversions each pay
 * for a new fit.
 */
#include "sorption/psatvst.h"

#include "base/orvsyslog.h"
#include "sorption/lognnls.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// The debugging check of a fit's slope, when the host asked for it.
void CheckSlope(const CLogNNLS &cFit) {
    // The check only writes to the log; the conversion returns its fitted value whatever the
    // outcome.
    if (debugNNLS != 0 && !cFit.Check1stDeriv())
        WriteSyslogDebug("The saturation-pressure fit falls near the top of its temperature range.");
}

// Infinity would pass the sign test alone, so finiteness is tested as well.
bool Usable(double d) { return std::isfinite(d) && d > 0; }

} // namespace

void CPsatVsT::Append(double dPsat, double dTemperature) {
    if (Size() < ceMaxPairs)
        m_vData.emplace_back(dPsat, dTemperature);
}

void CPsatVsT::Insert(size_t iRow, double dPsat, double dTemperature) {
    // iRow equal to Size() is accepted and adds the pair at the end.
    if (Size() < ceMaxPairs && iRow <= Size())
        m_vData.emplace(m_vData.begin() + static_cast<std::ptrdiff_t>(iRow), dPsat, dTemperature);
}

void CPsatVsT::Delete(size_t iRow) {
    if (iRow < Size())
        m_vData.erase(m_vData.begin() + static_cast<std::ptrdiff_t>(iRow));
}

void CPsatVsT::SetPsat(size_t iRow, double dPsat) {
    if (iRow < Size())
        m_vData[iRow].dPsat = dPsat;
}

void CPsatVsT::SetTemperature(size_t iRow, double dTemperature) {
    if (iRow < Size())
        m_vData[iRow].dTemperature = dTemperature;
}

bool CPsatVsT::AllPairsUsable() const {
    return std::all_of(m_vData.begin(), m_vData.end(),
                       [](const NPsatVsT::SElement &s) { return Usable(s.dPsat) && Usable(s.dTemperature); });
}

bool CPsatVsT::CalcPsatFromTemp(double *pdPsat, double dTemperature) const {
    *pdPsat = 0;
    // The empty test must come before front() and back() are touched. A NaN argument has to be
    // caught here because both range comparisons below would be false for it and let it through to
    // the fit.
    if (empty() || !AllPairsUsable() || std::isnan(dTemperature))
        return false;
    // The first and last pairs are taken as the ends of the range without a search, which is why
    // the order of the pairs matters. With pairs from 76 to 78, a temperature of 75 yields the
    // pressure stored at 76 and false.
    if (dTemperature < m_vData.front().dTemperature) {
        *pdPsat = m_vData.front().dPsat;
        return false;
    }
    if (dTemperature > m_vData.back().dTemperature) {
        *pdPsat = m_vData.back().dPsat;
        return false;
    }
    const CLogNNLS cFit(m_vData);
    CheckSlope(cFit);
    *pdPsat = cFit.GetX(dTemperature);
    return true;
}

bool CPsatVsT::CalcTempFromPsat(double *pdTemperature, double dPsat) const {
    *pdTemperature = 0;
    if (empty() || !AllPairsUsable() || std::isnan(dPsat))
        return false;
    if (dPsat < m_vData.front().dPsat) {
        *pdTemperature = m_vData.front().dTemperature;
        return false;
    }
    if (dPsat > m_vData.back().dPsat) {
        *pdTemperature = m_vData.back().dTemperature;
        return false;
    }
    const CLogNNLS cFit(m_vData);
    CheckSlope(cFit);
    *pdTemperature = cFit.GetY(dPsat);
    return true;
}
