#pragma once
// CUnitsStr: a unit-aware text, a template with placeholders for unit selections, unit labels
// and numbered values that carry their own formatters.

#include "base/cstr.h"
#include "base/formatter.h"

#include <rapidjson/document.h>
#include <string>
#include <vector>

class CUnitsStr {
public:
    CUnitsStr() = default;
    CUnitsStr(const CStr& szFormat) : m_szFormat(szFormat) {}
    // "{%0%}" with that one value: its printed text and units.
    explicit CUnitsStr(const TFormattedNumeric<double>& cxdVal);
    CUnitsStr(CStr szFormat, const std::vector<TFormattedNumeric<double>>& cvxdValues)
        : m_szFormat(std::move(szFormat)), m_vxdValues(cvxdValues) {}

    const CStr& GetFormat() const { return m_szFormat; }
    const std::vector<TFormattedNumeric<double>>& GetValues() const { return m_vxdValues; }

private:
    CStr m_szFormat;
    std::vector<TFormattedNumeric<double>> m_vxdValues;
};

// {"format": template, "values": [{"units", "format", "value"}, ...]}: the template unexpanded,
// each value internal with its formatter's units and stored print format.
rapidjson::Value ToJson(rapidjson::Document::AllocatorType& rAlloc, const CUnitsStr& cData);

namespace NUnitsStr {
std::string JsonSchema();
} // namespace NUnitsStr
