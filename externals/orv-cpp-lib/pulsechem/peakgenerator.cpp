/*
 * Turns a sampled detector signal into peak records, either by searching the whole run or by
 * integrating between two given times. The search rescales the signal to 0 to 100 percent of its
 * range, smooths it, estimates a baseline and collects candidates. Neighbouring candidates are
 * then grouped, and ProcessGroup settles their baselines, merges and rejections before the
 * survivors are converted back to signal units. Integration between given times skips all of that
 * and works on the raw signal. Both take areas as sums of height times the mean point spacing.
 */
#include "pulsechem/peakgenerator.h"

#include "num/allfinite.h"
#include "pulsechem/peakcandidates.h"
#include "pulsechem/peaktrace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// The record count goes to a short.
constexpr int ciMostPeaks = std::numeric_limits<short>::max();

// Intervals and time spans shorter than this are no span at all (minutes).
constexpr double cdLeastSpan = 1e-05;

// Smoothing window in points: a given width made odd, else one that grows with the run.
int SmoothingWidth(const SIntegrateOptions &crsPrm, int ciNumPts) {
    if (crsPrm.uiSmoothing >= 2)
        return crsPrm.uiSmoothing % 2 == 0 ? crsPrm.uiSmoothing + 1 : crsPrm.uiSmoothing;
    // With uiSmoothing at 0 or 1, a run of 299 points gets 3, one of 450 gets 4 raised to 5, and
    // one of 1000 gets 10 raised to 11. An odd width leaves the same number of points on both
    // sides of the centre.
    if (ciNumPts < 300)
        return 3;
    const int iWidth = ciNumPts / 100;
    return iWidth % 2 == 0 ? iWidth + 1 : iWidth;
}

} // namespace

void CPeakGenerator::PickPeaks(const SIntegrateOptions *cpsPrm, int ciNumPts, const double *cadSig,
                               const double *cadTmp, const double *cadTim, short *piNumPeaks,
                               SPeakData *psPeakData, int ciMaxPeaks) const {
    if (ciNumPts < 1)
        return;
    // Cleared before the remaining checks, so that every early return below reports no peaks.
    if (piNumPeaks)
        *piNumPeaks = 0;
    if (!piNumPeaks || !psPeakData || !cadSig || !cadTmp || !cadTim || ciMaxPeaks < 1)
        return;
    const SIntegrateOptions sPrm = cpsPrm ? *cpsPrm : SIntegrateOptions();
    const int n = ciNumPts;
    const int iWidth = SmoothingWidth(sPrm, n);
    // The smoother needs one whole window.
    if (n < iWidth || !NNumUtil::AllFinite(cadSig, cadSig + n) || !NNumUtil::AllFinite(cadTim, cadTim + n) ||
        !(cadTim[n - 1] > cadTim[0]))
        return;
    // The width is at least 3, so n is too and the divisor cannot be zero.
    const double dMinPerPt = (cadTim[n - 1] - cadTim[0]) / (n - 1);
    const double dSecPerPt = 60 * dMinPerPt;

    const auto [itMin, itMax] = std::minmax_element(cadSig, cadSig + n);
    const double dMin = *itMin;
    const double dFullScale = *itMax - dMin;
    // A constant signal has no scale to divide by. The factor 100 is tested as well because the
    // scaling multiplies by it before dividing, which could overflow for a huge range.
    if (!(dFullScale > 0) || !std::isfinite(dFullScale * 100))
        return;
    std::vector<double> vdScaled(n);
    for (int i = 0; i < n; ++i)
        vdScaled[i] = (cadSig[i] - dMin) * 100 / dFullScale;

    const NPeakTrace::CSmoothedTrace sTrace(vdScaled, iWidth, dSecPerPt, sPrm.dMaxBaselineSlope);
    const std::vector<double> &vdSmooth = sTrace.Values();
    NPeakTrace::SBaseline sBaseline;
    // Fails when the two flat ends lie within 1e-5 minutes of each other, which leaves no stretch
    // to search for peaks.
    if (!NPeakTrace::EstimateBaseline(cadTim, vdScaled, sTrace, sBaseline))
        return;
    const std::vector<NPeakTrace::SCandidate> vsCandidates =
        NPeakTrace::FindCandidates(sPrm, vdSmooth, sBaseline.vdBase, sBaseline.iBegBase, sBaseline.iEndBase,
                                   std::min(ciMaxPeaks, ciMostPeaks));
    if (vsCandidates.empty())
        return;

    std::vector<SPeak> vsPeak(vsCandidates.size());
    for (size_t k = 0; k < vsCandidates.size(); ++k) {
        const NPeakTrace::SCandidate &c = vsCandidates[k];
        vsPeak[k].iBegPt = c.iBeg;
        vsPeak[k].iEndPt = c.iEnd;
        vsPeak[k].iMaxPt = c.iMax;
        // Begin 40, maximum 50 and end 70 give 2 * 20 = 40 points, so a lopsided peak counts by
        // its wider side.
        vsPeak[k].iDblHlfWdth = 2 * std::max(c.iEnd - c.iMax, c.iMax - c.iBeg);
    }

    // Neighbours closer than a share of the narrower width form one group.
    const int iNumPeaks = int(vsPeak.size());
    int iGrpBeg = 0;
    for (int k = 0; k < iNumPeaks; ++k) {
        const bool fLast = k + 1 == iNumPeaks;
        if (!fLast) {
            const SPeak &rsThis = vsPeak[k];
            const SPeak &rsNext = vsPeak[k + 1];
            const int64_t iGap = rsNext.iBegPt - rsThis.iEndPt;
            // Widths of 40 and 60 at 33 percent give 40 * 33 / 100 = 13 in whole numbers, plus 1:
            // a gap of 14 points still joins the peaks, 15 closes the group. The product is taken
            // in 64 bits because a long run times the percentage can exceed 32.
            const int64_t iWidth = std::min(rsThis.iDblHlfWdth, rsNext.iDblHlfWdth);
            if (iGap <= iWidth * sPrm.uiGroupSeparation / 100 + 1)
                continue;
        }
        for (int j = iGrpBeg; j <= k; ++j)
            vsPeak[j].fReject = false;
        // Runs once per complete group, since the group's baseline spans from its first peak's
        // begin to its last peak's end. Merged or rejected peaks stay in the array, flagged, so
        // the indices hold.
        ProcessGroup(sPrm, dMinPerPt, vdScaled.data(), vdSmooth.data(), vsPeak.data(), iGrpBeg, k);
        iGrpBeg = k + 1;
    }

    // Levels get the signal minimum added back; heights and areas are differences and must not.
    // For a signal from 200 to 700, 2 percent is a level of 210 but an amount of 10.
    const auto Level = [&](double dPercent) { return dFullScale * dPercent / 100 + dMin; };
    const auto Amount = [&](double dPercent) { return dFullScale * dPercent / 100; };
    short iCount = 0;
    for (const SPeak &rsPeak : vsPeak) {
        if (rsPeak.fReject)
            continue;
        // The maximum here is the one IntegPeak found in the unsmoothed signal above the baseline,
        // which can differ from the candidate's smoothed maximum.
        const int iBeg = rsPeak.iBegPt, iEnd = rsPeak.iEndPt, iMax = rsPeak.iMaxPt;
        SPeakData sOut;
        sOut.dStartTime = cadTim[iBeg];
        sOut.dStopTime = cadTim[iEnd];
        sOut.dCenterTime = cadTim[iMax];
        sOut.dStartTemp = cadTmp[iBeg];
        sOut.dStopTemp = cadTmp[iEnd];
        sOut.dRetentionTemp = cadTmp[iMax];
        sOut.dStartBaseline = Level(rsPeak.dBegBase);
        sOut.dEndBaseline = Level(rsPeak.dEndBase);
        sOut.dMaxHeight = sOut.dMaxConcentration = Amount(rsPeak.dHgt);
        sOut.dPeakHeight = sOut.dPeakConcentration = cadSig[iMax];
        sOut.dArea = sOut.dVolume = Amount(rsPeak.dArea);
        sOut.dRampRate = (cadTmp[iEnd] - cadTmp[iBeg]) / (cadTim[iEnd] - cadTim[iBeg]);
        sOut.dPointCnt = iEnd - iBeg + 1;
        psPeakData[iCount++] = sOut;
    }
    *piNumPeaks = iCount;
}

int CPeakGenerator::GetTimeIndex(int ciNumPts, const double *cadTim, double cdTime) const {
    // Assumes evenly spaced points and rounds to the nearest: with 101 points over 0 to 10
    // minutes, 2.46 gives 24.6 + 0.5 and so index 25.
    const double dIndex = (cdTime - cadTim[0]) * (ciNumPts - 1) / (cadTim[ciNumPts - 1] - cadTim[0]) + 0.5;
    // Limited before the conversion: a time outside the run must not index outside it.
    if (!(dIndex >= 0))
        return 0;
    if (dIndex >= ciNumPts - 1)
        return ciNumPts - 1;
    return int(dIndex);
}

void CPeakGenerator::IntegratePeak(int ciNumPts, const double *cadSig, const double *cadTmp,
                                   const double *cadTim, double cdStartTime, double cdStopTime,
                                   double cdStartBase, double cdStopBase, SPeakData &rsPeakData) const {
    // The index rule divides by the run's time span and by n − 1; reversed limits hold no
    // interval to integrate.
    if (ciNumPts < 2 || !cadSig || !cadTmp || !cadTim || !std::isfinite(cdStartTime) ||
        !std::isfinite(cdStopTime) || !(cadTim[ciNumPts - 1] > cadTim[0]) ||
        !(cdStopTime - cdStartTime > cdLeastSpan))
        return;
    const int n = ciNumPts;
    const double dMinPerPt = (cadTim[n - 1] - cadTim[0]) / (n - 1);
    const int iStart = GetTimeIndex(n, cadTim, cdStartTime);
    const int iStop = GetTimeIndex(n, cadTim, cdStopTime);
    // The baseline is anchored at the given times, not at the nearest points, so it keeps its
    // slope even when a limit falls outside the run.
    const double dBaseSlope = (cdStopBase - cdStartBase) / (cdStopTime - cdStartTime);
    const auto Height = [&](int k) {
        return cadSig[k] - (cdStartBase + (cadTim[k] - cdStartTime) * dBaseSlope);
    };

    double dArea = 0;
    int iMax = iStart;
    // Below any absolute height, so the first point with a numeric height is taken even if it lies
    // exactly on the baseline.
    double dLargest = -1;
    for (int k = iStart; k <= iStop; ++k) {
        const double dHeight = Height(k);
        // Both end points count in full: 11 points of height 2 spaced 0.1 minutes apart give 2.2.
        dArea += dHeight * dMinPerPt;
        // Compared by size, so a dip below the baseline is found as well; its height and area then
        // stay negative, and only dVolume drops the sign.
        if (std::fabs(dHeight) > dLargest) {
            dLargest = std::fabs(dHeight);
            iMax = k;
        }
    }
    // A signal value or time within the limits, or a baseline, that is no number: no peak, as
    // PickPeaks finds none in such a run.
    if (!std::isfinite(dArea))
        return;

    SPeakData sOut;
    sOut.dStartTime = cdStartTime;
    sOut.dStopTime = cdStopTime;
    sOut.dStartBaseline = cdStartBase;
    sOut.dEndBaseline = cdStopBase;
    // Rounding to the nearest point can pick one just outside the limits: at 0.1 minute spacing
    // from 0, a start of 2.44 begins at the point at 2.4, and the centre is then held at 2.44.
    sOut.dCenterTime = std::min(std::max(cadTim[iMax], cdStartTime), cdStopTime);
    sOut.dStartTemp = cadTmp[iStart];
    sOut.dStopTemp = cadTmp[iStop];
    sOut.dRetentionTemp = cadTmp[iMax];
    sOut.dMaxHeight = sOut.dMaxConcentration = Height(iMax);
    sOut.dPeakHeight = sOut.dPeakConcentration = cadSig[iMax];
    sOut.dArea = dArea;
    sOut.dVolume = std::fabs(dArea);
    sOut.dRampRate = (cadTmp[iStop] - cadTmp[iStart]) / (cdStopTime - cdStartTime);
    sOut.dPointCnt = iStop - iStart + 1;
    // Replaces the whole record, so flags the caller had set in it return to false.
    rsPeakData = sOut;
}

// Compares time limits alone, ends included, so two records with equal limits are each a shoulder
// of the other.
bool CPeakGenerator::IsShoulder(const SPeakData &rsShoulder, const SPeakData &rsMain) const {
    return rsShoulder.dStartTime >= rsMain.dStartTime && rsShoulder.dStopTime <= rsMain.dStopTime;
}
