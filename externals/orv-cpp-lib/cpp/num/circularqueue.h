#pragma once
// CCircularQueue: the sliding window of a running filter, a ring of values with their running sum.

#include "num/numvector.h"

#include <cstddef>

class CCircularQueue {
public:
    // Empty, for up to uiCapacity values.
    explicit CCircularQueue(size_t uiCapacity);
    // Full with the n values at adValues, oldest first.
    CCircularQueue(size_t n, const double *adValues);

    // Appends x; nothing when the window is full.
    void Enqueue(double x);
    // Drops the oldest value; nothing when the window is empty.
    void Dequeue();
    // Appends x, dropping the oldest value when the window is full.
    void PopfrontPushback(double x);
    // Adds dShift to every value present.
    void ShiftData(double dShift);
    void Clear();

    // Storage index of value i, i = 0 being the oldest.
    size_t Index(size_t i) const;
    double operator[](size_t i) const { return m_vX[Index(i)]; }

    // Kept incrementally, so it drifts with rounding over very long runs.
    double Sum() const { return m_dRunningSum; }
    size_t Size() const { return m_uiSize; }
    size_t Capacity() const { return m_vX.Dim(); }
    bool IsEmpty() const { return m_uiSize == 0; }
    bool IsFull() const { return m_uiSize == Capacity(); }
    // The storage, in storage order rather than time order.
    const double *RawData() const { return m_vX.Data(); }
    const CNumVector<double> &Data() const { return m_vX; }

private:
    CNumVector<double> m_vX;
    int m_iFront;
    size_t m_uiSize;
    double m_dRunningSum;
};
