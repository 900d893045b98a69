#include "hardware/simulateexpansion.h"

#include "pycnometry/gascompressibility.h"
#include "testsupport.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>

namespace {

// Chambers of 10.5 and 5.25 cm3 at 20 degrees C, an insert of 2 cm3 at 22 degrees C and 0.75 cm3
// occupied.
const CSimulateExpansion cExpansion(10.5, 5.25, 1.2e-5, 20.0, 2.0, 3.5e-5, 22.0, 0.75);

// A gas the pycnometry library does not know is ideal.
const char *const cszIdealGas = "ideal";

} // namespace

// Equal chambers, nothing inside, no expansion: the pressure halves.
TEST(SimulateExpansion, IdealGasSharesTheGasOverBothChambers) {
    const CSimulateExpansion cEqual(10, 10, 0, 20, 0, 0, 20, 0);
    EXPECT_EQ(cEqual.EquilPressure(30, 0, 25, cszIdealGas), 15.0);
    EXPECT_EQ(cEqual.EquilPressure(0, 30, 25, cszIdealGas), 15.0);
    EXPECT_EQ(cEqual.EquilPressure(20, 20, 25, cszIdealGas), 20.0);
    // The insert and the further volume leave 10 - 2 - 3 = 5 cm3 of the sample chamber:
    // (5 * 30 + 10 * 0) / 15.
    const CSimulateExpansion cFilled(10, 10, 0, 20, 2, 0, 20, 3);
    EXPECT_DOUBLE_EQ(cFilled.EquilPressure(30, 0, 25, cszIdealGas), 10.0);
}

// At the reference temperatures the expansion coefficients change nothing; away from them they do.
TEST(SimulateExpansion, ThermalExpansionActsAwayFromTheReferenceTemperatures) {
    const CSimulateExpansion cNone(10, 6, 0, 20, 2, 0, 20, 1);
    const CSimulateExpansion cExpanding(10, 6, 5e-5, 20, 2, 9e-5, 20, 1);
    EXPECT_EQ(cExpanding.EquilPressure(30, 14.7, 20, "Nitrogen"),
              cNone.EquilPressure(30, 14.7, 20, "Nitrogen"));
    EXPECT_NE(cExpanding.EquilPressure(30, 14.7, 40, "Nitrogen"),
              cNone.EquilPressure(30, 14.7, 40, "Nitrogen"));
}

// Reference values: the same steps evaluated once in /usr/bin/python3 (doubles), with the
// pycnometry library's virial Z (see its tests) and the kelvin offset
// float(numpy.float32(273.15)) = 273.1499938964844 or, to show that it matters, 273.15.
TEST(SimulateExpansion, RealGasesAtTheWidenedKelvinOffset) {
    const struct {
        const char *cszGas;
        double dExpected, dWithExact27315;
    } aCases[] = {
        {cszIdealGas, 23.82108969209453, 23.82108969209453},
        {"Nitrogen", 23.821938464442283, 23.8219384642352},
        {"Helium", 23.819225650669228, 23.81922565070736},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszGas);
        const double dP = cExpansion.EquilPressure(30.0, 14.7, 25.0, c.cszGas);
        EXPECT_NEAR(dP, c.dExpected, 1e-12);
        if (c.dWithExact27315 != c.dExpected) {
            EXPECT_GT(std::fabs(dP - c.dWithExact27315), 1e-11);
        }
    }
    // The result is the fixed point: P / Z(P) is the ideal share of the gas, 23.830485313835858
    // psia over nitrogen's Z (from the same evaluation).
    const double dTK = 25.0 + 273.1499938964844;
    const double dP = cExpansion.EquilPressure(30.0, 14.7, 25.0, "Nitrogen");
    EXPECT_NEAR(dP / NPyc::NP1P2P0::GasCompressibilityPsiaKelvin(dP, dTK, "Nitrogen"), 23.830485313835858,
                1e-12);
}

// Inputs the iteration cannot settle on end within its bound. Run in a child, so that a hang fails
// the test instead of stopping the run.
TEST(SimulateExpansion, ReturnsPromptlyWhateverItIsGiven) {
    const double dNaN = std::numeric_limits<double>::quiet_NaN();
    const double dInf = std::numeric_limits<double>::infinity();
    const CSimulateExpansion cNoFreeVolume(10, 0, 0, 20, 4, 0, 20, 6);
    const NTest::SChildResult r = NTest::RunInChild(
        [&] {
            for (const char *cszGas : {"Nitrogen", "Helium", cszIdealGas}) {
                std::printf("%s", cszGas);
                for (double d : {cExpansion.EquilPressure(0, 0, 25, cszGas),
                                 cExpansion.EquilPressure(dNaN, 14.7, 25, cszGas),
                                 cExpansion.EquilPressure(dInf, 14.7, 25, cszGas),
                                 cNoFreeVolume.EquilPressure(30, 14.7, 25, cszGas)})
                    std::printf(std::isnan(d) ? " nan" : " %g", d);
                std::printf("\n");
            }
        },
        5000);
    ASSERT_TRUE(r.fExited) << "signal " << r.iSignal;
    // Evacuated chambers give 0; the rest carry their not-a-number (or infinite) pressures through.
    EXPECT_EQ(r.szStdout, "Nitrogen 0 nan nan nan\n"
                          "Helium 0 nan nan nan\n"
                          "ideal 0 nan inf nan\n");
}
