#pragma once
// CNumVector<T>: the owning array of the numerical library, with its binary forms.
//
// Storage is allocated at exactly the size asked for; shrinking or keeping the length reuses it,
// so iterative algorithms can re-dimension work arrays on every step without allocating.
// Indexes are never checked.

#include "base/dataarchive.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>
#include <type_traits>
#include <utility>
#include <vector>

namespace NNumVector {
// Counts read from a stream above this are refused: nothing is allocated for them.
constexpr uint32_t cuiMaxReadCount = 10000000u;
} // namespace NNumVector

template <typename T> class CNumVector {
public:
    size_t m_iDim = 0;
    size_t m_iAlloc = 0;
    T *m_aValue = nullptr;

    CNumVector() = default;
    explicit CNumVector(size_t N) { SetDim(N); }
    CNumVector(size_t N, const T *pValues) {
        SetDim(N);
        std::copy(pValues, pValues + N, m_aValue);
    }
    CNumVector(const CNumVector &rhs) : CNumVector(rhs.m_iDim, rhs.m_aValue) {}
    CNumVector(const std::vector<T> &rhs) {
        SetDim(rhs.size());
        std::copy(rhs.begin(), rhs.end(), m_aValue);
    }
    CNumVector(CNumVector &&rv) noexcept { Swap(rv); }
    CNumVector(T a, T b) : CNumVector(2) {
        m_aValue[0] = a;
        m_aValue[1] = b;
    }
    CNumVector(T a, T b, T c) : CNumVector(3) {
        m_aValue[0] = a;
        m_aValue[1] = b;
        m_aValue[2] = c;
    }
    ~CNumVector() { SetDim(0, true); }

    CNumVector &operator=(const CNumVector &rhs) {
        if (this != &rhs) {
            SetDim(rhs.m_iDim);
            std::copy(rhs.begin(), rhs.end(), m_aValue);
        }
        return *this;
    }
    // The source ends up with this vector's old storage and releases it.
    CNumVector &operator=(CNumVector &&rv) noexcept {
        Swap(rv);
        return *this;
    }
    void Swap(CNumVector &rv) noexcept {
        std::swap(m_iDim, rv.m_iDim);
        std::swap(m_iAlloc, rv.m_iAlloc);
        std::swap(m_aValue, rv.m_aValue);
    }

    size_t Dim() const { return m_iDim; }
    size_t size() const { return m_iDim; }
    bool empty() const { return m_iDim == 0; }
    T &operator[](size_t i) { return m_aValue[i]; }
    const T &operator[](size_t i) const { return m_aValue[i]; }
    T &operator()(size_t i) { return m_aValue[i]; }
    const T &operator()(size_t i) const { return m_aValue[i]; }
    T *Data() { return m_aValue; }
    const T *Data() const { return m_aValue; }
    T *begin() { return m_aValue; }
    T *end() { return m_aValue + m_iDim; }
    const T *begin() const { return m_aValue; }
    const T *end() const { return m_aValue + m_iDim; }
    operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

    void SetDim(size_t N) { SetDim(N, true); }
    // fFree false: the storage belongs to someone else now and is forgotten, not released.
    // Growing never keeps the old values; new elements are not initialised.
    void SetDim(size_t N, bool fFree) {
        if (fFree && N > 0 && m_iAlloc >= N) {
            m_iDim = N;
            return;
        }
        if (fFree)
            delete[] m_aValue;
        m_aValue = nullptr;
        m_iAlloc = 0;
        m_iDim = 0;
        if (N > 0)
            m_aValue = new T[N];
        m_iAlloc = N;
        m_iDim = N;
    }
    // Like SetDim, but the values in use stay at the front.
    void Resize(size_t N) {
        if (N <= m_iAlloc) {
            m_iDim = N;
            return;
        }
        T *aNew = new T[N];
        std::copy(begin(), end(), aNew);
        delete[] m_aValue;
        m_aValue = aNew;
        m_iAlloc = N;
        m_iDim = N;
    }

    void Zero() {
        if constexpr (std::is_trivially_copyable<T>::value) {
            if (m_iDim > 0)
                std::memset(static_cast<void *>(m_aValue), 0, m_iDim * sizeof(T));
        } else {
            std::fill(begin(), end(), T());
        }
    }
    template <typename S> CNumVector &operator*=(S s) {
        for (T &r : *this)
            r *= s;
        return *this;
    }
    template <typename S> CNumVector &operator/=(S s) {
        for (T &r : *this)
            r /= s;
        return *this;
    }
    // Element-wise over the first min(Dim, other Dim) elements.
    CNumVector &operator+=(const CNumVector &rhs) {
        for (size_t i = 0; i < std::min(m_iDim, rhs.m_iDim); ++i)
            m_aValue[i] += rhs.m_aValue[i];
        return *this;
    }
    CNumVector &operator-=(const CNumVector &rhs) {
        for (size_t i = 0; i < std::min(m_iDim, rhs.m_iDim); ++i)
            m_aValue[i] -= rhs.m_aValue[i];
        return *this;
    }
    // this += scale * other, element-wise over the common length.
    template <typename S> CNumVector &Add(S scale, const CNumVector &rhs) {
        for (size_t i = 0; i < std::min(m_iDim, rhs.m_iDim); ++i)
            m_aValue[i] += scale * rhs.m_aValue[i];
        return *this;
    }
    bool operator==(const CNumVector &rhs) const {
        return m_iDim == rhs.m_iDim && std::equal(begin(), end(), rhs.begin());
    }
    bool operator!=(const CNumVector &rhs) const { return !(*this == rhs); }

    // Binary form: a 32-bit element count in native byte order, then the raw elements.
    void Write(std::ostream &os) const {
        uint32_t uiCount = static_cast<uint32_t>(m_iDim);
        os.write(reinterpret_cast<const char *>(&uiCount), sizeof uiCount);
        WriteData(os);
    }
    void WriteData(std::ostream &os) const {
        static_assert(std::is_trivially_copyable<T>::value, "raw binary form");
        if (m_iDim > 0)
            os.write(reinterpret_cast<const char *>(m_aValue),
                     static_cast<std::streamsize>(GetBuffDataSize()));
    }
    // A count above the limit, or of more bytes than the stream can still hold, sets exactly
    // failbit and leaves the vector unchanged.
    void Read(std::istream &is) {
        uint32_t uiCount = 0;
        is.read(reinterpret_cast<char *>(&uiCount), sizeof uiCount);
        if (uiCount > NNumVector::cuiMaxReadCount ||
            uiCount * uint64_t{sizeof(T)} > CDataArchive::ReadLimit(is)) {
            is.clear(std::ios::failbit);
            return;
        }
        SetDim(uiCount);
        ReadData(is);
    }
    void ReadData(std::istream &is) {
        static_assert(std::is_trivially_copyable<T>::value, "raw binary form");
        if (m_iDim > 0)
            is.read(reinterpret_cast<char *>(m_aValue), static_cast<std::streamsize>(GetBuffDataSize()));
    }

    size_t GetBuffSize() const { return sizeof(uint32_t) + GetBuffDataSize(); }
    size_t GetBuffDataSize() const { return m_iDim * sizeof(T); }
    char *PutBuff(char *pBuff) const {
        uint32_t uiCount = static_cast<uint32_t>(m_iDim);
        std::memcpy(pBuff, &uiCount, sizeof uiCount);
        return PutBuffData(pBuff + sizeof uiCount);
    }
    char *PutBuffData(char *pBuff) const {
        static_assert(std::is_trivially_copyable<T>::value, "raw binary form");
        if (m_iDim > 0)
            std::memcpy(pBuff, m_aValue, GetBuffDataSize());
        return pBuff + GetBuffDataSize();
    }
    // The caller guarantees that the buffer holds what it describes. A count above the stream
    // limit is refused as well: *pfValid becomes false, nothing is consumed or allocated.
    const char *GetBuff(const char *pBuff, bool *pfValid = nullptr) {
        if (pfValid && !*pfValid)
            return pBuff;
        uint32_t uiCount = 0;
        std::memcpy(&uiCount, pBuff, sizeof uiCount);
        if (uiCount > NNumVector::cuiMaxReadCount) {
            if (pfValid)
                *pfValid = false;
            return pBuff;
        }
        SetDim(uiCount);
        return GetBuffData(pBuff + sizeof uiCount, pfValid);
    }
    const char *GetBuffData(const char *pBuff, bool *pfValid = nullptr) {
        static_assert(std::is_trivially_copyable<T>::value, "raw binary form");
        if (pfValid && !*pfValid)
            return pBuff;
        if (m_iDim > 0)
            std::memcpy(static_cast<void *>(m_aValue), pBuff, GetBuffDataSize());
        return pBuff + GetBuffDataSize();
    }
};

CNumVector<double> ToDouble(const CNumVector<float> &cvf);
CNumVector<bool> ToBool(const CNumVector<unsigned char> &cvuc);
