#pragma once
// The fixture of the gas adsorption tests: the string tables registered as a host registers
// them, this library's before the base library's, and fixed unit choices; the registration,
// the choices and the formatting locale are left as they were found.

#include "base/cstr.h"
#include "base/quantityformatter.h"
#include "base/unitcatalogue.h"
#include "sorption/sorptionlibstrings.h"

#include <clocale>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

class SorptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const PCUnitSelection &pSel : Selections())
            m_viChoices.push_back(pSel->GetCurrentChoice());
        UnitSelGasAmountAdsorbed()->SetCurrentChoice(ceOrvUnitGas_ccSTP);
        UnitSelSmallLength()->SetCurrentChoice(ceOrvUnitAngstroms);
        UnitSelBJHPoreDim()->SetCurrentChoice(ceOrvUnitBJHPore_diameter);
        UnitSelCircleArea()->SetCurrentChoice(ceOrvUnitDiameter);
        UnitSelGasPressureSym()->SetCurrentChoice(ceOrvUnitGasPressSym_iso);
        CStr::InitStringTable({&g_sorption_id_lookup, &g_baselib_id_lookup});
    }
    void TearDown() override {
        CStr::InitStringTable({});
        CQuantityFormatter::OverrideLocale("C");
        setlocale(LC_ALL, "C");
        for (size_t i = 0; i < m_viChoices.size(); ++i)
            Selections()[i]->SetCurrentChoice(m_viChoices[i]);
    }
    // The formatting locale with ".utf8", the C library's under the bare name.
    static void UseLocale(const std::string &csz) {
        CQuantityFormatter::OverrideLocale(csz == "C" ? "C" : (csz + ".utf8").c_str());
        ASSERT_TRUE(setlocale(LC_ALL, csz.c_str())) << csz;
    }

private:
    static std::vector<PCUnitSelection> Selections() {
        return {UnitSelGasAmountAdsorbed(), UnitSelSmallLength(), UnitSelBJHPoreDim(), UnitSelCircleArea(),
                UnitSelGasPressureSym()};
    }
    std::vector<int> m_viChoices;
};
