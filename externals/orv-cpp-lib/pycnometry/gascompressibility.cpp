// Second virial coefficients B(T), one line per gas:
// - helium: a constant +11.9 cm3/mol, its value near room temperature (it changes by only a few
//   per cent between 0 and 100 degrees C; at 30 psia that moves Z by less than 1e-4);
// - nitrogen and argon: the correlation of Tsonopoulos for normal fluids (AIChE Journal 20, 263,
//   1974), B = (R Tc / Pc) (f0 + omega f1), from the critical temperature and pressure and the
//   acentric factor of the reference equations of state (nitrogen: Span et al., J. Phys. Chem.
//   Ref. Data 29, 1361, 2000; argon: Tegeler, Span and Wagner, J. Phys. Chem. Ref. Data 28, 779,
//   1999). It puts nitrogen's Boyle temperature (B = 0) at 329 K against 327 K measured.

#include "pycnometry/gascompressibility.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace NPyc {
namespace NP1P2P0 {
namespace {

constexpr double cdGasConstant = 8.314462618;     // J / (mol K)
constexpr double cdPascalPerPsi = 6894.757293168; // 0.45359237 kg * 9.80665 m/s2 / (0.0254 m)^2

struct SGas {
    const char *cszName;
    const char *cszFormula;
    double dConstantB; // m3/mol; used when dCriticalK is 0
    double dCriticalK;
    double dCriticalPa;
    double dAcentric;
};

constexpr SGas s_asGases[] = {
    {"helium", "he", 11.9e-6, 0, 0, 0},
    {"nitrogen", "n2", 0, 126.192, 3.3958e6, 0.0372},
    {"argon", "ar", 0, 150.687, 4.863e6, -0.0022},
};

const SGas *FindGas(const CStr &cszGas) {
    std::string sz = cszGas.GetStringPtr();
    std::transform(sz.begin(), sz.end(), sz.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const SGas &c : s_asGases)
        if (sz == c.cszName || sz == c.cszFormula)
            return &c;
    return nullptr;
}

// B in m3/mol from the reduced temperature's two terms, simple fluid and correction.
double TsonopoulosB(const SGas &csGas, double dKelvin) {
    const double dTr = dKelvin / csGas.dCriticalK;
    const double dTr2 = dTr * dTr, dTr3 = dTr2 * dTr, dTr8 = std::pow(dTr, 8);
    const double dF0 = 0.1445 - 0.330 / dTr - 0.1385 / dTr2 - 0.0121 / dTr3 - 0.000607 / dTr8;
    const double dF1 = 0.0637 + 0.331 / dTr2 - 0.423 / dTr3 - 0.008 / dTr8;
    return cdGasConstant * csGas.dCriticalK / csGas.dCriticalPa * (dF0 + csGas.dAcentric * dF1);
}

} // namespace

double GasCompressibilityPsiaKelvin(double dPsia, double dKelvin, const CStr &cszGas) {
    const SGas *pGas = FindGas(cszGas);
    if (!pGas)
        return 1.0;
    const double dB = pGas->dCriticalK > 0 ? TsonopoulosB(*pGas, dKelvin) : pGas->dConstantB;
    return 1.0 + dB * dPsia * cdPascalPerPsi / (cdGasConstant * dKelvin);
}

} // namespace NP1P2P0
} // namespace NPyc
