/*
 * Keeps the fields of an input form in four lists, one per kind, writes them out as JSON and reads
 * the user's answer back into them. The lists are tied together only by field name, and a separate
 * list of names records the order of the Add calls. A caller adds the fields, sends the JSON from
 * InputFormJson, passes the answer to UpdateValuesFromJson, then asks UnansweredFields and
 * InvalidFields before reading values with GetDouble and GetString. Storing an answer involves no
 * limit check here, so a field can be answered and still invalid.
 */
#include "log-query/loguiinput.h"

#include "base/jsonhelpers.h"
#include "base/numericformat.h"
#include "base/units.h"
#include "base/utf8convert.h"

#include <algorithm>
#include <stdexcept>

namespace {

using TAlloc = rapidjson::Document::AllocatorType;

// The pointer goes into the vector itself, so it holds only until that vector next grows. With a
// repeated name the first record added wins.
template <typename TRecord> const TRecord *FindByName(const std::vector<TRecord> &v, const CStr &name) {
    auto it = std::find_if(v.begin(), v.end(), [&](const TRecord &r) { return r.szName == name; });
    return it == v.end() ? nullptr : &*it;
}

// rapidjson moves the contents out of the value it is given, hence the by-value parameter: callers
// pass a temporary or std::move a finished field.
void AddMember(rapidjson::Value &rObject, const CStr &szName, rapidjson::Value value, TAlloc &alloc) {
    rObject.AddMember(ToJson(alloc, szName), value, alloc);
}

// The members every field description ends with.
void AddTitle(rapidjson::Value &rField, const CStr &szName, TAlloc &alloc) {
    rField.AddMember("title", ToJson(alloc, szName), alloc);
    rField.AddMember("showTitle", true, alloc);
}

const rapidjson::Value *Member(const rapidjson::Value &cRoot, const CStr &szName) {
    const std::string &sz = szName;
    // The key borrows the name's bytes without a copy, which is enough for the duration of the
    // lookup. cRoot must be an object; UpdateValuesFromJson checks that first.
    auto it = cRoot.FindMember(rapidjson::Value(rapidjson::StringRef(sz.data(), sz.size())));
    return it == cRoot.MemberEnd() ? nullptr : &it->value;
}

// A text member of the answer, taken only when it is UTF-8 (a CStr must hold UTF-8).
bool TakeUtf8Text(const rapidjson::Value *p, CStr &rszText) {
    if (!p || !p->IsString())
        return false;
    // The explicit length keeps a text with an embedded zero character whole.
    std::string sz(p->GetString(), p->GetStringLength());
    try {
        // The conversion serves only as a check: its result is dropped, and a std::range_error
        // marks the text as refused. rszText is written after it, so a refused text leaves the old
        // value in place.
        NUtf8::ToWide(sz);
    } catch (const std::range_error &) {
        return false;
    }
    rszText = CStr(sz);
    return true;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a length limit applies to
// code points: of the two bytes C3 A9 only C3 counts, giving 1.
size_t CodePoints(const CStr &sz) {
    const std::string &s = sz;
    return static_cast<size_t>(
        std::count_if(s.begin(), s.end(), [](char ch) { return (ch & 0xC0) != 0x80; }));
}

} // namespace

// No Add overload refuses a name already in use: a repeated name stands twice in the layout and
// has two records.
void CLogUIInput::Add(const CStr &name, TFormattedNumeric<double> value) {
    m_vszLayoutOrder.push_back(name);
    m_vsDoublePrompts.emplace_back(name,
                                   TFormattedNumeric<double>(value.GetFormatter(), value.InternalValue()));
}

void CLogUIInput::Add(const CStr &name, double dMin, double dMax, int iPrec, const CStr &szUnits,
                      double dValue) {
    m_vszLayoutOrder.push_back(name);
    m_vsBareDoublePrompts.push_back({name, dMin, dMax, iPrec, szUnits, dValue});
}

void CLogUIInput::Add(const CStr &name, const CStr &szValue, int iMaxLength) {
    m_vszLayoutOrder.push_back(name);
    m_vsStringPrompts.push_back({name, szValue, iMaxLength});
}

void CLogUIInput::Add(const CStr &name, const CStr &szValue, const std::vector<CStr> &vszChoices) {
    m_vszLayoutOrder.push_back(name);
    m_vsChoicePrompts.push_back({name, szValue, vszChoices});
}

double CLogUIInput::GetDouble(const CStr &name) const {
    for (const auto &r : m_vsDoublePrompts)
        if (r.first == name)
            return r.second.InternalValue();
    if (const SBareDoubleData *p = FindByName(m_vsBareDoublePrompts, name))
        return p->dValue;
    return 1.0;
}

CStr CLogUIInput::GetString(const CStr &name) const {
    if (const SStringData *p = FindByName(m_vsStringPrompts, name))
        return p->szValue;
    if (const SChoiceData *p = FindByName(m_vsChoicePrompts, name))
        return p->szValue;
    return CStr();
}

// The members of fields and data come out grouped by kind, not in the order of the Add calls; only
// the layout array carries that order. Each field puts its description under fields and its
// current value under data, with the same name as key.
rapidjson::Value CLogUIInput::InputFormJson(TAlloc &alloc) const {
    rapidjson::Value fields(rapidjson::kObjectType);
    rapidjson::Value data(rapidjson::kObjectType);
    for (const auto &r : m_vsDoublePrompts) {
        // The formatter is dereferenced here, so a field added with a TFormattedNumeric needs one.
        const TFormatter<double> &rFormatter = *r.second.GetFormatter();
        rapidjson::Value field(rapidjson::kObjectType);
        field.AddMember("field", "number", alloc);
        field.AddMember("min", rFormatter.GetMinimum(), alloc);
        field.AddMember("max", rFormatter.GetMaximum(), alloc);
        field.AddMember("format", ToJson(alloc, rFormatter.GetInternalPrintFormat()), alloc);
        field.AddMember("units", ToJson(alloc, rFormatter.GetUnitsMask()), alloc);
        AddTitle(field, r.first, alloc);
        AddMember(fields, r.first, std::move(field), alloc);
        AddMember(data, r.first, rapidjson::Value(r.second.InternalValue()), alloc);
    }
    for (const SStringData &r : m_vsStringPrompts) {
        rapidjson::Value field(rapidjson::kObjectType);
        field.AddMember("field", "text", alloc);
        field.AddMember("maxLength", r.iMaxLength, alloc);
        AddTitle(field, r.szName, alloc);
        AddMember(fields, r.szName, std::move(field), alloc);
        AddMember(data, r.szName, ToJson(alloc, r.szValue), alloc);
    }
    for (const SChoiceData &r : m_vsChoicePrompts) {
        rapidjson::Value field(rapidjson::kObjectType);
        field.AddMember("field", "choice", alloc);
        field.AddMember("choices", ToJson(alloc, r.vszChoice), alloc);
        field.AddMember("labels", ToJson(alloc, r.vszChoice), alloc);
        AddTitle(field, r.szName, alloc);
        AddMember(fields, r.szName, std::move(field), alloc);
        AddMember(data, r.szName, ToJson(alloc, r.szValue), alloc);
    }
    for (const SBareDoubleData &r : m_vsBareDoublePrompts) {
        // A plain number has no formatter to ask, so its format is put together from iPrec, and
        // its single unit is wrapped in an array.
        rapidjson::Value format(rapidjson::kObjectType);
        format.AddMember("width", 0, alloc);
        format.AddMember("precision", r.iPrec, alloc);
        format.AddMember("style", "fixed", alloc);
        rapidjson::Value units(rapidjson::kArrayType);
        units.PushBack(ToJson(alloc, r.szUnits), alloc);
        rapidjson::Value field(rapidjson::kObjectType);
        field.AddMember("field", "number", alloc);
        field.AddMember("min", r.dMin, alloc);
        field.AddMember("max", r.dMax, alloc);
        field.AddMember("format", format, alloc);
        field.AddMember("units", units, alloc);
        AddTitle(field, r.szName, alloc);
        AddMember(fields, r.szName, std::move(field), alloc);
        AddMember(data, r.szName, rapidjson::Value(r.dValue), alloc);
    }
    rapidjson::Value format(rapidjson::kObjectType);
    // AddMember takes over the contents of fields and leaves it null, so all fields must be in it
    // by now.
    format.AddMember("fields", fields, alloc);
    format.AddMember("layout", ToJson(alloc, m_vszLayoutOrder), alloc);
    rapidjson::Value form(rapidjson::kObjectType);
    form.AddMember("format", format, alloc);
    form.AddMember("data", data, alloc);
    return form;
}

void CLogUIInput::UpdateValuesFromJson(const std::string &szDataJson) {
    // Cleared before parsing, so an answer that is not a JSON object leaves every field
    // unanswered, with its value unchanged.
    m_vszAnswered.clear();
    const rapidjson::Document doc = ParseJson(szDataJson);
    if (doc.HasParseError() || !doc.IsObject())
        return;
    // IsNumber also accepts integers, so 5 is taken as 5.0, while a number sent as a text is
    // ignored. Records that share a name all take the same member.
    for (auto &r : m_vsDoublePrompts)
        if (const rapidjson::Value *p = Member(doc, r.first); p && p->IsNumber()) {
            r.second.SetInternalValue(p->GetDouble());
            m_vszAnswered.push_back(r.first);
        }
    for (SStringData &r : m_vsStringPrompts)
        if (TakeUtf8Text(Member(doc, r.szName), r.szValue))
            m_vszAnswered.push_back(r.szName);
    for (SChoiceData &r : m_vsChoicePrompts)
        if (TakeUtf8Text(Member(doc, r.szName), r.szValue))
            m_vszAnswered.push_back(r.szName);
    for (SBareDoubleData &r : m_vsBareDoublePrompts)
        if (const rapidjson::Value *p = Member(doc, r.szName); p && p->IsNumber()) {
            r.dValue = p->GetDouble();
            m_vszAnswered.push_back(r.szName);
        }
}

std::vector<CStr> CLogUIInput::UnansweredFields() const {
    std::vector<CStr> vszUnanswered;
    // Answers are matched by name alone: when fields of two kinds share a name, one of them taking
    // a value makes the name answered.
    for (const CStr &name : m_vszLayoutOrder)
        if (std::find(m_vszAnswered.begin(), m_vszAnswered.end(), name) == m_vszAnswered.end() &&
            std::find(vszUnanswered.begin(), vszUnanswered.end(), name) == vszUnanswered.end())
            vszUnanswered.push_back(name);
    return vszUnanswered;
}

std::vector<CStr> CLogUIInput::InvalidFields() const {
    std::vector<CStr> vszInvalid;
    // One verdict covers all records of a name, whatever their kind, so a single bad one makes the
    // name invalid. The name is still listed once.
    for (const CStr &name : m_vszLayoutOrder) {
        bool fValid = true;
        for (const auto &r : m_vsDoublePrompts)
            if (r.first == name)
                fValid = fValid && r.second.InRange();
        for (const SBareDoubleData &r : m_vsBareDoublePrompts)
            if (r.szName == name)
                fValid = fValid && r.dValue >= r.dMin && r.dValue <= r.dMax; // NaN fails
        // A negative maximum counts as 0, because the cast alone would turn -1 into a huge limit;
        // only an empty text then passes.
        for (const SStringData &r : m_vsStringPrompts)
            if (r.szName == name)
                fValid = fValid && CodePoints(r.szValue) <= static_cast<size_t>(std::max(r.iMaxLength, 0));
        // The value must equal an offered choice exactly; with no choices offered, nothing passes.
        for (const SChoiceData &r : m_vsChoicePrompts)
            if (r.szName == name)
                fValid = fValid &&
                         std::find(r.vszChoice.begin(), r.vszChoice.end(), r.szValue) != r.vszChoice.end();
        if (!fValid && std::find(vszInvalid.begin(), vszInvalid.end(), name) == vszInvalid.end())
            vszInvalid.push_back(name);
    }
    return vszInvalid;
}
