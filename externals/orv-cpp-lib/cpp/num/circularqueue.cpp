/*
 * Keeps a ring of values and their running sum, which every change updates along with the values.
 * m_iFront is -1 until a value has been put in, and Index treats that as 0.
 */
#include "num/circularqueue.h"

CCircularQueue::CCircularQueue(size_t uiCapacity)
    : m_vX(uiCapacity), m_iFront(-1), m_uiSize(0), m_dRunningSum(0) {}

CCircularQueue::CCircularQueue(size_t n, const double *adValues)
    : m_vX(n, adValues), m_iFront(0), m_uiSize(n), m_dRunningSum(0) {
    for (double x : m_vX)
        m_dRunningSum += x;
}

size_t CCircularQueue::Index(size_t i) const {
    const size_t uiFront = m_iFront < 0 ? 0 : size_t(m_iFront);
    // Needs a capacity above 0, since it is the divisor.
    return (uiFront + i) % Capacity();
}

void CCircularQueue::Enqueue(double x) {
    if (IsFull())
        return;
    if (m_iFront < 0)
        m_iFront = 0;
    m_vX[Index(m_uiSize)] = x;
    m_dRunningSum += x;
    ++m_uiSize;
}

void CCircularQueue::Dequeue() {
    if (IsEmpty())
        return;
    m_dRunningSum -= m_vX[Index(0)];
    --m_uiSize;
    // Wraps at the end of the storage: with capacity 3, front 2 becomes 0.
    m_iFront = int(Index(1));
}

void CCircularQueue::PopfrontPushback(double x) {
    if (Capacity() == 0)
        return;
    if (IsFull())
        Dequeue();
    Enqueue(x);
}

void CCircularQueue::ShiftData(double dShift) {
    for (size_t i = 0; i < m_uiSize; ++i)
        m_vX[Index(i)] += dShift;
    m_dRunningSum += dShift * double(m_uiSize);
}

// The old values stay in the storage and remain visible through RawData.
void CCircularQueue::Clear() {
    m_iFront = -1;
    m_uiSize = 0;
    m_dRunningSum = 0;
}
