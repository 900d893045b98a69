// The steps that turn a group of neighbouring candidates into peaks: baselines, merging, shoulder
// separation by tangents, rejection of small peaks.
#include "pulsechem/peakgenerator.h"

#include <algorithm>
#include <cmath>

void CPeakGenerator::SetBase(int iBegBase, int iEndBase, double dBegBase, double dEndBase,
                             SPeak &rsPeak) const {
    const double dSlope = iEndBase == iBegBase ? 0 : (dEndBase - dBegBase) / (iEndBase - iBegBase);
    rsPeak.dBegBase = dBegBase + (rsPeak.iBegPt - iBegBase) * dSlope;
    rsPeak.dEndBase = dBegBase + (rsPeak.iEndPt - iBegBase) * dSlope;
}

void CPeakGenerator::IntegPeak(const double *cadSig, double cdMinPerPt, SPeak &rsPeak) const {
    const int iBeg = rsPeak.iBegPt, iEnd = rsPeak.iEndPt;
    const double dSlope = iEnd == iBeg ? 0 : (rsPeak.dEndBase - rsPeak.dBegBase) / (iEnd - iBeg);
    double dArea = 0;
    int iMax = iBeg;
    double dHgt = cadSig[iBeg] - rsPeak.dBegBase;
    for (int k = iBeg; k <= iEnd; ++k) {
        const double dHeight = cadSig[k] - (rsPeak.dBegBase + (k - iBeg) * dSlope);
        dArea += dHeight * cdMinPerPt;
        if (dHeight > dHgt) {
            dHgt = dHeight;
            iMax = k;
        }
    }
    rsPeak.dArea = dArea;
    rsPeak.iMaxPt = iMax;
    rsPeak.dHgt = dHgt;
}

void CPeakGenerator::MergePeaks(SPeak *asPeak, int iFirst, int iLast) const {
    SPeak &rsInto = asPeak[iFirst];
    const SPeak &rsFrom = asPeak[iLast];
    if (rsFrom.iEndPt > rsInto.iEndPt) {
        rsInto.iEndPt = rsFrom.iEndPt;
        rsInto.dEndBase = rsFrom.dEndBase;
    } else if (rsFrom.iEndPt == rsInto.iEndPt) {
        rsInto.dEndBase = std::min(rsInto.dEndBase, rsFrom.dEndBase);
    }
    if (rsFrom.iBegPt < rsInto.iBegPt) {
        rsInto.iBegPt = rsFrom.iBegPt;
        rsInto.dBegBase = rsFrom.dBegBase;
    } else if (rsFrom.iBegPt == rsInto.iBegPt) {
        rsInto.dBegBase = std::min(rsInto.dBegBase, rsFrom.dBegBase);
    }
}

void CPeakGenerator::ProcessGroup(const SIntegrateOptions &crsPrm, double cdMinPerPt, const double *cadSig,
                                  const double *cadSmth, SPeak *asPeak, int iGrpBeg, int iGrpEnd) const {
    const int iBase0 = asPeak[iGrpBeg].iBegPt, iBase1 = asPeak[iGrpEnd].iEndPt;
    for (int k = iGrpBeg; k <= iGrpEnd; ++k) {
        SetBase(iBase0, iBase1, cadSig[iBase0], cadSig[iBase1], asPeak[k]);
        IntegPeak(cadSig, cdMinPerPt, asPeak[k]);
    }
    // Valleys and shoulder feet below this level lie on the baseline, not on a neighbour.
    const double dLevel =
        std::max(cadSig[iBase0], cadSig[iBase1]) + 3 * std::fabs(cadSig[iBase1] - cadSig[iBase0]);
    const double dThreshold = crsPrm.dThresholdYLevel;

    for (int p = iGrpBeg; p <= iGrpEnd; ++p) {
        SPeak &rsP = asPeak[p];
        if (rsP.fReject)
            continue;
        // A neighbour standing on a high valley that it barely rises above belongs to this peak.
        for (int q = p + 1; q <= iGrpEnd; ++q) {
            SPeak &rsQ = asPeak[q];
            if (rsQ.fReject)
                continue;
            const double dValleyP = cadSmth[rsP.iEndPt] - rsP.dEndBase;
            const double dValleyQ = cadSmth[rsQ.iBegPt] - rsQ.dBegBase;
            if (!(dValleyP > dLevel && dValleyQ > dLevel))
                break;
            if (rsP.dHgt - dValleyP >= dThreshold && rsQ.dHgt - dValleyQ >= dThreshold)
                break;
            MergePeaks(asPeak, p, q);
            IntegPeak(cadSig, cdMinPerPt, rsP);
            rsQ.fReject = true;
        }
        if (rsP.dArea < crsPrm.dMinimumArea || rsP.dHgt < dThreshold)
            rsP.fReject = true;
    }

    SplitShoulders(crsPrm, cdMinPerPt, cadSig, cadSmth, asPeak, iGrpBeg, iGrpEnd, dLevel, 1);
    SplitShoulders(crsPrm, cdMinPerPt, cadSig, cadSmth, asPeak, iGrpBeg, iGrpEnd, dLevel, -1);

    if (crsPrm.eBaselineMode == SIntegrateOptions::ceSnapToSignal) {
        for (int k = iGrpBeg; k <= iGrpEnd; ++k) {
            SPeak &rsPeak = asPeak[k];
            rsPeak.dBegBase = cadSig[rsPeak.iBegPt];
            rsPeak.dEndBase = cadSig[rsPeak.iEndPt];
            IntegPeak(cadSig, cdMinPerPt, rsPeak);
        }
        // A main peak reaches over the shoulders split off it, whose areas are theirs alone.
        for (int k = iGrpBeg; k <= iGrpEnd; ++k) {
            const SPeak &rsShoulder = asPeak[k];
            if (!rsShoulder.fShoulder || rsShoulder.fReject)
                continue;
            for (int m = iGrpBeg; m <= iGrpEnd; ++m) {
                SPeak &rsMain = asPeak[m];
                if (!rsMain.fShoulder && !rsMain.fReject && rsMain.iBegPt <= rsShoulder.iBegPt &&
                    rsShoulder.iEndPt <= rsMain.iEndPt) {
                    rsMain.dArea -= rsShoulder.dArea;
                    break;
                }
            }
        }
    }
}

// With ciDir 1 a shoulder leans on the tail of an earlier main peak, with −1 on the front of a
// later one. "Near" is the shoulder's end towards its main peak, "far" the other end; the
// mirrored construction is the same in these terms.
void CPeakGenerator::SplitShoulders(const SIntegrateOptions &crsPrm, double cdMinPerPt, const double *cadSig,
                                    const double *cadSmth, SPeak *asPeak, int iGrpBeg, int iGrpEnd,
                                    double cdLevel, int ciDir) const {
    const int iFallback = ciDir > 0 ? iGrpBeg : iGrpEnd;
    const int iFirst = iFallback + ciDir;
    const int iPastLast = (ciDir > 0 ? iGrpEnd : iGrpBeg) + ciDir;
    // Slope from point a to point b, signed so that the far end minimises it.
    const auto Slope = [&](int a, int b) { return ciDir * (cadSig[b] - cadSig[a]) / (b - a); };

    for (int q = iFirst; q != iPastLast; q += ciDir) {
        SPeak &rsQ = asPeak[q];
        int &riNear = ciDir > 0 ? rsQ.iBegPt : rsQ.iEndPt;
        int &riFar = ciDir > 0 ? rsQ.iEndPt : rsQ.iBegPt;
        if (rsQ.fReject || riNear == riFar || cadSmth[riFar] > cadSmth[riNear])
            continue;

        // The main peak, and the nearest shoulder passed on the way to it, which limits the tangent.
        int iMain = -1;
        int iLimit = -1;
        for (int k = q - ciDir; k != iFallback - ciDir; k -= ciDir) {
            const SPeak &rsK = asPeak[k];
            if (rsK.fReject)
                continue;
            if (!rsK.fShoulder || k == iFallback) {
                iMain = k;
                break;
            }
            if (iLimit < 0)
                iLimit = ciDir > 0 ? rsK.iEndPt : rsK.iBegPt;
        }
        if (iMain < 0)
            continue;
        SPeak &rsMain = asPeak[iMain];
        if (iLimit < 0)
            iLimit = rsMain.iMaxPt;

        const double dFoot = cadSmth[riNear];
        if (!(dFoot > cdLevel))
            continue;
        const double dRise = cadSmth[rsQ.iMaxPt] - dFoot;
        const double dMainRise = cadSmth[rsMain.iMaxPt] - dFoot;
        if (!(dRise < crsPrm.uiShoulderRatio * dMainRise / 100))
            continue;

        // Tangent from the foot to the shoulder's outer flank, then back to the main peak's flank.
        int iNewFar = riFar;
        double dBest = Slope(riNear, riFar);
        for (int k = riFar - ciDir; (k - rsQ.iMaxPt) * ciDir > 0; k -= ciDir) {
            const double dSlope = Slope(riNear, k);
            if (dSlope < dBest) {
                dBest = dSlope;
                iNewFar = k;
            }
        }
        int iNewNear = riNear;
        dBest = Slope(iNewFar, riNear);
        for (int k = riNear - ciDir; (k - iLimit) * ciDir > 0; k -= ciDir) {
            const double dSlope = Slope(iNewFar, k);
            if (dSlope > dBest) {
                dBest = dSlope;
                iNewNear = k;
            }
        }

        // The main peak reaches over the shoulder's old extent.
        if (ciDir > 0) {
            rsMain.iEndPt = rsQ.iEndPt;
            rsMain.dEndBase = rsQ.dEndBase;
        } else {
            rsMain.iBegPt = rsQ.iBegPt;
            rsMain.dBegBase = rsQ.dBegBase;
        }
        const double dOldArea = rsQ.dArea;
        rsQ.fShoulder = true;
        riNear = iNewNear;
        riFar = iNewFar;
        rsQ.dBegBase = cadSig[rsQ.iBegPt];
        rsQ.dEndBase = cadSig[rsQ.iEndPt];
        IntegPeak(cadSig, cdMinPerPt, rsQ);
        if (rsQ.dArea < crsPrm.dMinimumArea || rsQ.dHgt < crsPrm.dThresholdYLevel) {
            rsQ.dArea = 0;
            rsQ.fReject = true;
            rsMain.dArea += dOldArea;
        } else {
            rsMain.dArea += dOldArea - rsQ.dArea;
        }
    }
}
