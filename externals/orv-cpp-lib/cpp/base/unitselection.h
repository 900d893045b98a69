#pragma once
// CUnitSelection: a named, user-switchable choice of display unit shared by every simple unit
// of one kind, with one-way links to other selections, a process-wide registry by name and
// the JSON texts that carry selections between the processes and the web application.

#include "base/cstr.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <rapidjson/document.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CUnitSelection;
using PCUnitSelection = std::shared_ptr<CUnitSelection>;

namespace NBaseUnit {

// One choice of a selection; iChoice is the unit id that the matching unit choices repeat.
struct SChoice {
    int iChoice;
    uint16_t uiChoiceNameID;
};

// Source choice id to the choice id the target takes.
using CSrcDestLink = std::map<int, int>;
// Target selection to its link map.
using CLinkedSelections = std::map<PCUnitSelection, CSrcDestLink>;

struct SUnitSelLink {
    PCUnitSelection pSrc;
    PCUnitSelection pDest;
    CSrcDestLink aSrcToDestLink;
};

// One selection offered by the unit-selection editor.
struct SAppChoiceJSON {
    PCUnitSelection pType;
    std::string szTitle;
    std::vector<std::pair<int, int>> aUnitsChoiceLabelID; // choice id, label string id
};
using VAppChoiceJSON = std::vector<SAppChoiceJSON>;

using FnUnitTypeCallback = std::function<void(const CStr&, std::shared_ptr<CUnitSelection>)>;

// Every existing selection, by address.
std::set<CUnitSelection*>& AllUnitSelSet();

void SetupLinks(const std::vector<SUnitSelLink>& cLinkedUnits);
// Calls Fcn for every registered selection; cszName is passed through, not used as a filter.
void ForEachDo(const CStr& cszName, FnUnitTypeCallback Fcn);

} // namespace NBaseUnit

class CUnitSelection : public std::enable_shared_from_this<CUnitSelection> {
public:
    using CSrcDestLink = NBaseUnit::CSrcDestLink;
    using CLinkedSelections = NBaseUnit::CLinkedSelections;

    static PCUnitSelection Create(const CStr& cszSelName, const std::vector<NBaseUnit::SChoice>& aiChoices);
    ~CUnitSelection();
    CUnitSelection(const CUnitSelection&) = delete;
    CUnitSelection& operator=(const CUnitSelection&) = delete;

    CStr GetSelectionName() const { return m_szSelectionName; }
    int GetCurrentChoice() const { return m_iChoice; }
    bool IsCurrentChoice(int iChoice) const { return m_iChoice == iChoice; }
    const CLinkedSelections& GetLinkedSelections() const { return m_aLinkedSelections; }

    // Stores any id unchecked and switches the linked selections; listeners are not told.
    void SetCurrentChoice(int iChoice);
    CStr GetChoiceName() const;
    // Selects the first choice whose translated name equals szChoice exactly.
    void SetChoiceName(CStr szChoice);
    void AddLinkedUnit(PCUnitSelection pDest, const CSrcDestLink& aSrcToDestLink);

    // Applies {"selection name": choice id, ...}; a text that is not such an object changes nothing.
    static void UpdateCurrentSelectionsJson(const std::string& cszSelectionJson);
    static rapidjson::Value GlobalToJson(rapidjson::Document::AllocatorType& rAlloc);

    // The first registered selection of that exact name, or null.
    static PCUnitSelection Find(const CStr& cszName);

    const std::vector<NBaseUnit::SChoice>& GetChoices() const { return m_aiChoices; }

private:
    CUnitSelection(const CStr& cszSelName, const std::vector<NBaseUnit::SChoice>& aiChoices);
    void SetCurrentChoice(int iChoice, std::set<const CUnitSelection*>& rsetSwitching);

    CStr m_szSelectionName;
    int m_iChoice;
    std::vector<NBaseUnit::SChoice> m_aiChoices;
    CLinkedSelections m_aLinkedSelections;
};

// Switches the named selection and answers {"target": choice, ...} for its direct links;
// an empty text when no selection bears the name.
std::string UpdateLinkedUnits(const std::string& cszSelection, int iChoice);
// The data of the unit-selection editor: {"choices":[{"selection", "choices", "labels", "title"}, ...]}.
std::string EditUnitSelectionJson(const NBaseUnit::VAppChoiceJSON& cvSelData);
// {"choices":[{"choice":id,"name":text}, ...]}
rapidjson::Value ToJson(rapidjson::Document::AllocatorType& rAlloc, const CUnitSelection& cData);

std::string UpdateLinkedUnitsJsonSchema();
std::string EditUnitSelectionJsonSchema();

namespace NUnitSelection {
std::string CurrentSelectionJsonSchema();
std::string JsonSchema();
std::string GlobalToJsonSchema();
} // namespace NUnitSelection
