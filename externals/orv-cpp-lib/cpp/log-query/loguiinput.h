#pragma once
// CLogUIInput: an input form, a title and named fields (numbers with a formatter, plain numbers
// with limits, texts, choices) with their current values, sent to the user interface as JSON and
// updated from the user's answer. The answer is the user's: a value outside its limits, a text
// longer than allowed or a choice not offered is stored as given, so callers check the fields
// (InvalidFields) before they use the values.

#include "base/cstr.h"
#include "base/formatter.h"

#include <cstdint>
#include <rapidjson/document.h>
#include <string>
#include <utility>
#include <vector>

class CLogUIInput {
public:
    struct SStringData {
        CStr szName;
        CStr szValue;
        int32_t iMaxLength;
    };
    struct SChoiceData {
        CStr szName;
        CStr szValue;
        std::vector<CStr> vszChoice;
    };
    struct SBareDoubleData {
        CStr szName;
        double dMin;
        double dMax;
        int32_t iPrec;
        CStr szUnits;
        double dValue;
    };

    explicit CLogUIInput(const CStr &cszTitle) : m_cszTitle(cszTitle) {}
    CLogUIInput(CLogUIInput &&) = default;

    const CStr &GetTitle() const { return m_cszTitle; }

    void Add(const CStr &name, TFormattedNumeric<double> value);
    void Add(const CStr &name, double dMin, double dMax, int iPrec, const CStr &szUnits, double dValue);
    void Add(const CStr &name, const CStr &szValue, int iMaxLength);
    void Add(const CStr &name, const CStr &szValue, const std::vector<CStr> &vszChoices);

    // The first numeric field of the name (formatter-based fields first); 1.0 when there is none.
    double GetDouble(const CStr &name) const;
    // The first text field of the name, else the first choice field; empty when there is none.
    CStr GetString(const CStr &name) const;

    // {"format": {"fields": {...}, "layout": [...]}, "data": {...}} in the caller's allocator.
    rapidjson::Value InputFormJson(rapidjson::Document::AllocatorType &alloc) const;
    // Takes the members of a JSON object that match a field by name and kind; ignores the rest.
    void UpdateValuesFromJson(const std::string &szDataJson);
    // The names of the fields that the last answer did not set (absent, of the wrong kind, or no
    // answer taken yet), in layout order: such a field still holds its initial value.
    std::vector<CStr> UnansweredFields() const;

    // The names of the fields whose values break their limits (range of the formatter or of a
    // plain number, maximum length, offered choices), in layout order; empty when all are usable.
    std::vector<CStr> InvalidFields() const;

private:
    const CStr m_cszTitle;
    std::vector<CStr> m_vszLayoutOrder;
    std::vector<std::pair<CStr, TFormattedNumeric<double>>> m_vsDoublePrompts;
    std::vector<SStringData> m_vsStringPrompts;
    std::vector<SChoiceData> m_vsChoicePrompts;
    std::vector<SBareDoubleData> m_vsBareDoublePrompts;
    std::vector<CStr> m_vszAnswered; // by the last answer
};
