#pragma once
// CNumSmoothSG: a running Savitzky-Golay filter over a sliding window of equally spaced samples,
// giving the value, first and second derivative at the sample nl places from the oldest.
//
// Coefficients come from stored tables for common windows or are computed once per process into
// a cache that is never freed. A symmetric window of order 2 or less that is not stored has no
// coefficients: it smooths with the window mean and takes the least-squares slope.

#include "num/circularqueue.h"
#include "num/numvector.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CNumSmoothSG {
public:
    // Empty window of nl + nr + 1 samples, polynomial order m.
    CNumSmoothSG(size_t nl, size_t nr, size_t m);
    // (dim/2, dim/2, 2): an even dim gives a window of dim + 1.
    explicit CNumSmoothSG(size_t dim);
    // The window starts full with the nl + nr + 1 values at x, oldest first.
    CNumSmoothSG(size_t nl, size_t nr, size_t m, const double *x);
    // The values of x are added in order to a window of nl + nr + 1: with more, the newest stay.
    CNumSmoothSG(size_t nl, size_t nr, size_t m, const CNumVector<double> &x);
    // A window full of the n given values, with the coefficients of (n/2, n/2, 2). An even n has no
    // window of matching coefficients, so it smooths with the mean.
    explicit CNumSmoothSG(const CNumVector<double> &x);
    CNumSmoothSG(size_t dim, const double *x);
    virtual ~CNumSmoothSG();
    CNumSmoothSG(CNumSmoothSG &&) = default;
    CNumSmoothSG &operator=(CNumSmoothSG &&) = default;

    // New window and coefficients; the values present stay, in time order, the newest when fewer fit.
    void SetDim(size_t nl, size_t nr, size_t m);
    // Appends a sample; when the window is full the oldest drops out.
    void AddPoint(double x);
    void ShiftData(double shift);
    // Per sample spacing of 1. Before the window is full they run over the values present.
    double Smooth() const;
    double Deriv1() const;
    double Deriv2() const;
    // Empties the window; capacity and coefficients stay.
    void Clear();

    bool IsInitialized() const { return m_pX && m_pX->IsFull(); }
    size_t Dim() const { return m_pX ? m_pX->Capacity() : 0; }
    // The window's storage, in storage order rather than time order.
    const double *Data() const { return m_pX ? m_pX->RawData() : nullptr; }

    // The nl + nr + 1 coefficients for derivative order deriv (0, 1 or 2; null above), index 0 the
    // leftmost sample, without the factorial of the derivative order. Valid for the life of the
    // process. An order above nl + nr gives meaningless values, a derivative above m zeros.
    static const double *FindSmooth(size_t nl, size_t nr, size_t m, size_t deriv);

private:
    struct SCoef {
        uint16_t uiNL;
        uint16_t uiNR;
        uint16_t uiM;
        const double *pdSmooth;
        const double *pdDeriv1;
    };
    static constexpr size_t cuiStoredWindows = 19;
    static const SCoef s_asCoef[cuiStoredWindows];

    // A new window, empty of nl + nr + 1 or full of the n values at x, and its coefficients.
    void SetCoeff(size_t nl, size_t nr, size_t m, const double *x, size_t n);
    // Σ c_i · value_i over the values present, oldest first.
    double Dot(const double *pdCoef) const;

    std::unique_ptr<CCircularQueue> m_pX;
    const double *m_pdSmooth = nullptr;
    const double *m_pdDeriv1 = nullptr;
    const double *m_pdDeriv2 = nullptr;
};
