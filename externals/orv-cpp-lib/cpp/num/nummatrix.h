#pragma once
// CNumMatrix<T>: a matrix stored row by row as an array of CNumVector rows, with its binary form.
// Rows past m_iRows may keep storage from an earlier, larger shape. Indexes are never checked.

#include "num/numvector.h"

template <typename T> class CNumMatrix {
public:
    size_t m_iAllocRows = 0;
    size_t m_iRows = 0;
    size_t m_iColumns = 0;
    CNumVector<T> *m_aRow = nullptr;

    CNumMatrix() = default;
    CNumMatrix(size_t iRows, size_t iColumns) { SetDim(iRows, iColumns); }
    CNumMatrix(const CNumMatrix &rhs) { *this = rhs; }
    CNumMatrix(CNumMatrix &&rv) noexcept { Swap(rv); }
    ~CNumMatrix() { delete[] m_aRow; }

    CNumMatrix &operator=(const CNumMatrix &rhs) {
        if (this != &rhs) {
            SetDim(rhs.Rows(), rhs.Columns());
            for (size_t i = 0; i < m_iRows; ++i)
                std::copy(rhs.m_aRow[i].begin(), rhs.m_aRow[i].end(), m_aRow[i].begin());
        }
        return *this;
    }
    CNumMatrix &operator=(CNumMatrix &&rv) noexcept {
        Swap(rv);
        return *this;
    }
    void Swap(CNumMatrix &rv) noexcept {
        std::swap(m_iAllocRows, rv.m_iAllocRows);
        std::swap(m_iRows, rv.m_iRows);
        std::swap(m_iColumns, rv.m_iColumns);
        std::swap(m_aRow, rv.m_aRow);
    }

    size_t Rows() const { return m_iRows; }
    size_t Columns() const { return m_iColumns; }
    CNumVector<T> &operator[](size_t iRow) { return m_aRow[iRow]; }
    const CNumVector<T> &operator[](size_t iRow) const { return m_aRow[iRow]; }
    T &operator()(size_t iRow, size_t iCol) { return m_aRow[iRow][iCol]; }
    const T &operator()(size_t iRow, size_t iCol) const { return m_aRow[iRow][iCol]; }
    CNumVector<T> *Data() { return m_aRow; }
    const CNumVector<T> *Data() const { return m_aRow; }

    void SetDim(size_t iRows, size_t iColumns) { SetDim(iRows, iColumns, true); }
    // fFree false: the row array belongs to someone else now and is forgotten, not released.
    // A matrix whose shape does not change keeps its values; fresh rows always get their columns.
    void SetDim(size_t iRows, size_t iColumns, bool fFree) {
        if (!fFree) {
            m_aRow = nullptr;
            m_iAllocRows = 0;
        }
        bool fNewRows = iRows == 0 || m_iAllocRows < iRows;
        if (fNewRows) {
            delete[] m_aRow;
            m_aRow = nullptr;
            m_iAllocRows = 0;
            if (iRows > 0)
                m_aRow = new CNumVector<T>[iRows];
            m_iAllocRows = iRows;
        }
        if (fNewRows || iRows != m_iRows || iColumns != m_iColumns) {
            for (size_t i = 0; i < iRows; ++i)
                m_aRow[i].SetDim(iColumns);
        }
        m_iRows = iRows;
        m_iColumns = iColumns;
    }
    void Zero() {
        for (size_t i = 0; i < m_iRows; ++i)
            m_aRow[i].Zero();
    }

    // Element-wise over the common shape.
    CNumMatrix &operator+=(const CNumMatrix &rhs) {
        for (size_t i = 0; i < std::min(m_iRows, rhs.m_iRows); ++i)
            m_aRow[i] += rhs.m_aRow[i];
        return *this;
    }
    CNumMatrix &operator-=(const CNumMatrix &rhs) {
        for (size_t i = 0; i < std::min(m_iRows, rhs.m_iRows); ++i)
            m_aRow[i] -= rhs.m_aRow[i];
        return *this;
    }
    CNumMatrix &operator*=(T s) {
        for (size_t i = 0; i < m_iRows; ++i)
            m_aRow[i] *= s;
        return *this;
    }
    // The matrix product this x rhs; a shape mismatch leaves the matrix unchanged.
    CNumMatrix &operator*=(const CNumMatrix &rhs) {
        if (m_iColumns != rhs.m_iRows)
            return *this;
        CNumMatrix aProduct(m_iRows, rhs.m_iColumns);
        for (size_t i = 0; i < m_iRows; ++i) {
            for (size_t j = 0; j < rhs.m_iColumns; ++j) {
                T sum = T();
                for (size_t k = 0; k < m_iColumns; ++k)
                    sum += m_aRow[i][k] * rhs.m_aRow[k][j];
                aProduct.m_aRow[i][j] = sum;
            }
        }
        Swap(aProduct);
        return *this;
    }
    CNumMatrix Transpose() const {
        CNumMatrix aResult(m_iColumns, m_iRows);
        for (size_t i = 0; i < m_iRows; ++i)
            for (size_t j = 0; j < m_iColumns; ++j)
                aResult.m_aRow[j][i] = m_aRow[i][j];
        return aResult;
    }
    bool operator==(const CNumMatrix &rhs) const {
        if (m_iRows != rhs.m_iRows || m_iColumns != rhs.m_iColumns)
            return false;
        for (size_t i = 0; i < m_iRows; ++i)
            if (m_aRow[i] != rhs.m_aRow[i])
                return false;
        return true;
    }
    bool operator!=(const CNumMatrix &rhs) const { return !(*this == rhs); }

    // Binary form: 32-bit row and column counts in native byte order, then the rows' raw elements.
    void Write(std::ostream &os) const {
        uint32_t auiShape[2] = {static_cast<uint32_t>(m_iRows), static_cast<uint32_t>(m_iColumns)};
        os.write(reinterpret_cast<const char *>(auiShape), sizeof auiShape);
        WriteData(os);
    }
    void WriteData(std::ostream &os) const {
        for (size_t i = 0; i < m_iRows; ++i)
            m_aRow[i].WriteData(os);
    }
    // A shape of more elements than a vector may hold, or of more bytes than the stream can still
    // hold, sets exactly failbit and leaves the matrix unchanged, so a corrupt file never causes a
    // huge allocation. A row costs memory even without columns: it counts as one element.
    void Read(std::istream &is) {
        uint32_t uiRows = 0, uiColumns = 0;
        is.read(reinterpret_cast<char *>(&uiRows), sizeof uiRows);
        is.read(reinterpret_cast<char *>(&uiColumns), sizeof uiColumns);
        if (!IsPlausibleShape(uiRows, uiColumns) ||
            Cells(uiRows, uiColumns) * sizeof(T) > CDataArchive::ReadLimit(is)) {
            is.clear(std::ios::failbit);
            return;
        }
        SetDim(uiRows, uiColumns);
        ReadData(is);
    }
    void ReadData(std::istream &is) {
        for (size_t i = 0; i < m_iRows; ++i)
            m_aRow[i].ReadData(is);
    }

    // Memory form: the stream form's bytes, in caller-provided memory.
    size_t GetBuffSize() const { return 2 * sizeof(uint32_t) + m_iRows * m_iColumns * sizeof(T); }
    char *PutBuff(char *pBuff) const {
        uint32_t auiShape[2] = {static_cast<uint32_t>(m_iRows), static_cast<uint32_t>(m_iColumns)};
        std::memcpy(pBuff, auiShape, sizeof auiShape);
        pBuff += sizeof auiShape;
        for (size_t i = 0; i < m_iRows; ++i)
            pBuff = m_aRow[i].PutBuffData(pBuff);
        return pBuff;
    }
    // Same rules as CNumVector::GetBuff, with the stream form's limit on the shape.
    const char *GetBuff(const char *pBuff, bool *pfValid = nullptr) {
        if (pfValid && !*pfValid)
            return pBuff;
        uint32_t auiShape[2] = {0, 0};
        std::memcpy(auiShape, pBuff, sizeof auiShape);
        if (!IsPlausibleShape(auiShape[0], auiShape[1])) {
            if (pfValid)
                *pfValid = false;
            return pBuff;
        }
        SetDim(auiShape[0], auiShape[1]);
        pBuff += sizeof auiShape;
        for (size_t i = 0; i < m_iRows; ++i)
            pBuff = m_aRow[i].GetBuffData(pBuff, pfValid);
        return pBuff;
    }

private:
    static uint64_t Cells(uint32_t uiRows, uint32_t uiColumns) {
        return uint64_t{uiRows} * std::max<uint32_t>(uiColumns, 1);
    }
    static bool IsPlausibleShape(uint32_t uiRows, uint32_t uiColumns) {
        const uint64_t cuiMax = NNumVector::cuiMaxReadCount;
        return uiColumns <= cuiMax && Cells(uiRows, uiColumns) <= cuiMax;
    }
};
