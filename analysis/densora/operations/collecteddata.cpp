/*
 * Gathers the pressures, temperatures and times of an operation's expansion points, run by run,
 * and posts them to the web application as JSON. Samples taken while a pressure settles go into
 * curves indexed by the number of points stored so far. Adding a point posts its curves, stores
 * it, judges the run precision where that is in use, and posts its whole run again. So a point's
 * equilibration samples must be added before the point itself. The end of an operation is posted
 * separately, from the id and state the caller passes, not from the stored points.
 */
#include "operations/collecteddata.h"

#include "base/jsonhelpers.h"
#include "linux/restapi.h"
#include "operations/endofoperation.h"
#include "operations/webappendpoints.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

namespace NOperation {

namespace {

// Where the points and the end of each kind go, and the key of its id (none for other kinds).
struct SEndpoints {
    const char *cszIdKey;
    const char *cszRunData;
    const char *cszDone;
};

SEndpoints EndpointsOf(EAnalysisContext eContext) {
    switch (eContext) {
    case ceAnalysis:
        return {"anl_id", NWebApp::cszAnlData, NWebApp::cszAnlDone};
    case ceCalibration:
        return {"cal_id", NWebApp::cszCalData, NWebApp::cszCalDone};
    case ceMeasureInsert:
        return {"oper_id", NWebApp::cszInsMeasRunData, NWebApp::cszInsMeasDone};
    default:
        // Another context still gets the analysis paths, but its null key makes the callers leave
        // the id out of the body.
        return {nullptr, NWebApp::cszAnlData, NWebApp::cszAnlDone};
    }
}

// The post's outcome is not examined: the data is lost (and syslog says so) when the web
// application does not take it.
void Post(const char *cszPath, const rapidjson::Document &cDoc) {
    const std::string szBody = ToStdString(cDoc);
    // The temporary that Url returns lives until the end of this statement, so its c_str() stays
    // valid throughout the call.
    NRestAPI::RestAPICall(NWebApp::Url(cszPath).c_str(), szBody.data(), szBody.size());
}

// Makes one JSON column: fcnValue picks a field from each element, in order, so columns made from
// the same vector have equal lengths and match by index. rAlloc must be the allocator of the
// document that receives the array, since the array's memory belongs to it.
template <class T, class F>
rapidjson::Value ArrayOf(const std::vector<T> &cv, F fcnValue, rapidjson::Document::AllocatorType &rAlloc) {
    rapidjson::Value val(rapidjson::kArrayType);
    for (const T &c : cv)
        val.PushBack(rapidjson::Value(fcnValue(c)), rAlloc);
    return val;
}

} // namespace

// The inserts are handed on to m_calcSample, so the caller must not count on its vector's content
// afterwards. The run precision tolerance is a percentage, and a negative number of equilibration
// data points means no limit.
CCollectedData::CCollectedData(EAnalysisContext eContext, uint32_t uiAnlID, bool fUseRunPrecision,
                               float flRunPrecisionTolerance, int iP1EquilibrationDataPoints,
                               int iP2EquilibrationDataPoints, const CStr &szGas,
                               const NPyc::NP1P2P0::SChamberCalibration &sChamberCal,
                               std::vector<NPyc::NP1P2P0::SInsertCalibration> &&rvsInserts)
    : m_eContext(eContext), m_uiAnlID(uiAnlID), m_fUseRunPrecision(fUseRunPrecision),
      m_flRunPrecisionTolerance(flRunPrecisionTolerance),
      m_iP1EquilibrationDataPoints(iP1EquilibrationDataPoints),
      m_iP2EquilibrationDataPoints(iP2EquilibrationDataPoints),
      m_calcSample(szGas, NPyc::NP1P2P0::ceFillSample, sChamberCal, std::move(rvsInserts)) {}

// Makes run iRun the last one, and points are added to the last run. A negative iRun counts as 0.
// Skipped runs are created empty: 2 on no data gives three runs. An iRun below the present last
// run drops the runs after it, with their points.
void CCollectedData::StartRun(int iRun) { m_vvData.resize(static_cast<size_t>(std::max(iRun, 0)) + 1); }

// Counts the last run only, its excluded points included.
int CCollectedData::Cycles() const { return m_vvData.empty() ? 0 : static_cast<int>(m_vvData.back().size()); }

// The points of all runs together, which is also the index of the next point's curves: with runs
// of 5 and 3 points, the next point's curve is number 8.
size_t CCollectedData::EquilIndex() const {
    return std::accumulate(m_vvData.begin(), m_vvData.end(), size_t(0),
                           [](size_t n, const TRun &c) { return n + c.size(); });
}

void CCollectedData::AddPoint(float flP0, float flP1, float flP2, float flAnlBlockTemp,
                              float flValveBlockTemp, CTimeInterval time) {
    if (m_vvData.empty())
        StartRun(0);
    // Taken before the point is stored: afterwards the index and the cycle number would both be
    // one too high for its curves. A point without samples has no curve at k, and nothing is
    // posted for it.
    const size_t k = EquilIndex();
    if (k < m_vvP1EquilData.size())
        StoreEquilData(true, m_vvData.size(), m_vvData.back().size(), m_vvP1EquilData[k]);
    if (k < m_vvP2EquilData.size())
        StoreEquilData(false, m_vvData.size(), m_vvData.back().size(), m_vvP2EquilData[k]);
    m_vvData.back().emplace_back(flP0, flP1, flP2, flAnlBlockTemp, flValveBlockTemp, time, false);
    // Must come before the post below, which sends the exclude flags set here.
    if (m_fUseRunPrecision)
        UpdateRunPrecision();
    StoreRunData(m_vvData.size() - 1, m_vvData.back());
}

void CCollectedData::AddP1EquilibrationPoint(float flP, CTimeInterval time) {
    AddEquilibrationPointTo(flP, time, m_vvP1EquilData);
}

void CCollectedData::AddP2EquilibrationPoint(float flP, CTimeInterval time) {
    AddEquilibrationPointTo(flP, time, m_vvP2EquilData);
}

void CCollectedData::AddEquilibrationPointTo(float flP, CTimeInterval time,
                                             std::vector<TEquil> &rvvCurves) const {
    const size_t k = EquilIndex();
    // Points that had no samples leave empty curves, which keeps curve and point indexes equal:
    // with one curve stored and k = 3, curves 1 and 2 stay empty and the sample goes into curve 3.
    if (rvvCurves.size() <= k)
        rvvCurves.resize(k + 1);
    rvvCurves.back().push_back({flP, time});
}

// uiCycle counts from 0 within the last run; an index past its end gives 0.0 and not an error.
double CCollectedData::Volume(size_t uiCycle) const {
    if (m_vvData.empty() || uiCycle >= m_vvData.back().size())
        return 0.0;
    const SExpansionPoint &c = m_vvData.back()[uiCycle];
    return m_calcSample.CalcVolume(c.flP0, c.flP1, c.flP2, c.flAnlBlockTemp);
}

// The tolerance is in percent of the nominal cell volume: 0.05 with a nominal volume of 10 gives a
// band of 0.005 to either side.
double CCollectedData::RunPrecisionErrorBand() const {
    return static_cast<double>(m_flRunPrecisionTolerance) * 0.01 * m_calcSample.NominalCellVolume();
}

// Judged anew at each point, so precision once achieved can be lost again with the next one. It
// takes at least five points in the last run.
void CCollectedData::UpdateRunPrecision() {
    m_fIsRunPrecisionAchieved = false;
    if (m_vvData.empty() || m_vvData.back().size() < 5)
        return;
    TRun &rRun = m_vvData.back();
    const size_t n = rRun.size();
    // Excludes all but the last five points, whether or not precision is achieved: with n = 7,
    // points 0 and 1. Flags are not cleared here, nor need they be, as the window only moves
    // forward while the run grows.
    for (size_t i = 0; i + 5 < n; ++i)
        rRun[i].fExclude = true;
    const double dBand = RunPrecisionErrorBand();
    const double dLast = Volume(n - 1);
    // Each volume is compared with the last one, not with the others: with a band of 0.015 and a
    // last volume of 10.00, both 9.99 and 10.01 pass although they lie 0.02 apart.
    for (size_t i = n - 5; i < n; ++i) {
        // Written so that a volume that is not a number (a failed expansion) falls outside.
        if (!(std::fabs(Volume(i) - dLast) <= dBand))
            return;
    }
    m_fIsRunPrecisionAchieved = true;
}

// Sends the run whole, as parallel arrays, and not just its newest point, because a new point can
// change the exclude flags of earlier ones.
void CCollectedData::StoreRunData(size_t uiRun, const TRun &cvRun) const {
    rapidjson::Document doc(rapidjson::kObjectType);
    rapidjson::Document::AllocatorType &rAlloc = doc.GetAllocator();
    const SEndpoints c = EndpointsOf(m_eContext);
    // StringRef does not copy the key; that suffices because the keys in EndpointsOf are string
    // literals.
    if (c.cszIdKey)
        doc.AddMember(rapidjson::StringRef(c.cszIdKey), m_uiAnlID, rAlloc);
    doc.AddMember("run", static_cast<uint64_t>(uiRun), rAlloc);
    doc.AddMember("cycles", static_cast<uint64_t>(cvRun.size()), rAlloc);
    doc.AddMember("time",
                  ArrayOf(
                      cvRun, [](const SExpansionPoint &p) { return p.time.MilliSeconds(); }, rAlloc),
                  rAlloc);
    doc.AddMember("p0",
                  ArrayOf(
                      cvRun, [](const SExpansionPoint &p) { return double(p.flP0); }, rAlloc),
                  rAlloc);
    doc.AddMember("p1",
                  ArrayOf(
                      cvRun, [](const SExpansionPoint &p) { return double(p.flP1); }, rAlloc),
                  rAlloc);
    doc.AddMember("p2",
                  ArrayOf(
                      cvRun, [](const SExpansionPoint &p) { return double(p.flP2); }, rAlloc),
                  rAlloc);
    doc.AddMember("temp_anl",
                  ArrayOf(
                      cvRun, [](const SExpansionPoint &p) { return double(p.flAnlBlockTemp); }, rAlloc),
                  rAlloc);
    doc.AddMember("temp_valve",
                  ArrayOf(
                      cvRun, [](const SExpansionPoint &p) { return double(p.flValveBlockTemp); }, rAlloc),
                  rAlloc);
    doc.AddMember("exclude",
                  ArrayOf(
                      cvRun, [](const SExpansionPoint &p) { return p.fExclude; }, rAlloc),
                  rAlloc);
    // With m_pEndPosts set, the run data goes through it, under its run number; otherwise it is
    // posted directly.
    if (m_pEndPosts)
        m_pEndPosts->PostRunData(uiRun, NWebApp::Url(c.cszRunData), ToStdString(doc));
    else
        Post(c.cszRunData, doc);
}

void CCollectedData::StoreEquilData(bool fIsP1, size_t uiRun, size_t uiCycle, const TEquil &cvSamples) const {
    // The limit keeps the latest samples: 50 of 120 sends samples 70 to 119. With 0 the post still
    // goes out, with num 0 and empty arrays; a negative limit sends the whole curve.
    const int iLimit = fIsP1 ? m_iP1EquilibrationDataPoints : m_iP2EquilibrationDataPoints;
    const size_t n = iLimit < 0 ? cvSamples.size() : std::min(cvSamples.size(), static_cast<size_t>(iLimit));
    const TEquil vLast(cvSamples.end() - static_cast<std::ptrdiff_t>(n), cvSamples.end());
    rapidjson::Document doc(rapidjson::kObjectType);
    rapidjson::Document::AllocatorType &rAlloc = doc.GetAllocator();
    doc.AddMember("anl_id", m_uiAnlID, rAlloc);
    doc.AddMember("is_p1", fIsP1, rAlloc);
    doc.AddMember("run", static_cast<uint64_t>(uiRun), rAlloc);
    doc.AddMember("cycle", static_cast<uint64_t>(uiCycle), rAlloc);
    doc.AddMember("num", static_cast<uint64_t>(n), rAlloc);
    doc.AddMember("time",
                  ArrayOf(
                      vLast, [](const SEquilPoint &p) { return p.time.MilliSeconds(); }, rAlloc),
                  rAlloc);
    doc.AddMember("pressures",
                  ArrayOf(
                      vLast, [](const SEquilPoint &p) { return double(p.flP); }, rAlloc),
                  rAlloc);
    Post(NWebApp::cszEquilData, doc);
}

// Cancelling is itself an EError value but has its own letter, so it must be told apart before the
// rest become "E".
const char *CCollectedData::EndStateLetter(EError eError) {
    if (eError == ceNoError)
        return "C";
    return eError == ceCanceled ? "X" : "E";
}

void CCollectedData::CloseData(EAnalysisContext eContext, uint32_t uiID, EError eError) {
    CloseData(eContext, uiID, EndStateLetter(eError));
}

void CCollectedData::CloseOtherOperation(uint32_t uiOperID, const char *cszState) {
    const std::string szBody = OtherOperationEndBody(uiOperID, cszState);
    NRestAPI::RestAPICall(NWebApp::Url(NWebApp::cszOtherOperDone).c_str(), szBody.data(), szBody.size());
}

// Path and id key both follow from the eContext passed, not from m_eContext. The call's outcome is
// not examined.
void CCollectedData::CloseData(EAnalysisContext eContext, uint32_t uiID, const char *cszState) {
    const std::string szBody = EndBody(eContext, uiID, cszState);
    NRestAPI::RestAPICall(NWebApp::Url(EndPath(eContext)).c_str(), szBody.data(), szBody.size());
}

const char *CCollectedData::EndPath(EAnalysisContext eContext) { return EndpointsOf(eContext).cszDone; }

// cszState is referenced, not copied, so it must not be null and must stay valid until the
// document has been turned into a string here.
std::string CCollectedData::EndBody(EAnalysisContext eContext, uint32_t uiID, const char *cszState) {
    rapidjson::Document doc(rapidjson::kObjectType);
    rapidjson::Document::AllocatorType &rAlloc = doc.GetAllocator();
    const SEndpoints c = EndpointsOf(eContext);
    if (c.cszIdKey)
        doc.AddMember(rapidjson::StringRef(c.cszIdKey), uiID, rAlloc);
    doc.AddMember("state", rapidjson::StringRef(cszState), rAlloc);
    return ToStdString(doc);
}

std::string CCollectedData::OtherOperationEndBody(uint32_t uiOperID, const char *cszState) {
    rapidjson::Document doc(rapidjson::kObjectType);
    rapidjson::Document::AllocatorType &rAlloc = doc.GetAllocator();
    doc.AddMember("operID", uiOperID, rAlloc);
    doc.AddMember("state", rapidjson::StringRef(cszState), rAlloc);
    return ToStdString(doc);
}

} // namespace NOperation
