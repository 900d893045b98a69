/*
 * Builds the synthetic runs: a seeded signal is computed point by point, then given matching times
 * and temperatures.
 */
#include "peakrun.h"

#include <cmath>

namespace NTest {

double CNoise::Next() {
    // Unsigned overflow wraps modulo 2^64, which is the generator's modulus.
    m_uiState = m_uiState * 6364136223846793005ULL + 1442695040888963407ULL;
    // Dropping 11 bits leaves 53, which a double holds exactly, so the result stays below 1.
    return double(m_uiState >> 11) * (1.0 / 9007199254740992.0);
}

SRun MakeRun(const std::vector<double> &cvdSig, double cdMinPerPt) {
    SRun sRun;
    sRun.vdSig = cvdSig;
    for (size_t i = 0; i < cvdSig.size(); ++i) {
        const double t = double(i) * cdMinPerPt;
        sRun.vdTim.push_back(t);
        sRun.vdTmp.push_back(cdTemp0 + cdRampRate * t);
    }
    return sRun;
}

SRun MakePeakRun(const SPeakRunParams &crsParams) {
    CNoise noise(crsParams.uiSeed);
    std::vector<double> vdSig;
    for (int i = 0; i < crsParams.iNumPts; ++i) {
        const double t = double(i) * crsParams.dMinPerPt;
        double dSig = crsParams.dBase0 + crsParams.dBaseSlope * t;
        for (const SGaussian &g : crsParams.vsPeaks) {
            const double d = t - g.dCentre;
            dSig += g.dHeight * std::exp(-(d * d) / (2 * g.dSigma * g.dSigma));
        }
        // One draw per point, even at zero noise, maps [0, 1) to [−1, 1).
        dSig += crsParams.dNoise * (2 * noise.Next() - 1);
        vdSig.push_back(dSig);
    }
    return MakeRun(vdSig, crsParams.dMinPerPt);
}

} // namespace NTest
