#include "pycnometry/gascompressibility.h"

#include <cmath>
#include <gtest/gtest.h>

using NPyc::NP1P2P0::GasCompressibilityPsiaKelvin;

namespace {

struct SZCase {
    const char *cszGas;
    double dPsia, dKelvin, dZ;
};

} // namespace

// Reference values: the same virial forms evaluated once in /usr/bin/python3 (double precision),
// Z = 1 + B p / (R T) with R = 8.314462618, p in Pa = psia * 6894.757293168361, B of helium
// 11.8e-6 m3/mol, B of nitrogen by Tsonopoulos with Tc 126.192 K, Pc 3.3958 MPa, omega 0.0372.
TEST(GasCompressibility, KnownGasesByNameInAnyCase) {
    const SZCase aCases[] = {
        {"Helium", 30, 293.15, 1.001001378266341},
        {"He", 14.7, 273.15, 1.0005266025224278},
        {"HELIUM", 30, 293.15, 1.001001378266341},
        {"Nitrogen", 30, 293.15, 0.9994548912658641},
        {"n2", 20, 250.0, 0.998863649336403},
        {"N2", 200, 350.0, 1.0014904567168614},
        {"nitrogen", 0, 293.15, 1.0},
        {"Helium", 0, 293.15, 1.0},
        // Anything else is an ideal gas; names are matched whole.
        {"Argon", 30, 293.15, 1.0},
        {"", 30, 293.15, 1.0},
        {"Helium ", 30, 293.15, 1.0},
        {"Nitrogen-5.0", 200, 350.0, 1.0},
    };
    for (const SZCase &c : aCases) {
        SCOPED_TRACE(::testing::Message()
                     << '"' << c.cszGas << "\" " << c.dPsia << " psia " << c.dKelvin << " K");
        EXPECT_NEAR(GasCompressibilityPsiaKelvin(c.dPsia, c.dKelvin, c.cszGas), c.dZ, 1e-15);
    }
}

// Measured anchors: nitrogen's Boyle temperature (B = 0) is 327 K, below it nitrogen is more
// compressible than an ideal gas, above it less; helium is less compressible at room temperature.
TEST(GasCompressibility, AgreesWithMeasuredBehaviour) {
    EXPECT_NEAR(GasCompressibilityPsiaKelvin(30, 327.2, "Nitrogen"), 1.0, 5e-5);
    EXPECT_LT(GasCompressibilityPsiaKelvin(30, 300, "Nitrogen"), 1.0);
    EXPECT_GT(GasCompressibilityPsiaKelvin(30, 350, "Nitrogen"), 1.0);
    // Z - 1 grows in proportion to the pressure.
    const double dZ10 = GasCompressibilityPsiaKelvin(10, 300, "Helium") - 1;
    EXPECT_NEAR(GasCompressibilityPsiaKelvin(40, 300, "Helium") - 1, 4 * dZ10, 1e-15);
    EXPECT_GT(dZ10, 0);
}
