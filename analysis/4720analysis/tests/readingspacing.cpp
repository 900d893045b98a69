/*
 * Measures the pace of readings as a median over the gaps, so one stalled or doubled reply barely
 * shifts the result.
 */
#include "readingspacing.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {
constexpr uint8_t cubStatus = 64; // the status query, answered with the pressures
} // namespace

double MedianReadingGapSec(const NTest::CBoardEmulator &cBoard, double dFromMs) {
    std::vector<double> vdSentMs;
    for (const NTest::SBoardFrame &c : cBoard.Frames("tx"))
        if (c.dTimeMs >= dFromMs && c.szBytes.size() >= 2 && static_cast<uint8_t>(c.szBytes[1]) == cubStatus)
            vdSentMs.push_back(c.dTimeMs);
    if (vdSentMs.size() < 2)
        return 0.0;
    std::vector<double> vdGaps;
    for (size_t i = 1; i < vdSentMs.size(); ++i)
        vdGaps.push_back((vdSentMs[i] - vdSentMs[i - 1]) / 1000.0);
    // With an even number of gaps this is the upper of the two middle ones: 1, 2, 4 and 5 s give
    // index 2, so 4 s.
    const auto itMiddle = vdGaps.begin() + static_cast<std::ptrdiff_t>(vdGaps.size() / 2);
    std::nth_element(vdGaps.begin(), itMiddle, vdGaps.end());
    return *itMiddle;
}
