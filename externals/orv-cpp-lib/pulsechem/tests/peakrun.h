#pragma once
// Detector runs for the peak tests. The synthetic run holds Gaussian peaks A·exp(−(t−t0)²/2σ²) on
// a linear baseline with small seeded noise, temperatures on a linear ramp and times in minutes
// from 0. peakrun.py makes the same run for reference values, so both keep every step's order
// of operations.

#include <cstdint>
#include <vector>

namespace NTest {

// Parallel arrays of one run, sized exactly, so that AddressSanitizer sees any read past them.
struct SRun {
    int Size() const { return int(vdSig.size()); }
    std::vector<double> vdTim;
    std::vector<double> vdTmp;
    std::vector<double> vdSig;
};

struct SGaussian {
    double dHeight;
    double dCentre; // minutes
    double dSigma;  // minutes
};

struct SPeakRunParams {
    int iNumPts = 2000;
    double dMinPerPt = 0.01;
    double dBase0 = 0.2;     // baseline at time 0
    double dBaseSlope = 0.0; // per minute
    std::vector<SGaussian> vsPeaks;
    double dNoise = 2e-5; // uniform in ±dNoise, below the default sensitivity
    uint64_t uiSeed = 1;
};

// Temperatures of every run: 40 °C at time 0, rising 10 °C a minute.
constexpr double cdTemp0 = 40;
constexpr double cdRampRate = 10;

SRun MakePeakRun(const SPeakRunParams &crsParams);
// A run of the given signal values, cdMinPerPt apart.
SRun MakeRun(const std::vector<double> &cvdSig, double cdMinPerPt);

// The fixture's noise: a 64-bit linear congruential generator, 53 bits to [0, 1).
class CNoise {
public:
    explicit CNoise(uint64_t uiSeed) : m_uiState(uiSeed) {}
    double Next();

private:
    uint64_t m_uiState;
};

} // namespace NTest
