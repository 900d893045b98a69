#include "peakrun.h"

#include <cmath>

namespace NTest {

double CNoise::Next() {
    m_uiState = m_uiState * 6364136223846793005ULL + 1442695040888963407ULL;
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

SRun MakePeakRun(const SPeakRunSpec &crsSpec) {
    CNoise noise(crsSpec.uiSeed);
    std::vector<double> vdSig;
    for (int i = 0; i < crsSpec.iNumPts; ++i) {
        const double t = double(i) * crsSpec.dMinPerPt;
        double dSig = crsSpec.dBase0 + crsSpec.dBaseSlope * t;
        for (const SGaussian &g : crsSpec.vsPeaks) {
            const double d = t - g.dCentre;
            dSig += g.dHeight * std::exp(-(d * d) / (2 * g.dSigma * g.dSigma));
        }
        dSig += crsSpec.dNoise * (2 * noise.Next() - 1);
        vdSig.push_back(dSig);
    }
    return MakeRun(vdSig, crsSpec.dMinPerPt);
}

} // namespace NTest
