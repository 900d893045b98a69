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
// Z = 1 + B p / (R T) with R = 8.314462618, p in Pa = psia * 6894.757293168, B of helium
// 11.9e-6 m3/mol, B of nitrogen and argon by Tsonopoulos with Tc 126.192 K, Pc 3.3958 MPa, omega
// 0.0372 and Tc 150.687 K, Pc 4.863 MPa, omega -0.0022.
TEST(GasCompressibility, KnownGasesByNameInAnyCase) {
    const SZCase aCases[] = {
        {"Helium", 30, 293.15, 1.0010098645228354},
        {"He", 14.7, 273.15, 1.0005310652556687},
        {"HELIUM", 30, 293.15, 1.0010098645228354},
        {"Nitrogen", 30, 293.15, 0.9994548912658641},
        {"n2", 20, 250.0, 0.9988636493364031},
        {"N2", 200, 350.0, 1.0014904567168614},
        {"Argon", 30, 293.15, 0.9986099925509279},
        {"ar", 200, 350.0, 0.9970192626031752},
        {"nitrogen", 0, 293.15, 1.0},
        {"Helium", 0, 293.15, 1.0},
        // Anything else is an ideal gas, exactly; names are matched whole.
        {"Air", 30, 293.15, 1.0},
        {"", 30, 293.15, 1.0},
        {"Helium ", 30, 293.15, 1.0},
        {"Nitrogen-5.0", 200, 350.0, 1.0},
        {"Ar2", 200, 350.0, 1.0},
    };
    for (const SZCase &c : aCases) {
        SCOPED_TRACE(::testing::Message()
                     << '"' << c.cszGas << "\" " << c.dPsia << " psia " << c.dKelvin << " K");
        EXPECT_NEAR(GasCompressibilityPsiaKelvin(c.dPsia, c.dKelvin, c.cszGas), c.dZ, 1e-15);
    }
    EXPECT_EQ(GasCompressibilityPsiaKelvin(34.2, 298.15, "Air"), 1.0);
}

// Published compressibility factors at 300 K and 100 kPa (14.503773773 psia): helium 1.0005,
// nitrogen 0.9998, argon 0.9994 (reference equations of state).
TEST(GasCompressibility, AgreesWithPublishedValues) {
    const double dPsia = 100000 / 6894.757293168;
    EXPECT_NEAR(GasCompressibilityPsiaKelvin(dPsia, 300, "Helium"), 1.0005, 1e-4);
    EXPECT_NEAR(GasCompressibilityPsiaKelvin(dPsia, 300, "Nitrogen"), 0.9998, 1e-4);
    EXPECT_NEAR(GasCompressibilityPsiaKelvin(dPsia, 300, "Argon"), 0.9994, 1e-4);
    // Nitrogen's Boyle temperature (B = 0) is 327 K: below it nitrogen is more compressible than an
    // ideal gas, above it less; helium is less compressible at room temperature.
    EXPECT_NEAR(GasCompressibilityPsiaKelvin(30, 327.2, "Nitrogen"), 1.0, 5e-5);
    EXPECT_LT(GasCompressibilityPsiaKelvin(30, 300, "Nitrogen"), 1.0);
    EXPECT_GT(GasCompressibilityPsiaKelvin(30, 350, "Nitrogen"), 1.0);
    // Z - 1 grows in proportion to the pressure.
    const double dZ10 = GasCompressibilityPsiaKelvin(10, 300, "Helium") - 1;
    EXPECT_NEAR(GasCompressibilityPsiaKelvin(40, 300, "Helium") - 1, 4 * dZ10, 1e-15);
    EXPECT_GT(dZ10, 0);
}
