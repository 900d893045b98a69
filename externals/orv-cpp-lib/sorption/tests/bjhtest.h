#pragma once
// Inputs of the mesopore analyses for the tests: nitrogen at 77 K (APF 9.53 Å, DCF 0.0015468),
// no pores open at both ends, every diameter reported.

#include "sorption/calcbjh.h"
#include "testsupport.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace NBJHTest {

enum EMethod { ceStandard, ceKrukJaroniec, ceFaas, ceDollimoreHeal };

inline const char *MethodName(EMethod e) {
    const char *const acsz[] = {"standard BJH", "Kruk-Jaroniec-Sayari", "Faas", "Dollimore-Heal"};
    return acsz[e];
}

inline CCalcBJH::SInput Input(const CThicknessFunction *pCurve, EMethod eMethod, std::vector<double> vdPress,
                              std::vector<double> vdQuant) {
    CCalcBJH::SInput s;
    s.vdPress = std::move(vdPress);
    s.vdQuantAds = std::move(vdQuant);
    s.pEq = pCurve;
    s.fIsBJH = eMethod != ceDollimoreHeal;
    s.eCorrection = eMethod == ceKrukJaroniec ? CCalcBJH::ceKrukJaroniecCorrection
                    : eMethod == ceFaas       ? CCalcBJH::ceFaasCorrection
                                              : CCalcBJH::ceStandardBJH;
    s.dAPF = 9.53;
    s.dDCF = 0.0015468;
    s.dPoreFraction = 0;
    s.dMaxPoreDiameter = 1e9;
    s.dMinPoreDiameter = 0;
    return s;
}

// The desorption branch of known pores, tests/fixtures/sorption/known-pores-desorption.txt
// (make-known-pores.py beside it tells how it was made): 40 Å pores holding 0.3 cm³/g and 100 Å
// pores holding 0.2 cm³/g, Harkins and Jura film, APF 9.53 Å, DCF 0.0015468, pore fraction 0.
// Empty vectors when the file cannot be read whole.
inline void KnownPoresDesorption(std::vector<double> &rvdPress, std::vector<double> &rvdQuant) {
    rvdPress.clear();
    rvdQuant.clear();
    std::ifstream is(NTest::FixturesDir() + "/sorption/known-pores-desorption.txt");
    std::string sz;
    while (std::getline(is, sz)) {
        if (sz.empty() || sz[0] == '#')
            continue;
        std::istringstream iss(sz);
        double p = 0, q = 0;
        if (!(iss >> p >> q)) {
            rvdPress.clear();
            rvdQuant.clear();
            return;
        }
        rvdPress.push_back(p);
        rvdQuant.push_back(q);
    }
}

// Every value of every column, with and without smoothing, is finite.
inline bool ColumnsFinite(const CCalcBJH &c) {
    for (int iCol = ceBJHColAverageDiameter; iCol <= ceBJHColDiameterInterval; ++iCol)
        for (bool fSmooth : {false, true})
            for (double d : c.GetColumnData(static_cast<EBJHColumn>(iCol), fSmooth, true, false))
                if (!std::isfinite(d))
                    return false;
    return std::isfinite(c.GetTotalPoreVolume()) && std::isfinite(c.GetTotalSurfaceArea());
}

} // namespace NBJHTest
