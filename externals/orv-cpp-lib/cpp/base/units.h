#pragma once
// CUnits: the compound unit of a quantity, an ordered list of simple units. Values are held
// in the internal unit and shown as value times scale plus offset of each simple unit's
// choice in force, which its unit selection names.

#include "base/cstr.h"
#include "base/unitselection.h"

#include <cstdint>
#include <map>
#include <memory>
#include <rapidjson/document.h>
#include <set>
#include <string>
#include <vector>

enum EOrvUnit : uint16_t {
    ceOrvUnitNanometers,
    ceOrvUnitAngstroms,
    ceOrvUnitDiameter,
    ceOrvUnitRadius,
    ceOrvUnitPercent,
    ceOrvUnitFraction,
    ceOrvUnitCoarser,
    ceOrvUnitFiner,
    ceOrvUnitcm3_per_gram,
    ceOrvUnitcm3_per_gram_STP,
    ceOrvUnite_per_k,
    ceOrvUnitmeters2,
    ceOrvUnitPSIA,
    ceOrvUnitMegaPascals,
    ceOrvUnitmmHg,
    ceOrvUnitAtm,
    ceOrvUnitmbar,
    ceOrvUnitbar,
    ceOrvUnitMicrometers,
    ceOrvUnitCentipoise,
    ceOrvUnitMegaPascals_Second,
    ceOrvUnitKiloPascals,
    ceOrvUnitPascals,
    ceOrvUnitKgForce_cm2,
    ceOrvUnitmeter,
    ceOrvUnitmilimeter,
    ceOrvUnitGas_mmol,
    ceOrvUnitGas_ccSTP,
    ceOrvUnitGas_umol,
    ceOrvUnitBJHPore_width,
    ceOrvUnitBJHPore_radius,
    ceOrvUnitBJHPore_diameter,
    ceOrvUnitGasPress_kPa,
    ceOrvUnitGasPress_mbar,
    ceOrvUnitGasPress_mmHg,
    ceOrvUnitGasPress_Atm,
    ceOrvUnitGasPress_bar,
    ceOrvUnitGasPress_psia,
    ceOrvUnitGasPressSym_iso,
    ceOrvUnitGasPressSym_orv,
    ceOrvUnitGasRelPressSym_iso,
    ceOrvUnitGasRelPressSym_orv,
    ceOrvUnitGasPoSym_iso,
    ceOrvUnitGasPoSym_orv,
    ceOrvUnitNewton,
    ceOrvUnitkiloNewton,
    ceOrvUnitpoundsforce,
    ceOrvUnitLength_cm,
    ceOrvUnitLength_in,
    ceOrvUnitArea_cm2,
    ceOrvUnitArea_in2,
    ceOrvUnitVolume_cm3,
    ceOrvUnitVolume_in3,
    ceOrvUnitTemp_C,
    ceOrvUnitTemp_K,
    ceOrvUnitcm3,
    ceOrvUnitAnlTemp_C,
    ceOrvUnitAnlTemp_K,
    ceOrvUnitLength,
    ceOrvUnitVolume,
    ceOrvUnitVolAbs_um3,
    ceOrvUnitVolAbs_fL,
    ceOrvUnitVolSpec_1mL,
    ceOrvUnitVolSpec_10mL,
    ceOrvUnitVolSpec_100mL,
    ceOrvUnitVolSpec_1L,
    ceOrvUnitmL,
    ceOrvUnitmm3,
    ceOrvUnitGasPressFlowChem_Pa,
    ceOrvUnitGasPressFlowChem_kPa,
    ceOrvUnitGasPressFlowChem_MPa,
    ceOrvUnitGasPressFlowChem_mbar,
    ceOrvUnitGasPressFlowChem_mmHg,
    ceOrvUnitGasPressFlowChem_atm,
    ceOrvUnitGasPressFlowChem_bar,
    ceOrvUnitGasPressFlowChem_psia,
    ceOrvUnitSingleValue = 32765,
    ceOrvUnitValuesEnd = 32766,
    ceOrvUnitInvalid = 32767
};

namespace NBaseUnit {

// One display unit: display value = internal value * dScale + dOffs.
struct SUnitChoice {
    int iUnit;           // the selection's choice id that selects it
    uint16_t uiShortIDS; // string id of the short label; 0 for none
    double dScale;
    double dOffs;
};

struct SSimpleUnit {
    SSimpleUnit(const std::string& cszName, PCUnitSelection pUnitSel, const std::vector<SUnitChoice>& cValues,
                bool fUseDialogTxt);
    ~SSimpleUnit();
    SSimpleUnit(const SSimpleUnit&) = delete;
    SSimpleUnit& operator=(const SSimpleUnit&) = delete;

    // The first choice with that id; the first choice of the list when none has it.
    const SUnitChoice& FindChoice(int iSel) const;
    // The choice that the selection's current choice names (the first one without selection).
    const SUnitChoice& FindChoice() const;

    std::string szName;
    bool fUseDialogTxt;
    std::vector<SUnitChoice> asValues;
    PCUnitSelection pUnitSel;
};

using PSSimpleUnit = std::shared_ptr<SSimpleUnit>;
// Selection to the choice id to convert with.
using CSelectionMap = std::map<PCUnitSelection, int>;

// Every existing simple unit, by address.
std::set<const SSimpleUnit*>& AllSimpleUnits();

} // namespace NBaseUnit

class CUnits {
public:
    using CSelectionMap = NBaseUnit::CSelectionMap;

    // The identity conversion with an empty label, shared by every default unit.
    CUnits();
    // A fixed unit: one choice with scale 1, offset 0 and this label.
    explicit CUnits(const char* szName, uint16_t uiShortIDS);
    explicit CUnits(const char* szName, PCUnitSelection pcUnitSel,
                    const std::vector<NBaseUnit::SUnitChoice>& cValues, bool fUseDialogTxt);

    // Same simple-unit objects at each position.
    bool operator==(const CUnits& op) const;
    bool operator!=(const CUnits& op) const { return !(*this == op); }
    // Whether a simple unit of op is among ours.
    bool operator&(const CUnits& op) const;
    CUnits operator|(const CUnits& op) const;
    CUnits& operator|=(const CUnits& op);

    bool UseTextInDialogs() const { return m_vpUnits.front()->fUseDialogTxt; }
    CStr DisplayText() const;
    double DisplayValue(double val) const;
    double DisplayScale() const;
    // An empty map converts with the current choices; links of the map's selections are followed.
    double ConvertFromInternal(double val, CSelectionMap cSelMap) const;
    double ConvertToInternal(double val, CSelectionMap cSelMap) const;

    const std::vector<NBaseUnit::PSSimpleUnit>& SimpleUnits() const { return m_vpUnits; }

    static rapidjson::Value GlobalToJson(rapidjson::Document::AllocatorType& rAlloc);

private:
    template <typename FnApply> double Convert(double val, CSelectionMap cSelMap, FnApply fnApply) const;

    std::vector<NBaseUnit::PSSimpleUnit> m_vpUnits;
};

// The units of every quantity without a unit; every copy holds the one default simple unit.
static const CUnits NULL_UNITS_MASK;

// ["UT_Name", ...]: the names of the simple units in order.
rapidjson::Value ToJson(rapidjson::Document::AllocatorType& rAlloc, const CUnits& cData);

namespace NUnits {
std::string JsonSchema();
std::string GlobalToJsonSchema();
} // namespace NUnits
