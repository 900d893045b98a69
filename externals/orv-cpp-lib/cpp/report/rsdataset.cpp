/*
 * Fills a column with texts or numbers and answers its count, minimum and maximum from the list
 * that its kind selects. The text overloads all end in the one for CUnitsStr, which switches the
 * kind before it appends.
 */
#include "report/rsdataset.h"

#include <limits>

CDataSetColumn::CPtr CDataSetColumn::Create() { return CPtr(new CDataSetColumn()); }

void CDataSetColumn::Clear() {
    m_eSetType = ceEmpty;
    m_StrList.clear();
    m_FloatList.clear();
}

size_t CDataSetColumn::GetItemCount() const {
    // An empty column takes the number branch and gives 0, because Clear() empties that list too.
    return m_eSetType == ceText ? m_StrList.size() : m_FloatList.size();
}

CDataSetColumn::CFloatList &CDataSetColumn::GetFloatList() {
    m_eSetType = ceFloat;
    return m_FloatList;
}

namespace {

template <typename FnBetter> double Extreme(const CDataSetColumn &cColumn, FnBetter fnBetter) {
    if (!cColumn.IsTypeNumber() || cColumn.GetFloatList().empty())
        return 0;
    const CDataSetColumn::CFloatList &cvd = cColumn.GetFloatList();
    double d = cvd.front();
    for (double dValue : cvd)
        if (fnBetter(dValue, d))
            d = dValue;
    return d;
}

} // namespace

double CDataSetColumn::GetMinValue() const {
    return Extreme(*this, [](double a, double b) { return a < b; });
}

double CDataSetColumn::GetMaxValue() const {
    return Extreme(*this, [](double a, double b) { return a > b; });
}

void CDataSetColumn::AppendItem(const CUnitsStr &cszText) {
    m_eSetType = ceText;
    m_StrList.push_back(cszText);
}

void CDataSetColumn::AppendItem(const CStr &cszText) { AppendItem(CUnitsStr(cszText)); }

void CDataSetColumn::AppendItem(const CStr *pszTexts, size_t uiCount) {
    // Set before the loop, so a null pointer or a count of 0 still turns the column into a text
    // column.
    m_eSetType = ceText;
    for (size_t i = 0; pszTexts && i < uiCount; ++i)
        AppendItem(pszTexts[i]);
}

void CDataSetColumn::FillData(const CStr *pszTexts, size_t uiCount) {
    Clear();
    for (size_t i = 0; pszTexts && i < uiCount; ++i)
        AppendItem(pszTexts[i]);
}

void CDataSetColumn::FillData(const CFloatList &cvdValues) {
    m_eSetType = ceFloat;
    m_FloatList = cvdValues;
}

void CDataSetColumn::AppendBlank() {
    if (m_eSetType == ceFloat)
        m_FloatList.push_back(std::numeric_limits<double>::quiet_NaN());
    else
        AppendItem(CStr(" "));
}
