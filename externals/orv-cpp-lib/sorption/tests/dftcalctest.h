#pragma once
// Helpers of the DFT calculation tests: model files of synthetic or hand-made kernels in a
// temporary folder, and calculation inputs that name them.

#include "dfttest.h"
#include "sorption/dftcalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace NDFTTest {

// A synthetic kernel over ModelPressures() whose pores fill from p_w = exp(-dC / w) on.
inline SSyntheticKernel Kernel(std::vector<double> vdWidths, double dC = 10) {
    SSyntheticKernel k;
    k.vdWidths = std::move(vdWidths);
    k.vdPressures = ModelPressures();
    k.dC = dC;
    return k;
}

// Areas smooth in log w: one population around 12 Å.
inline std::vector<double> SmoothAreas(const std::vector<double> &vdWidths) {
    std::vector<double> vd;
    for (double w : vdWidths) {
        const double x = std::log(w / 12) / 0.35;
        vd.push_back(2 * std::exp(-x * x / 2));
    }
    return vd;
}

// Entries iFirst .. iLast - 1 of vd.
inline std::vector<double> Slice(const std::vector<double> &vd, size_t iFirst, size_t iLast) {
    return std::vector<double>(vd.begin() + static_cast<long>(iFirst), vd.begin() + static_cast<long>(iLast));
}

class CDFTCalcTest : public ::testing::Test {
protected:
    // Writes the file and reads its header back, as a host chooses a model.
    CDFTModelSpecBase Spec(const std::string &szName, const SModelFile &rFile) {
        return CDFTModelSpecBase(CStr(m_folder.Write(szName, rFile)));
    }
    CDFTModelSpecBase Spec(const std::string &szName, const SSyntheticKernel &rK,
                           const SModelFile &rHeader = {}) {
        return Spec(szName, ModelFile(rK, rHeader));
    }
    // The first isotherm against the model, measured with the model's own gas and temperature.
    static CDFTCalc::SInput Input(const CDFTModelSpecBase &rSpec, const std::vector<double> &vdPress,
                                  const std::vector<double> &vdQuant) {
        CDFTCalc::SInput in;
        in.vdIso1Press = CNumVector<double>(vdPress);
        in.vdIso1QuantAds = CNumVector<double>(vdQuant);
        in.ModelSpec1 = rSpec;
        in.szGas1 = rSpec.Gas();
        in.dTemp1 = rSpec.BathTemperature();
        return in;
    }
    // Adds the second isotherm of a dual calculation.
    static void AddSecond(CDFTCalc::SInput &rIn, const CDFTModelSpecBase &rSpec,
                          const std::vector<double> &vdPress, const std::vector<double> &vdQuant) {
        rIn.vdIso2Press = CNumVector<double>(vdPress);
        rIn.vdIso2QuantAds = CNumVector<double>(vdQuant);
        rIn.ModelSpec2 = rSpec;
        rIn.szGas2 = rSpec.Gas();
        rIn.dTemp2 = rSpec.BathTemperature();
    }
    // The isotherm of the areas over the whole kernel, at its own pressures.
    CDFTCalc::SInput InputFor(const std::string &szName, const SSyntheticKernel &rK,
                              const std::vector<double> &vdAreas) {
        return Input(Spec(szName, rK), rK.vdPressures, Isotherm(rK, vdAreas, rK.vdPressures));
    }

    CModelFolder m_folder;
};

} // namespace NDFTTest
