/*
 * Implements compound units as lists of shared simple units, through which a value passes one
 * after another. Each simple unit finds its scale, offset and label by asking its selection for
 * the current choice, so display follows a changed selection without rebuilding anything. The two
 * conversion methods can override those choices with a map, which is first widened by the
 * selections' links. Simple units enter a process-wide registry when constructed and leave it when
 * destroyed, and the JSON export walks that registry.
 */
#include "base/units.h"

#include "base/jsonhelpers.h"

#include <algorithm>

namespace {

// Id 0 has to be caught here because it stands for no label and must give an empty string, not a
// string lookup.
CStr Label(uint16_t uiShortIDS) { return uiShortIDS ? CStr(static_cast<unsigned>(uiShortIDS)) : CStr(); }

// Adds to the map the choices that the links of its own selections give, one level deep;
// entries the map holds already win.
void UpdateSelectionMap(CUnits::CSelectionMap& rMap) {
    // Linked choices are gathered apart so that the loop does not walk its own additions, which
    // would follow links further than one level.
    CUnits::CSelectionMap mapLinked;
    for (const auto& [pSel, iChoice] : rMap) {
        if (!pSel)
            continue;
        for (const auto& [pDest, aLink] : pSel->GetLinkedSelections()) {
            auto it = aLink.find(iChoice);
            // A link table without an entry for this choice falls back to the linked selection's
            // current choice. With A at 2 and a link from A to B that maps 2 to 5, B gets 5.
            mapLinked[pDest] = it != aLink.end() ? it->second : pDest->GetCurrentChoice();
        }
    }
    // Insert leaves existing keys alone, so if the caller passed B as 1, it stays 1 even when a
    // link gives 5.
    rMap.insert(mapLinked.begin(), mapLinked.end());
}

// One shared object makes all default-built units equal, since equality compares addresses. Its
// empty name keeps it out of the JSON export.
const NBaseUnit::PSSimpleUnit& DefaultSimpleUnit() {
    static const NBaseUnit::PSSimpleUnit s_pDefSimple = std::make_shared<NBaseUnit::SSimpleUnit>(
        std::string(), nullptr, std::vector<NBaseUnit::SUnitChoice>{{0, 0, 1.0, 0.0}}, false);
    return s_pDefSimple;
}

} // namespace

// Created on first use, so units that are statics in other sources can register whichever source
// initialises first.
std::set<const NBaseUnit::SSimpleUnit*>& NBaseUnit::AllSimpleUnits() {
    // Never destroyed: units held by other statics leave it during exit.
    static auto* s_pSet = new std::set<const SSimpleUnit*>;
    return *s_pSet;
}

NBaseUnit::SSimpleUnit::SSimpleUnit(const std::string& cszName, PCUnitSelection pUnitSel,
                                    const std::vector<SUnitChoice>& cValues, bool fUseDialogTxt)
    : szName(cszName), fUseDialogTxt(fUseDialogTxt), asValues(cValues), pUnitSel(std::move(pUnitSel)) {
    // The registry holds a bare address without ownership; the destructor must take it out again,
    // and copying is deleted so that no instance goes unregistered.
    AllSimpleUnits().insert(this);
}

NBaseUnit::SSimpleUnit::~SSimpleUnit() { AllSimpleUnits().erase(this); }

// Needs a non-empty choice list, because an unknown id falls back to the first entry. With ids 3
// and 7 in the list, asking for 5 gives the choice of id 3.
const NBaseUnit::SUnitChoice& NBaseUnit::SSimpleUnit::FindChoice(int iSel) const {
    for (const SUnitChoice& c : asValues)
        if (c.iUnit == iSel)
            return c;
    return asValues.front();
}

const NBaseUnit::SUnitChoice& NBaseUnit::SSimpleUnit::FindChoice() const {
    return pUnitSel ? FindChoice(pUnitSel->GetCurrentChoice()) : asValues.front();
}

CUnits::CUnits() : m_vpUnits{DefaultSimpleUnit()} {}

CUnits::CUnits(const char* szName, uint16_t uiShortIDS)
    : m_vpUnits{std::make_shared<NBaseUnit::SSimpleUnit>(
          szName, nullptr, std::vector<NBaseUnit::SUnitChoice>{{0, uiShortIDS, 1.0, 0.0}}, true)} {}

CUnits::CUnits(const char* szName, PCUnitSelection pcUnitSel,
               const std::vector<NBaseUnit::SUnitChoice>& cValues, bool fUseDialogTxt)
    : m_vpUnits{
          std::make_shared<NBaseUnit::SSimpleUnit>(szName, std::move(pcUnitSel), cValues, fUseDialogTxt)} {}

// Order and repeats count: for two different simple units a and b, a|b is not equal to b|a.
bool CUnits::operator==(const CUnits& op) const { return m_vpUnits == op.m_vpUnits; }

bool CUnits::operator&(const CUnits& op) const {
    for (const auto& p : op.m_vpUnits)
        if (std::find(m_vpUnits.begin(), m_vpUnits.end(), p) != m_vpUnits.end())
            return true;
    return false;
}

CUnits CUnits::operator|(const CUnits& op) const {
    CUnits cResult(*this);
    cResult |= op;
    return cResult;
}

CUnits& CUnits::operator|=(const CUnits& op) {
    // A copy first, so that a unit joined to itself doubles its list.
    std::vector<NBaseUnit::PSSimpleUnit> vpAdd = op.m_vpUnits;
    m_vpUnits.insert(m_vpUnits.end(), vpAdd.begin(), vpAdd.end());
    return *this;
}

CStr CUnits::DisplayText() const {
    // A lone unit shows its label whatever its fUseDialogTxt says; the flag only filters labels in
    // compound units.
    if (m_vpUnits.size() == 1)
        return Label(m_vpUnits.front()->FindChoice().uiShortIDS);
    CStr szText;
    for (const auto& p : m_vpUnits) {
        if (!p->fUseDialogTxt)
            continue;
        CStr szLabel = Label(p->FindChoice().uiShortIDS);
        if (szLabel.GetLength() == 0)
            continue;
        // A label that starts with a slash attaches directly: "a" and "/b" give "a/b", while "a"
        // and "b" get the dot between them. The empty check above guarantees a first character to
        // read.
        if (szText.GetLength() != 0 && szLabel.GetAsciiPtr()[0] != '/')
            szText += "\xC2\xB7"; // U+00B7 middle dot
        szText += szLabel;
    }
    return szText;
}

// Order matters once offsets are present. With scale 2, offset 1 and then scale 3, offset 0, an
// internal 10 becomes 21 and then 63.
double CUnits::DisplayValue(double val) const {
    for (const auto& p : m_vpUnits) {
        const NBaseUnit::SUnitChoice& c = p->FindChoice();
        val = val * c.dScale + c.dOffs;
    }
    return val;
}

// Leaves offsets out, so it suits differences between values rather than the values themselves;
// the example of DisplayValue gives 6.
double CUnits::DisplayScale() const {
    double dScale = 1.0;
    for (const auto& p : m_vpUnits)
        dScale *= p->FindChoice().dScale;
    return dScale;
}

// Takes the map by value, so the linked choices added here never reach the caller's map.
// Selections absent from the widened map use their current choice.
template <typename FnApply> double CUnits::Convert(double val, CSelectionMap cSelMap, FnApply fnApply) const {
    UpdateSelectionMap(cSelMap);
    for (const auto& p : m_vpUnits) {
        // Without a selection there is nothing to choose, so such a unit leaves the value as it
        // is, whereas DisplayValue applies its first choice.
        if (!p->pUnitSel)
            continue;
        auto it = cSelMap.find(p->pUnitSel);
        val = fnApply(val, p->FindChoice(it != cSelMap.end() ? it->second : p->pUnitSel->GetCurrentChoice()));
    }
    return val;
}

double CUnits::ConvertFromInternal(double val, CSelectionMap cSelMap) const {
    return Convert(val, std::move(cSelMap),
                   [](double v, const NBaseUnit::SUnitChoice& c) { return v * c.dScale + c.dOffs; });
}

// Divides by the scale, so a choice must not have scale 0. For one simple unit with scale 2 and
// offset 1, a shown 21 gives 10.
double CUnits::ConvertToInternal(double val, CSelectionMap cSelMap) const {
    return Convert(val, std::move(cSelMap),
                   [](double v, const NBaseUnit::SUnitChoice& c) { return (v - c.dOffs) / c.dScale; });
}

// Lists the simple units alive at the time of the call, in address order, so the member order can
// differ between runs.
rapidjson::Value CUnits::GlobalToJson(rapidjson::Document::AllocatorType& rAlloc) {
    rapidjson::Value val(rapidjson::kObjectType);
    for (const NBaseUnit::SSimpleUnit* p : NBaseUnit::AllSimpleUnits()) {
        if (p->szName.empty())
            continue;
        rapidjson::Value aValues(rapidjson::kArrayType);
        for (const NBaseUnit::SUnitChoice& c : p->asValues) {
            rapidjson::Value choice(rapidjson::kObjectType);
            choice.AddMember("choice", c.iUnit, rAlloc);
            choice.AddMember("units", ::ToJson(rAlloc, Label(c.uiShortIDS)), rAlloc);
            choice.AddMember("scale", c.dScale, rAlloc);
            choice.AddMember("offset", c.dOffs, rAlloc);
            aValues.PushBack(choice, rAlloc);
        }
        rapidjson::Value unit(rapidjson::kObjectType);
        unit.AddMember("selection",
                       p->pUnitSel ? ::ToJson(rAlloc, p->pUnitSel->GetSelectionName())
                                   : rapidjson::Value("single"),
                       rAlloc);
        // AddMember moves its value in rapidjson, leaving aValues null afterwards; the same
        // happens to unit below, so both are built afresh in each pass.
        unit.AddMember("values", aValues, rAlloc);
        val.AddMember(::ToJson(rAlloc, p->szName), unit, rAlloc);
    }
    return val;
}

// Writes names only, without scales or choices; a default unit gives an array with one empty
// string.
rapidjson::Value ToJson(rapidjson::Document::AllocatorType& rAlloc, const CUnits& cData) {
    rapidjson::Value val(rapidjson::kArrayType);
    for (const auto& p : cData.SimpleUnits())
        val.PushBack(ToJson(rAlloc, p->szName), rAlloc);
    return val;
}

// Describes the array of names that ToJson writes, and has to change together with it.
std::string NUnits::JsonSchema() { return "{\"type\": \"array\",\"items\": {    \"type\": \"string\"    }}"; }

std::string NUnits::GlobalToJsonSchema() {
    return "{\"type\": \"object\",\"patternProperties\": {    \"^.*$\": {        \"type\": \"object\","
           "        \"properties\": {            \"selection\": {\"type\": \"string\"},"
           "            \"values\": {                \"type\": \"array\",                \"items\": {"
           "                    \"type\": \"object\",                    \"properties\": {"
           "                        \"choice\": \"integer\",                        \"units\": \"string\","
           "                        \"scale\": \"number\",                        \"offset\": \"number\""
           "                        },"
           "                    \"required\": [\"choice\", \"units\", \"scale\", \"offset\"],"
           "                    \"additionalProperties\": false                    }                }"
           "            }        }    }}";
}
