/*
 * Expands unit placeholders in texts and writes a JSON catalogue of the registered selections,
 * units and contexts plus the caller's quantities. A context enters a process-wide set when
 * constructed and leaves it when destroyed, so GlobalToJson finds the contexts without being
 * handed them. The ConvertString overloads are layered: one fills in selection and unit keys, the
 * other runs it on the template first and then fills in the numbered values. GlobalUnitsJson
 * gathers the parts into one document, and the schema functions are spliced together in the same
 * nesting.
 */
#include "base/unitscontext.h"

#include "base/jsonhelpers.h"
#include "base/numericformat.h"
#include "base/quantityformatter.h"

#include <string>

std::set<CUnitsContext*>& AllUnitsContexts() {
    // Never destroyed: contexts held by other statics leave it during exit.
    static auto* sAll = new std::set<CUnitsContext*>;
    return *sAll;
}

CUnitsContext::CUnitsContext(SPrivate, CStr&& rszName, TUnitSelMap&& aUnitSels, TUnitMap&& aUnits)
    : m_cszName(rszName), m_UnitSelMap(std::move(aUnitSels)), m_UnitMap(std::move(aUnits)) {
    AllUnitsContexts().insert(this);
}

CUnitsContext::~CUnitsContext() { AllUnitsContexts().erase(this); }

CUnitsContext::Ptr CUnitsContext::Create(CStr&& rszName, TUnitSelMap&& aUnitSels, TUnitMap&& aUnits) {
    // make_shared needs a public constructor, so the private SPrivate tag is what keeps outside
    // code from calling it directly.
    return std::make_shared<CUnitsContext>(SPrivate(), std::move(rszName), std::move(aUnitSels), std::move(aUnits));
}

CUnitsContext::Ptr CUnitsContext::GetDefault() {
    // Built on the first call and then shared. Both maps are empty, so this context expands
    // numbered values only, and it appears in the JSON catalogue only once something has asked for
    // it.
    static Ptr pDef = Create("default", {}, {});
    return pDef;
}

// Works on its own copy of the text. Selections are replaced before units, so a "{%UT:key%}"
// inside a choice name is still expanded by the second loop. A placeholder whose key is in neither
// map is left as it stands.
CStr CUnitsContext::ConvertString(CStr szStr) const {
    for (const auto& [szKey, pSel] : m_UnitSelMap)
        szStr.ReplaceAll("{%US:" + szKey + "%}", pSel->GetChoiceName());
    for (const auto& [szKey, cUnits] : m_UnitMap)
        szStr.ReplaceAll("{%UT:" + szKey + "%}", cUnits.DisplayText());
    return szStr;
}

CStr CUnitsContext::ConvertString(const CUnitsStr& cUnitsStr) const {
    CStr sz = ConvertString(cUnitsStr.GetFormat());
    const auto& vxdValues = cUnitsStr.GetValues();
    // The closing "%}" is part of each pattern, so index 1 matches neither "{%10%}" nor "{%1-u%}"
    // and the three replacements cannot disturb each other. An index with no value, such as
    // "{%2%}" with two values, stays in the text.
    for (size_t i = 0; i < vxdValues.size(); ++i) {
        const std::string szIndex = std::to_string(i);
        sz.ReplaceAll(CStr("{%" + szIndex + "%}"), vxdValues[i].ValueAndUnits());
        sz.ReplaceAll(CStr("{%" + szIndex + "-u%}"), vxdValues[i].ShortUnits());
        sz.ReplaceAll(CStr("{%" + szIndex + "-v%}"), vxdValues[i].Value());
    }
    return sz;
}

rapidjson::Value CUnitsContext::GlobalToJson(rapidjson::Document::AllocatorType& rAlloc) {
    rapidjson::Value val(rapidjson::kObjectType);
    // The set is ordered by address, so the order of contexts can differ from run to run, while
    // the entries inside a context follow the key order of its maps.
    for (const CUnitsContext* pContext : AllUnitsContexts()) {
        rapidjson::Value aSels(rapidjson::kArrayType);
        for (const auto& [szKey, pSel] : pContext->m_UnitSelMap) {
            rapidjson::Value item(rapidjson::kObjectType);
            item.AddMember("name", ToJson(rAlloc, szKey), rAlloc);
            // Only the selection's name is written here; its choices are found under that name in
            // the catalogue's "selections" member.
            item.AddMember("selection", ToJson(rAlloc, pSel->GetSelectionName()), rAlloc);
            aSels.PushBack(item, rAlloc);
        }
        rapidjson::Value aUnits(rapidjson::kArrayType);
        for (const auto& [szKey, cUnits] : pContext->m_UnitMap) {
            rapidjson::Value item(rapidjson::kObjectType);
            item.AddMember("name", ToJson(rAlloc, szKey), rAlloc);
            item.AddMember("units", ToJson(rAlloc, cUnits), rAlloc);
            aUnits.PushBack(item, rAlloc);
        }
        rapidjson::Value context(rapidjson::kObjectType);
        context.AddMember("selections", aSels, rAlloc);
        context.AddMember("units", aUnits, rAlloc);
        // AddMember moves the value and leaves the source null, which is why the context and its
        // arrays are made afresh in each round.
        val.AddMember(ToJson(rAlloc, pContext->m_cszName), context, rAlloc);
    }
    return val;
}

std::string GlobalUnitsJson(const CQuantitiesMap& cQuantities) {
    rapidjson::Document doc(rapidjson::kObjectType);
    // All nested values must come from this allocator, since the document takes them over by move
    // and not by copy.
    auto& rAlloc = doc.GetAllocator();
    doc.AddMember("selections", CUnitSelection::GlobalToJson(rAlloc), rAlloc);
    doc.AddMember("simpleunits", CUnits::GlobalToJson(rAlloc), rAlloc);
    doc.AddMember("unitcontexts", CUnitsContext::GlobalToJson(rAlloc), rAlloc);
    rapidjson::Value quantities(rapidjson::kObjectType);
    for (const auto& [szName, pFormatter] : cQuantities) {
        rapidjson::Value item(rapidjson::kObjectType);
        // The formatter is used without a null check, so the map must hold valid pointers for the
        // length of this call.
        item.AddMember("units", ToJson(rAlloc, pFormatter->GetUnitsMask()), rAlloc);
        item.AddMember("format", ToJson(rAlloc, pFormatter->GetInternalPrintFormat()), rAlloc);
        quantities.AddMember(ToJson(rAlloc, szName), item, rAlloc);
    }
    doc.AddMember("quantities", quantities, rAlloc);
    return ToStdString(doc);
}

namespace NUnitsContext {

std::string GlobalToJsonSchema() {
    return std::string("{\"type\": \"object\",\"patternProperties\": {    \"^.*$\": {        \"type\": \"object\",        \"properties\": {            \"selections\": {                \"type\": \"array\",                \"items\": {                     \"type\": \"object\",                     \"properties\": {                          \"name\": \"string\",                          \"selection\": \"string\"                          }                     }                },            \"units\": {                \"type\": \"array\",                \"items\": {                     \"type\": \"object\",                     \"properties\": {                          \"name\": \"string\",                          \"units\": ") + NUnits::JsonSchema() +
           std::string("                          }                     }                }            }        }    }}");
}

} // namespace NUnitsContext

std::string GlobalUnitsJsonSchema() {
    // With additionalProperties false, a member added to GlobalUnitsJson must be added here too or
    // its output no longer validates. Only "unitcontexts" is required.
    return std::string("{\"type\": \"object\",\"additionalProperties\": false,\"properties\": {   \"selections\": ") + NUnitSelection::GlobalToJsonSchema() +
           std::string(",   \"simpleunits\": ") + NUnits::GlobalToJsonSchema() +
           std::string(",   \"unitcontexts\": ") + NUnitsContext::GlobalToJsonSchema() +
           std::string(",   \"quantities\": {      \"type\": \"object\",      \"patternProperties\": {        \"^.*$\": {           \"type\": \"object\",           \"properties\": {              \"units\": ") + NUnits::JsonSchema() +
           std::string(",              \"format\": ") + NNumericFormat::JsonSchema() +
           std::string("              }           }        }      }   },\"required\":[\"unitcontexts\"]}");
}
