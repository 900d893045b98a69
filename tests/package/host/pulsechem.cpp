// libpulsechem as a host uses it: the peaks of a small detector run picked with the default
// options, and one of them integrated again between limits the user chose.

#include "pulsechem/peakgenerator.h"

#include <cmath>
#include <cstdio>
#include <vector>

void CheckPulsechem() {
    // 500 points over 5 minutes: two Gaussians of σ 0.2 min on a flat baseline, 10 °C a minute.
    std::vector<double> vdTim, vdTmp, vdSig;
    for (int i = 0; i < 500; ++i) {
        const double t = i * 0.01;
        const double d1 = t - 1.5, d2 = t - 3.5;
        vdTim.push_back(t);
        vdTmp.push_back(40 + 10 * t);
        vdSig.push_back(0.1 + std::exp(-(d1 * d1) / 0.08) + 0.5 * std::exp(-(d2 * d2) / 0.08));
    }
    const CPeakGenerator gen;
    SPeakData asPeaks[4];
    short iNum = 0;
    gen.PickPeaks(nullptr, int(vdSig.size()), vdSig.data(), vdTmp.data(), vdTim.data(), &iNum, asPeaks, 4);
    std::printf("Peaks: %d\n", iNum);
    for (int k = 0; k < iNum; ++k)
        std::printf("Peak at %.2f min, %.1f C: area %.4f\n", asPeaks[k].dCenterTime,
                    asPeaks[k].dRetentionTemp, asPeaks[k].dArea);
    SPeakData sUser;
    gen.IntegratePeak(int(vdSig.size()), vdSig.data(), vdTmp.data(), vdTim.data(), 2.5, 4.5, 0.1, 0.1, sUser);
    std::printf("Between 2.5 and 4.5 min: area %.4f\n", sUser.dArea);
}
