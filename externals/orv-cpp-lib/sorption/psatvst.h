#pragma once
// CPsatVsT: a short list of (saturation pressure, temperature) pairs, at most ten, such as the
// points of a saturation-pressure tube calibration, and the conversions between the two through
// a least-squares fit of ln Psat over temperature (CLogNNLS, refitted on every conversion).
//
// Units follow the caller (the P0 sources use mmHg and K). The conversions expect the pairs in
// ascending temperature with ascending pressure; keeping them so is the caller's affair.

#include "base/metadata.h"

#include <cstddef>
#include <vector>

namespace NPsatVsT {

struct SElement : public NMeta::IsDataContainer {
    SElement() = default;
    SElement(double dP, double dT) : dPsat(dP), dTemperature(dT) {}
    double dPsat = 0;
    double dTemperature = 0;
};

using VData = std::vector<SElement>;

} // namespace NPsatVsT

class CPsatVsT : public NMeta::IsIterable {
public:
    enum { ceMaxPairs = 10 };

    CPsatVsT() { m_vData.reserve(ceMaxPairs); }

    // Each ignored when the list already holds ten pairs; Insert also when iRow > Size().
    void Append(double dPsat, double dTemperature);
    void Insert(size_t iRow, double dPsat, double dTemperature);
    // Ignored when iRow >= Size().
    void Delete(size_t iRow);
    void Clear() { m_vData.clear(); }

    size_t Size() const { return m_vData.size(); }
    size_t size() const { return m_vData.size(); }
    bool empty() const { return m_vData.empty(); }

    // 0 when there is no such pair.
    double GetPsat(size_t iRow) const { return iRow < Size() ? m_vData[iRow].dPsat : 0; }
    double GetTemperature(size_t iRow) const { return iRow < Size() ? m_vData[iRow].dTemperature : 0; }
    double GetLastPsat() const { return empty() ? 0 : m_vData.back().dPsat; }
    double GetLastTemperature() const { return empty() ? 0 : m_vData.back().dTemperature; }
    // Ignored when iRow >= Size().
    void SetPsat(size_t iRow, double dPsat);
    void SetTemperature(size_t iRow, double dTemperature);

    NPsatVsT::VData::iterator begin() { return m_vData.begin(); }
    NPsatVsT::VData::iterator end() { return m_vData.end(); }
    NPsatVsT::VData::const_iterator begin() const { return m_vData.begin(); }
    NPsatVsT::VData::const_iterator end() const { return m_vData.end(); }

    // True with the fitted value when the argument lies within the stored range, its ends
    // included. Outside it, false with the nearest end pair's value (no extrapolation). False
    // with 0 when the list is empty, when any pair holds a value that is not positive and finite
    // (its logarithm would spoil the whole fit) or when the argument is not a number.
    bool CalcPsatFromTemp(double *pdPsat, double dTemperature) const;
    bool CalcTempFromPsat(double *pdTemperature, double dPsat) const;

private:
    // Whether every pair can take part in the fit.
    bool AllPairsUsable() const;

    NPsatVsT::VData m_vData;
};
