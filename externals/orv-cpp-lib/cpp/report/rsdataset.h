#pragma once
// CDataSetColumn: one column of report data, a list of unit-aware texts or a list of numbers in
// internal units, shared by table columns, graph curves and surfaces through PCDataSetColumn.
// The kind alone says which list is the column: the other list may still hold entries from before
// a change of kind, and no reader looks at it. A blank number is a quiet NaN, a blank text " ".

#include "base/cstr.h"
#include "base/unitsstr.h"

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

class CDataSetColumn {
public:
    enum EDataType { ceEmpty = 0, ceText = 1, ceFloat = 2, ceEndOfEnum = 3 };

    using CFloatList = std::vector<double>;
    using CStrList = std::vector<CUnitsStr>;
    using CPtr = std::shared_ptr<CDataSetColumn>;

    static CPtr Create();

    CDataSetColumn(const CDataSetColumn &) = delete;
    CDataSetColumn &operator=(const CDataSetColumn &) = delete;

    // Kind ceEmpty, both lists emptied.
    void Clear();

    // The kind is ceEmpty: a text or number column without entries is not empty.
    bool IsEmpty() const { return m_eSetType == ceEmpty; }
    bool IsTypeString() const { return m_eSetType == ceText; }
    bool IsTypeNumber() const { return m_eSetType == ceFloat; }
    EDataType GetType() const { return m_eSetType; }
    size_t GetItemCount() const;

    const CStrList &GetStringList() const { return m_StrList; }
    CStrList &GetStringList() { return m_StrList; }
    const CFloatList &GetFloatList() const { return m_FloatList; }
    // Makes the column a number column, then hands out its numbers to fill in place.
    CFloatList &GetFloatList();

    // 0 unless a number column with numbers; otherwise the first value, replaced only by a
    // strictly smaller (larger) one: a NaN never replaces it, but a NaN in the first place stays.
    double GetMinValue() const;
    double GetMaxValue() const;

    // Texts: each makes the column a text column first; the numbers stay as they are.
    void AppendItem(const CUnitsStr &cszText);
    void AppendItem(const CStr &cszText);
    void AppendItem(const CStr *pszTexts, size_t uiCount);
    // Clear(), then the texts one by one: no texts leave the column empty.
    void FillData(const CStr *pszTexts, size_t uiCount);

    // Numbers: each makes the column a number column; the texts stay as they are.
    void FillData(const CFloatList &cvdValues);
    // The values as doubles; a quantity gives the double it holds, unconverted.
    template <typename T, typename = std::enable_if_t<std::is_convertible_v<const T &, double>>>
    void AppendItem(const T *ptValues, size_t uiCount) {
        m_eSetType = ceFloat;
        if (!ptValues)
            return;
        m_FloatList.reserve(m_FloatList.size() + uiCount);
        for (size_t i = 0; i < uiCount; ++i)
            m_FloatList.push_back(static_cast<double>(ptValues[i]));
    }
    // Clear(), then the values: no values leave an empty number column.
    template <typename T, typename = std::enable_if_t<std::is_convertible_v<const T &, double>>>
    void FillData(const T *ptValues, size_t uiCount) {
        Clear();
        AppendItem(ptValues, uiCount);
    }

    // A NaN on a number column, otherwise the text " " (which makes an empty column a text column).
    void AppendBlank();

private:
    CDataSetColumn() = default;

    EDataType m_eSetType = ceEmpty;
    CStrList m_StrList;
    CFloatList m_FloatList;
};

using PCDataSetColumn = CDataSetColumn::CPtr;
