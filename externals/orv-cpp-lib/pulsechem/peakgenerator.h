#pragma once
// CPeakGenerator: finds, separates and integrates the peaks of a flowing-chemisorption detector
// signal recorded against time (minutes) and temperature, or integrates one peak between limits
// the user chose. The host owns every array; the generator keeps no state between calls.

#include <cstdint>

// Options of automatic peak picking. Levels and rises are percent of full scale.
struct SIntegrateOptions {
    enum EBaselineMode : uint16_t {
        ceBestFitBaseline = 0, // baselines drawn between group ends
        ceSnapToSignal = 1,    // baselines from the signal at each peak's ends
        ceNumModes = 2
    };

    double dThresholdYLevel = 0.25;  // minimum height above the baseline
    uint16_t uiSmoothing = 0;        // window in points; below 2 the width follows the run length
    double dSensitivity = 0.01;      // rise or fall that ends a peak and that a peak must exceed
    uint16_t uiShoulderRatio = 33;   // a shoulder is lower than this percentage of its main peak
    uint16_t uiGroupSeparation = 33; // percent of the peak width within which peaks form a group
    double dMinimumArea = 1.0;       // percent of full scale × minutes
    double dMaxBaselineSlope = 0.01; // percent of full scale per second still counted as flat
    EBaselineMode eBaselineMode = ceBestFitBaseline;
};

// One peak, in the signal's own units; areas in signal units × minutes.
struct SPeakData {
    double dStartTime = 0;
    double dStopTime = 0;
    double dCenterTime = 0;
    double dStartBaseline = 0;
    double dEndBaseline = 0;
    double dStartTemp = 0;
    double dStopTemp = 0;
    double dRetentionTemp = 0;
    double dMaxHeight = 0;  // maximum above the baseline
    double dPeakHeight = 0; // raw signal at the maximum
    double dArea = 0;
    double dVolume = 0;
    double dMaxConcentration = 0;
    double dPeakConcentration = 0;
    double dRampRate = 0; // temperature change per minute from start to end
    double dPointCnt = 0;
    bool fUserDefined = false;
    bool fUnderSampled = false;
    bool fOverSampled = false;
};

class CPeakGenerator {
public:
    CPeakGenerator() = default;
    virtual ~CPeakGenerator() = default;

    // Picks every peak of a run of ciNumPts points: cadSig, cadTmp and cadTim are parallel arrays
    // (times increasing); cpsPrm null takes the defaults. Writes at most ciMaxPeaks records to
    // psPeakData and their count to *piNumPeaks. A degenerate run gives no peaks; with no point at
    // all nothing is written.
    void PickPeaks(const SIntegrateOptions *cpsPrm, int ciNumPts, const double *cadSig, const double *cadTmp,
                   const double *cadTim, short *piNumPeaks, SPeakData *psPeakData, int ciMaxPeaks) const;

    // Integrates above the straight baseline from (cdStartTime, cdStartBase) to
    // (cdStopTime, cdStopBase); limits outside the run count from its first or last point.
    // Leaves rsPeakData as it was for fewer than two points, a run without time span, limits
    // that are not finite, a stop time not more than 1e-5 minutes after the start time, or an
    // area that is no finite number (a signal value or time within the limits, or a baseline,
    // that is none). Other readings do not matter, save the run's first and last time.
    void IntegratePeak(int ciNumPts, const double *cadSig, const double *cadTmp, const double *cadTim,
                       double cdStartTime, double cdStopTime, double cdStartBase, double cdStopBase,
                       SPeakData &rsPeakData) const;

    // True when rsShoulder starts no earlier and stops no later than rsMain.
    bool IsShoulder(const SPeakData &rsShoulder, const SPeakData &rsMain) const;

private:
    // Working record of one candidate; levels in percent of full scale.
    struct SPeak {
        int32_t iBegPt = 0;
        int32_t iEndPt = 0;
        int32_t iMaxPt = 0;
        double dBegBase = 0;
        double dEndBase = 0;
        double dHgt = 0;
        double dArea = 0;        // percent of full scale × minutes
        int32_t iDblHlfWdth = 0; // twice the larger half width in points
        bool fShoulder = false;
        bool fReject = false;
    };

    // Baseline ends of rsPeak from the straight line through (iBegBase, dBegBase) and
    // (iEndBase, dEndBase) over point indices.
    void SetBase(int iBegBase, int iEndBase, double dBegBase, double dEndBase, SPeak &rsPeak) const;
    // Area, maximum and height of rsPeak above its baseline (rectangle rule).
    void IntegPeak(const double *cadSig, double cdMinPerPt, SPeak &rsPeak) const;
    // Widens peak iFirst to cover peak iLast.
    void MergePeaks(SPeak *asPeak, int iFirst, int iLast) const;
    // Baselines, merging, shoulder separation and rejection of the peaks iGrpBeg … iGrpEnd.
    void ProcessGroup(const SIntegrateOptions &crsPrm, double cdMinPerPt, const double *cadSig,
                      const double *cadSmth, SPeak *asPeak, int iGrpBeg, int iGrpEnd) const;
    // Splits off by tangents the shoulders that lean on a main peak: rear shoulders (after their
    // main peak) with ciDir 1, front shoulders with ciDir −1. cdLevel is the group's level limit.
    void SplitShoulders(const SIntegrateOptions &crsPrm, double cdMinPerPt, const double *cadSig,
                        const double *cadSmth, SPeak *asPeak, int iGrpBeg, int iGrpEnd, double cdLevel,
                        int ciDir) const;
    // Point index of a time within the run, limited to [0, ciNumPts − 1].
    int GetTimeIndex(int ciNumPts, const double *cadTim, double cdTime) const;
};
