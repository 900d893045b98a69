/*
 * Builds and serialises unit-aware texts without expanding them. ToJson sends the template next to
 * its values, each with its own units and print format, so the receiver can do the expansion
 * itself.
 */
#include "base/unitsstr.h"

#include "base/jsonhelpers.h"
#include "base/numericformat.h"
#include "base/units.h"

// Gives the single value a template of its own, since a value is printed only where a placeholder
// names its index.
CUnitsStr::CUnitsStr(const TFormattedNumeric<double>& cxdVal) : m_szFormat("{%0%}"), m_vxdValues{cxdVal} {}

rapidjson::Value ToJson(rapidjson::Document::AllocatorType& rAlloc, const CUnitsStr& cData) {
    rapidjson::Value val(rapidjson::kObjectType);
    val.AddMember("format", ToJson(rAlloc, cData.GetFormat()), rAlloc);
    rapidjson::Value aValues(rapidjson::kArrayType);
    // Array order matters: the position of a value is the number used in its placeholder, so
    // "{%1%}" means the second entry.
    for (const TFormattedNumeric<double>& cxd : cData.GetValues()) {
        rapidjson::Value item(rapidjson::kObjectType);
        item.AddMember("units", ToJson(rAlloc, cxd.GetUnitsMask()), rAlloc);
        item.AddMember("format", ToJson(rAlloc, cxd.GetFormatter()->GetInternalPrintFormat()), rAlloc);
        item.AddMember("value", rapidjson::Value(cxd.InternalValue()), rAlloc);
        aValues.PushBack(item, rAlloc);
    }
    val.AddMember("values", aValues, rAlloc);
    return val;
}

namespace NUnitsStr {

std::string JsonSchema() {
    // Units, format and value are all required and nothing else is allowed, matching what ToJson
    // writes per value.
    return std::string("{\"type\": \"object\",\"additionalProperties\": false,\"properties\": {    \"format\": {\"type\": \"string\"},    \"values\": {        \"type\": \"array\",        \"items\": {            \"type\": \"object\",            \"properties\": {                \"units\": ") + NUnits::JsonSchema() +
           std::string(",                \"format\": ") + NNumericFormat::JsonSchema() +
           std::string(",                \"value\": {\"type\": \"number\"}                },            \"additionalProperties\": false,            \"required\":[\"units\", \"format\", \"value\"]            }        }    },\"required\":[\"format\", \"values\"]}");
}

} // namespace NUnitsStr
