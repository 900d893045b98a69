#pragma once
// CUnitsContext: a named set of unit selections and units that expands unit-aware texts, and the
// unit catalogue JSON with which the web application expands the same templates.

#include "base/cstr.h"
#include "base/units.h"
#include "base/unitselection.h"
#include "base/unitsstr.h"

#include <map>
#include <memory>
#include <rapidjson/document.h>
#include <set>
#include <string>

class CQuantityFormatter;

class CUnitsContext {
    struct SPrivate {};

public:
    using Ptr = std::shared_ptr<CUnitsContext>;
    using TUnitSelMap = std::map<CStr, std::shared_ptr<CUnitSelection>>;
    using TUnitMap = std::map<CStr, CUnits>;

    static Ptr Create(CStr&& rszName, TUnitSelMap&& aUnitSels, TUnitMap&& aUnits);
    static Ptr GetDefault();

    const CStr& GetName() const { return m_cszName; }
    // Expands "{%US:key%}" (current choice name) and "{%UT:key%}" (units label).
    CStr ConvertString(CStr szStr) const;
    // Also expands the values: "{%i%}" printed text and units, "{%i-u%}" units, "{%i-v%}" text.
    CStr ConvertString(const CUnitsStr& cUnitsStr) const;

    // {context name: {"selections": [{"name", "selection"}], "units": [{"name", "units"}]}, ...}
    static rapidjson::Value GlobalToJson(rapidjson::Document::AllocatorType& rAlloc);

    // Only through Create: a context lives as long as a shared pointer to it.
    CUnitsContext(SPrivate, CStr&& rszName, TUnitSelMap&& aUnitSels, TUnitMap&& aUnits);
    ~CUnitsContext();
    CUnitsContext(const CUnitsContext&) = delete;
    CUnitsContext& operator=(const CUnitsContext&) = delete;

private:
    const CStr m_cszName;
    TUnitSelMap m_UnitSelMap;
    TUnitMap m_UnitMap;
};

// Every existing context, by address.
std::set<CUnitsContext*>& AllUnitsContexts();

namespace NUnitsContext {
std::string GlobalToJsonSchema();
} // namespace NUnitsContext

// The caller's names for its quantities, with their formatters.
using CQuantitiesMap = std::map<std::string, const CQuantityFormatter*>;

// {"selections", "simpleunits", "unitcontexts", "quantities"} as compact text.
std::string GlobalUnitsJson(const CQuantitiesMap& cQuantities);
std::string GlobalUnitsJsonSchema();
