#pragma once
// CNumSmoothSGFull: Savitzky-Golay smoothing of a whole series, edges included: each output is one
// dot product over a full window of nl + nr + 1 samples, the edge points using the first or last
// window with an off-centre fit. Either in one call or as a stream fed sample by sample.

#include "num/numvector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CNumSmoothSGFull {
public:
    CNumSmoothSGFull(uint16_t nl, uint16_t nr, uint16_t m);

    // Smooths n values of in into out, which must not overlap it. Fewer values than a window are
    // copied unsmoothed. Leaves the stream alone.
    void Smooth(size_t n, const double *in, double *out) const;
    // The first derivative at every value of the same polynomials, divided by dSpacing (taken as 1
    // when 0). Fewer values than a window come back unchanged.
    std::vector<double> Deriv1(const std::vector<double> &vdValues, double dSpacing) const;

    // The stream: feed a raw sample with AddRaw whenever HasSmooth() is false and samples remain,
    // take a value with GetSmooth whenever HasSmooth() is true, and after the last sample call
    // EndOfData and take values while HasSmooth() holds. One smoothed value comes out per raw
    // sample, in order; a stream shorter than a window comes out unsmoothed. Calls out of turn
    // change nothing (GetSmooth then gives 0).
    void AddRaw(double dRaw);
    double GetSmooth();
    void EndOfData();
    bool IsIdle() const { return m_eState == ceIdle; }
    bool NeedsRaw() const { return m_fNeedsRaw; }
    bool HasSmooth() const { return m_fHasSmooth; }

private:
    enum EState : uint32_t {
        ceIdle = 0,
        ceInitLoad = 1,
        ceInitGet = 2,
        ceBodyGet = 3,
        ceBodyPut = 4,
        ceFinalGet = 5,
        ceFewPoints = 6
    };

    size_t Width() const { return size_t(m_uiNL) + m_uiNR + 1; }
    // Coefficients of derivative uiDeriv for uiLeft samples to the left and uiRight to the right.
    const double *Coef(size_t uiLeft, size_t uiRight, size_t uiDeriv = 0) const;
    // Smooth or Deriv1 without the spacing: every output from its full window.
    void Filter(size_t n, const double *in, double *out, size_t uiDeriv) const;
    // The last coefficients over the current window.
    double Apply() const;
    void LoadedOne();
    void Finish();

    uint16_t m_uiNL;
    uint16_t m_uiNR;
    uint16_t m_uiM;
    CNumVector<double> m_cX;
    EState m_eState = ceIdle;
    uint16_t m_uiCount = 0;
    uint16_t m_uiCurrent = 0;
    const double *m_aCoef = nullptr;
    bool m_fNeedsRaw = true;
    bool m_fHasSmooth = false;
};
