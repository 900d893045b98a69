/*
 * Keeps the process's unit selections, switches them together along their links and carries them
 * to and from JSON. A selection enters a global set when constructed and leaves it when destroyed;
 * Find, ForEachDo and GlobalToJson work from that set. Whether a switch comes by id, by translated
 * name or from JSON, it ends in SetCurrentChoice, which stores the id and passes the mapped id on
 * to linked selections. Links are added after creation, through SetupLinks or AddLinkedUnit, and
 * affect later switches only.
 */
#include "base/unitselection.h"

#include "base/jsonhelpers.h"

#include <cstdint>

std::set<CUnitSelection*>& NBaseUnit::AllUnitSelSet() {
    // Never destroyed: selections held by other statics leave it during exit.
    static auto* s_pSet = new std::set<CUnitSelection*>;
    return *s_pSet;
}

// A link works from pSrc to pDest only, so a pair that should follow each other needs two entries.
// Both pointers must be set.
void NBaseUnit::SetupLinks(const std::vector<SUnitSelLink>& cLinkedUnits) {
    for (const SUnitSelLink& cLink : cLinkedUnits)
        cLink.pSrc->AddLinkedUnit(cLink.pDest, cLink.aSrcToDestLink);
}

void NBaseUnit::ForEachDo(const CStr& cszName, FnUnitTypeCallback Fcn) {
    // Hold them all first: the callback may create or release selections.
    std::vector<PCUnitSelection> vpSel;
    // The set is copied before any callback runs, so selections that a callback creates are not
    // visited in this pass.
    for (CUnitSelection* pSel : AllUnitSelSet())
        vpSel.push_back(pSel->shared_from_this());
    for (const PCUnitSelection& pSel : vpSel)
        Fcn(cszName, pSel);
}

// Starts on the id of the first choice, not on its index: choices with ids 5 and 2 start at 5. An
// empty list starts at 0.
CUnitSelection::CUnitSelection(const CStr& cszSelName, const std::vector<NBaseUnit::SChoice>& aiChoices)
    : m_szSelectionName(cszSelName), m_iChoice(aiChoices.empty() ? 0 : aiChoices.front().iChoice),
      m_aiChoices(aiChoices) {
    NBaseUnit::AllUnitSelSet().insert(this);
}

CUnitSelection::~CUnitSelection() { NBaseUnit::AllUnitSelSet().erase(this); }

PCUnitSelection CUnitSelection::Create(const CStr& cszSelName,
                                       const std::vector<NBaseUnit::SChoice>& aiChoices) {
    // The constructor is private, so make_shared cannot reach it. Handing the object to a shared
    // pointer at once is also what makes shared_from_this work in Find and ForEachDo.
    return PCUnitSelection(new CUnitSelection(cszSelName, aiChoices));
}

void CUnitSelection::SetCurrentChoice(int iChoice) {
    std::set<const CUnitSelection*> setSwitching;
    SetCurrentChoice(iChoice, setSwitching);
}

// rsetSwitching holds the selections whose switch is under way on this path: a link back to
// one of them closes a cycle and is not followed again.
void CUnitSelection::SetCurrentChoice(int iChoice, std::set<const CUnitSelection*>& rsetSwitching) {
    // Stored before the links are followed, and a cycle cannot overwrite it. If A links 1 to 7 in
    // B and B links 7 back to 2 in A, switching A to 1 sets B to 7 and leaves A at 1.
    m_iChoice = iChoice;
    rsetSwitching.insert(this);
    for (const auto& [pDest, aLink] : m_aLinkedSelections) {
        // A target whose link map has no entry for this id keeps its current choice.
        auto it = aLink.find(iChoice);
        if (it != aLink.end() && !rsetSwitching.count(pDest.get()))
            pDest->SetCurrentChoice(it->second, rsetSwitching);
    }
    // Removed again because the set describes the current path, not everything visited. A
    // selection reached along two separate branches is therefore switched by both, and the later
    // one wins.
    rsetSwitching.erase(this);
}

// Returns an empty text when the current id matches no choice, which can happen because
// SetCurrentChoice accepts any id.
CStr CUnitSelection::GetChoiceName() const {
    for (const NBaseUnit::SChoice& c : m_aiChoices)
        if (c.iChoice == m_iChoice)
            return CStr(static_cast<unsigned>(c.uiChoiceNameID));
    return CStr();
}

void CUnitSelection::SetChoiceName(CStr szChoice) {
    for (const NBaseUnit::SChoice& c : m_aiChoices) {
        // The comparison uses the name as CStr yields it now, so the caller must pass the text in
        // the language in use. An unknown name changes nothing.
        if (CStr(static_cast<unsigned>(c.uiChoiceNameID)) == szChoice) {
            // Goes through SetCurrentChoice so that linked selections follow here as well.
            SetCurrentChoice(c.iChoice);
            return;
        }
    }
}

void CUnitSelection::AddLinkedUnit(PCUnitSelection pDest, const CSrcDestLink& aSrcToDestLink) {
    // A second link to the same target replaces the first map and does not merge with it. The key
    // is a shared pointer, so a source keeps its targets alive.
    m_aLinkedSelections[pDest] = aSrcToDestLink;
}

PCUnitSelection CUnitSelection::Find(const CStr& cszName) {
    // The set is ordered by address, so among selections of equal name the one found does not
    // depend on which was created first.
    for (CUnitSelection* pSel : NBaseUnit::AllUnitSelSet())
        if (static_cast<const std::string&>(pSel->m_szSelectionName) ==
            static_cast<const std::string&>(cszName))
            return pSel->shared_from_this();
    return nullptr;
}

void CUnitSelection::UpdateCurrentSelectionsJson(const std::string& cszSelectionJson) {
    rapidjson::Document doc = ParseJson(cszSelectionJson);
    // The schema check also ensures that the root is an object, which GetObject below requires.
    if (doc.HasParseError() || !IsJsonValid(doc, NUnitSelection::CurrentSelectionJsonSchema()))
        return;
    // Members apply in text order and each one also moves its links, so a later member overrides
    // an earlier link. If A links 1 to 7 in B, {"A":1,"B":2} leaves B at 2, but {"B":2,"A":1}
    // leaves it at 7.
    for (const auto& m : doc.GetObject()) {
        // Only integers are read, whatever the validator let through.
        int iChoice;
        // Wider integers keep their low 32 bits: 4294967297 becomes 1 and 4294967295 becomes -1.
        if (m.value.IsInt64())
            iChoice = static_cast<int32_t>(static_cast<uint32_t>(m.value.GetInt64()));
        else if (m.value.IsUint64())
            iChoice = static_cast<int32_t>(static_cast<uint32_t>(m.value.GetUint64()));
        else
            continue;
        // The length is passed along so that a name containing a null character is not cut short.
        // Names that match no selection are skipped.
        PCUnitSelection pSel = Find(CStr(std::string(m.name.GetString(), m.name.GetStringLength())));
        if (pSel)
            pSel->SetCurrentChoice(iChoice);
    }
}

rapidjson::Value CUnitSelection::GlobalToJson(rapidjson::Document::AllocatorType& rAlloc) {
    rapidjson::Value val(rapidjson::kObjectType);
    for (CUnitSelection* pSel : NBaseUnit::AllUnitSelSet())
        val.AddMember(::ToJson(rAlloc, pSel->m_szSelectionName), ToJson(rAlloc, *pSel), rAlloc);
    return val;
}

// Lists the available choices in their given order; the current choice is not part of this JSON.
rapidjson::Value ToJson(rapidjson::Document::AllocatorType& rAlloc, const CUnitSelection& cData) {
    rapidjson::Value aChoices(rapidjson::kArrayType);
    for (const NBaseUnit::SChoice& c : cData.GetChoices()) {
        rapidjson::Value choice(rapidjson::kObjectType);
        choice.AddMember("choice", c.iChoice, rAlloc);
        choice.AddMember("name", ToJson(rAlloc, CStr(static_cast<unsigned>(c.uiChoiceNameID))), rAlloc);
        aChoices.PushBack(choice, rAlloc);
    }
    rapidjson::Value val(rapidjson::kObjectType);
    val.AddMember("choices", aChoices, rAlloc);
    return val;
}

std::string UpdateLinkedUnits(const std::string& cszSelection, int iChoice) {
    PCUnitSelection pSel = CUnitSelection::Find(CStr(cszSelection));
    if (!pSel)
        return std::string();
    pSel->SetCurrentChoice(iChoice);
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& rAlloc = doc.GetAllocator();
    // Targets are read after the switch, so one whose map lacks iChoice is still listed, with its
    // unchanged choice. Selections switched further down the chain are not listed. A selection
    // without links gives "{}", unlike the empty text for an unknown name.
    for (const auto& link : pSel->GetLinkedSelections())
        doc.AddMember(ToJson(rAlloc, link.first->GetSelectionName()),
                      rapidjson::Value(link.first->GetCurrentChoice()), rAlloc);
    return ToStdString(doc);
}

std::string EditUnitSelectionJson(const NBaseUnit::VAppChoiceJSON& cvSelData) {
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& rAlloc = doc.GetAllocator();
    rapidjson::Value aEntries(rapidjson::kArrayType);
    for (const NBaseUnit::SAppChoiceJSON& cEntry : cvSelData) {
        rapidjson::Value aChoices(rapidjson::kArrayType);
        rapidjson::Value aLabels(rapidjson::kArrayType);
        // Fills two parallel arrays in which equal positions belong together: pairs (3, 101) and
        // (4, 102) give choices [3, 4] and the texts of 101 and 102 as labels.
        for (const auto& [iChoice, iLabelID] : cEntry.aUnitsChoiceLabelID) {
            aChoices.PushBack(iChoice, rAlloc);
            aLabels.PushBack(ToJson(rAlloc, CStr(static_cast<unsigned>(iLabelID))), rAlloc);
        }
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("selection", ToJson(rAlloc, cEntry.pType->GetSelectionName()), rAlloc);
        entry.AddMember("choices", aChoices, rAlloc);
        entry.AddMember("labels", aLabels, rAlloc);
        entry.AddMember("title", ToJson(rAlloc, cEntry.szTitle), rAlloc);
        aEntries.PushBack(entry, rAlloc);
    }
    doc.AddMember("choices", aEntries, rAlloc);
    return ToStdString(doc);
}

std::string NUnitSelection::CurrentSelectionJsonSchema() {
    return "{\"type\": \"object\",\"patternProperties\": {    \"^.*$\": {\"type\": \"integer\"}    }}";
}

// The answer of UpdateLinkedUnits has the same name-to-id shape that UpdateCurrentSelectionsJson
// accepts, so one schema serves both.
std::string UpdateLinkedUnitsJsonSchema() { return NUnitSelection::CurrentSelectionJsonSchema(); }

// Extra members are refused at both levels, so this must change together with ToJson.
std::string NUnitSelection::JsonSchema() {
    return "{\"type\": \"object\",\"additionalProperties\": false,\"properties\": {    \"choices\": {"
           "        \"type\": \"array\",        \"items\": {            \"type\": \"object\","
           "            \"properties\": {                \"choice\": {\"type\": \"integer\"},"
           "                \"name\": {\"type\": \"string\"}                },"
           "            \"additionalProperties\": false,            \"required\":[\"choice\", \"name\"]"
           "            }        }    },\"required\":[\"choices\"]}";
}

std::string NUnitSelection::GlobalToJsonSchema() {
    return "{\"type\": \"object\",\"patternProperties\": {    \"^.*$\": " + JsonSchema() + "    }}";
}

std::string EditUnitSelectionJsonSchema() {
    return "{\n"
           "\"type\": \"object\",\n"
           "\"additionalProperties\": false,\n"
           "\"properties\": {\n"
           "   \"choices\": {\n"
           "      \"type\": \"array\",\n"
           "      \"items\": {\n"
           "          \"type\": \"object\",\n"
           "               \"properties\": {\n"
           "               \"selection\": {\"type\": \"string\"},\n"
           "               \"title\": {\"type\": \"string\"},\n"
           "               \"choices\": {\n"
           "                   \"type\": \"array\",\n"
           "                   \"items\": \"integer\"\n"
           "               },\n"
           "               \"labels\": {\n"
           "                   \"type\": \"array\",\n"
           "                   \"items\": \"string\"\n"
           "               }\n"
           "           },\n"
           "           \"required\":[\"selection\", \"choices\"]\n"
           "          }\n"
           "      }\n"
           "   },\n"
           "\"required\":[\"choices\"]\n"
           "}\n";
}
