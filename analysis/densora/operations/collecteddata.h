#pragma once
// CCollectedData: what one gas-expansion operation measures, sent to the web application as it
// arrives. Per run the expansion points (one a counted cycle), per point its recorded P1 and P2
// equilibration curves, and the run precision that can end a run early. After each point the
// whole run so far is posted again (so the last post of a run holds all its points with their
// final exclusion marks); before each point its curves; at the end of the operation the end state
// (posted by the operation loop). The run posts of an operation of the operation process go
// through its end posts (PostRunDataThrough), which keep a run's newest post until it is delivered,
// before the end. The other posts are made once: an absent web application loses the data (syslog
// says so) and the operation goes on.
//
// A point's global index counts the points of all runs before it; the curves are kept by it. The
// "run" of a run post is the run's index (0 first), that of a curve post the number of runs (1
// first), and its "cycle" the point's index within its run.

#include "base/cstr.h"
#include "base/timeinterval.h"
#include "pycnometry/calibrationtypes.h"
#include "pycnometry/samplevolume.h"
#include "records/operenums.h"
#include "records/resultrecords.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NOperation {

class CEndOfOperationPosts;

class CCollectedData {
public:
    // One sample of an equilibration curve: psia, and the operation's elapsed time.
    struct SEquilPoint {
        float flP;
        CTimeInterval time;
    };
    using TRun = std::vector<SExpansionPoint>;
    using TEquil = std::vector<SEquilPoint>;

    // flRunPrecisionTolerance: per cent of the nominal cell volume. The curves post at most the
    // last iP1/iP2EquilibrationDataPoints samples (a negative count: all). The volumes of the run
    // precision are those of the sample chamber filled first, whatever the operation fills.
    CCollectedData(EAnalysisContext eContext, uint32_t uiAnlID, bool fUseRunPrecision,
                   float flRunPrecisionTolerance, int iP1EquilibrationDataPoints,
                   int iP2EquilibrationDataPoints, const CStr &szGas,
                   const NPyc::NP1P2P0::SChamberCalibration &sChamberCal,
                   std::vector<NPyc::NP1P2P0::SInsertCalibration> &&rvsInserts);
    virtual ~CCollectedData() = default;

    // Runs 0 to iRun from now on: missing runs are added empty, later ones dropped.
    void StartRun(int iRun);
    // The points of the last run; 0 before the first run.
    int Cycles() const;
    // The global index of the next point.
    size_t EquilIndex() const;
    bool IsRunPrecisionAchieved() const { return m_fIsRunPrecisionAchieved; }
    // The run posts from now on go through rEndPosts (which must outlive this object).
    void PostRunDataThrough(CEndOfOperationPosts &rEndPosts) { m_pEndPosts = &rEndPosts; }

    // One counted cycle: posts its curves, appends it to the last run (run 0 when none was
    // started), checks the run precision and posts the run.
    void AddPoint(float flP0, float flP1, float flP2, float flAnlBlockTemp, float flValveBlockTemp,
                  CTimeInterval time);
    // A sample of the next point's curve.
    void AddP1EquilibrationPoint(float flP, CTimeInterval time);
    void AddP2EquilibrationPoint(float flP, CTimeInterval time);

    // The sample volume of point uiCycle of the last run, cm3; 0 beyond its points.
    double Volume(size_t uiCycle) const;
    // The largest distance of the last five volumes from the last one that counts as precise, cm3.
    double RunPrecisionErrorBand() const;
    // With five points or more: every point but the last five excluded; achieved when each of
    // the last five lies within the band of the last one. A volume that is not a number never
    // lies within it.
    void UpdateRunPrecision();

    void StoreRunData(size_t uiRun, const TRun &cvRun) const;
    void StoreEquilData(bool fIsP1, size_t uiRun, size_t uiCycle, const TEquil &cvSamples) const;
    // The end of the operation: the id and the end-state letter ("C", "X" for a cancel, "E").
    static void CloseData(EAnalysisContext eContext, uint32_t uiID, EError eError);
    static void CloseData(EAnalysisContext eContext, uint32_t uiID, const char *cszState);
    // The end of a service, calibration or script operation: {"operID": id, "state": letter}.
    static void CloseOtherOperation(uint32_t uiOperID, const char *cszState);
    // The path and body of those posts.
    static const char *EndPath(EAnalysisContext eContext);
    static std::string EndBody(EAnalysisContext eContext, uint32_t uiID, const char *cszState);
    static std::string OtherOperationEndBody(uint32_t uiOperID, const char *cszState);
    static const char *EndStateLetter(EError eError);

private:
    void AddEquilibrationPointTo(float flP, CTimeInterval time, std::vector<TEquil> &rvvCurves) const;

    const EAnalysisContext m_eContext;
    const uint32_t m_uiAnlID;
    bool m_fUseRunPrecision;
    float m_flRunPrecisionTolerance;
    bool m_fIsRunPrecisionAchieved = false;
    int m_iP1EquilibrationDataPoints;
    int m_iP2EquilibrationDataPoints;
    std::vector<TRun> m_vvData;
    std::vector<TEquil> m_vvP1EquilData;
    std::vector<TEquil> m_vvP2EquilData;
    NPyc::NP1P2P0::CCalcSampleVolume m_calcSample;
    CEndOfOperationPosts *m_pEndPosts = nullptr;
};

} // namespace NOperation
