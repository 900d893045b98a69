#include "hardware/hwsimulate.h"

#include "base/orvsyslog.h"
#include "base/timetimer.h"
#include "hardware/blocktemperature.h"
#include "hardware/densoradataitems.h"
#include "linux/loguipython.h"
#include "linux/process.h"
#include "log-query/logquery.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace NSimPlant;

const char *const CHWSimulate::cszOnly10cm3 =
    "The simulator only mimics 10cm3 plumbing. Expect odd behavior.";

namespace {

constexpr float cflZeroCelsius = 273.15f;
// While the gas moves, the model steps this often, so that a reader (the end of a valve-and-wait
// step) sees its pressure within this time.
const CTimeInterval cMovingStep = CTimeInterval::MilliSec(10u);
// At rest it steps when a request comes, and at least this often, so that the record's noise and
// tick go on for a reader without requests, and a reader that samples once a second always finds
// a new reading.
const CTimeInterval cRestStep = CTimeInterval::MilliSec(100u);
// The board's tick counts periods of this many ms: about a hundred a second, as its steps come
// while the gas moves.
constexpr uint32_t cuiTickMs = 10u;
// The gas is at rest once no closed volume's pressure moves by more than this, mmHg a second
// (0.002 psi): the noise of the gas temperature alone moves it by less.
constexpr float cflRestRate = 0.1f;

// A value from a request that the model cannot take.
void Refused(const char *cszRequest, float flValue) {
    WriteSyslogWarning((std::string(cszRequest) + ": " + std::to_string(flValue) + " refused").c_str());
}

// What a temperature calibration's reference forms accept, from the lowest to the highest, C. False
// for a value that is not a number.
bool IsCalibrationReference(float flC) {
    return flC >= DPycTemperatureLowCal::sm_Formatter.GetMinimum() &&
           flC <= DPycTemperatureHighCal::sm_Formatter.GetMaximum();
}

// -0.0005 to +0.00049, from the C library's generator as it stands.
float Noise() { return static_cast<float>(std::rand() % 100 - 50) / 100.0f / 1000.0f; }

} // namespace

CHWSimulate::CHWSimulate() {
    m_process.SetProcessFcn([this] { DoSimulate(); });
    CQueueProcess::CIDCallBackMap map = CommonRequestMap();
    map.insert(
        CQueueProcess::Handle<NHWSimRequest::TSetSimTargetTemp>(this, &CHWSimulate::DoSetSimTargetTemp));
    map.insert(
        CQueueProcess::Handle<NHWSimRequest::TSetSimSampleVolume>(this, &CHWSimulate::DoSetSimSampleVolume));
    map.insert(CQueueProcess::Handle<NHWSimRequest::TSetSimInletPressure>(
        this, &CHWSimulate::DoSetSimInletPressure));
    map.insert(CQueueProcess::Handle<NHWSimRequest::TDownloadPCBSoftware>(
        this, &CHWSimulate::DoDownloadPCBSoftware));
    map.insert(CQueueProcess::Handle<NHWSimRequest::TSetSimReferenceTemp>(
        this, &CHWSimulate::DoSetSimReferenceTemp));
    m_process.SetRequestMap(std::move(map));
}

void CHWSimulate::Start(TOnCancelFcn fcnOnCancel) {
    m_fcnOnCancel = std::move(fcnOnCancel);
    m_process.RunProcess("DBG_4720_SIMULATE");
}

void CHWSimulate::SetConfig(bool fIs100cm3, float flDefaultTemp) {
    // The board's control restarts at the default temperature and publishes it as its target; an
    // operation that holds the block at the published target (a leak test) then holds it there.
    // Published here, as a new target is by its caller, so that the later of the two stands.
    if (NBlockTemperature::IsReachable(flDefaultTemp))
        SetTempControlStatus(true, flDefaultTemp);
    CHWQueueInterface::SetConfig(fIs100cm3, flDefaultTemp);
}

void CHWSimulate::DownloadPCBSoftware(const CStr &cszFilename) {
    m_process.Send<NHWSimRequest::TDownloadPCBSoftware>(cszFilename);
}

bool CHWSimulate::SetSimTargetTemp(float flTemp) {
    return m_process.Send<NHWSimRequest::TSetSimTargetTemp>(flTemp);
}

bool CHWSimulate::SetSimReferenceTemp(float flTemp) {
    return m_process.Send<NHWSimRequest::TSetSimReferenceTemp>(flTemp);
}

bool CHWSimulate::SetSimSampleVolume(float flVolume) {
    return m_process.Send<NHWSimRequest::TSetSimSampleVolume>(flVolume);
}

bool CHWSimulate::SetSimInletPressure(float flPressure) {
    return m_process.Send<NHWSimRequest::TSetSimInletPressure>(flPressure);
}

void CHWSimulate::DoSimulate() {
    CLogUIPython::SetEventWait(m_process.Wait());
    CLogUIPython::PostWithoutWaiting(m_process.Wait());
    m_stepTimer.Reset();
    m_fMoving = true;
    // A stop signal interrupts the wait; no request is served after it.
    while (!CProcess::StopRequested()) {
        m_process.Wait().WaitTimeOrEvent(StepWait());
        CLogUIPython::AdvancePosts();
        Step();
    }
    // As the board is left: every valve closed, no TEC current.
    AdvanceToNow();
    m_plant.SetValves(TValveStates{});
    EndStopped(true, true);
}

void CHWSimulate::Step() {
    AdvanceToNow();
    WriteRecord();
}

CTimeInterval CHWSimulate::StepWait() const { return m_fMoving ? cMovingStep : cRestStep; }

void CHWSimulate::AdvanceToNow() {
    const float flSeconds = static_cast<float>(m_stepTimer.Elapsed().MilliSeconds()) * 0.001f;
    m_stepTimer.Reset();
    const float flMoved = m_plant.Advance(flSeconds);
    if (flSeconds > 0.0f)
        m_fMoving = flMoved > cflRestRate * flSeconds;
}

void CHWSimulate::PlantChanged() {
    // Steps again soon, to learn whether the gas moves now.
    m_fMoving = true;
}

uint32_t CHWSimulate::Tick() {
    // The periods since the last reading, counted from the time the last count left over.
    const uint32_t cuiMs = m_tickTimer.Elapsed().MilliSeconds();
    m_uiTickRestMs += cuiMs - m_uiTickSeenMs;
    m_uiTickSeenMs = cuiMs;
    m_uiTick += m_uiTickRestMs / cuiTickMs;
    m_uiTickRestMs %= cuiTickMs;
    return m_uiTick;
}

void CHWSimulate::WriteRecord() {
    const uint32_t cuiTick = Tick();
    const float flPressure = MmHgToPsia(m_plant.Pressure(ceVolumePressureXDucer)) + Noise();
    const float flTemp = m_flTargetTemp + Noise();
    m_plant.SetTemperature(flTemp + cflZeroCelsius);
    const float flInletTemp = static_cast<float>(static_cast<double>(flTemp) + 0.02);
    const CRTDCal cTempCal = NominalTempCal();
    UpdateState([&](SHWState &r) {
        r.flPressure = r.flFastPressure = r.flSmoothPressure = flPressure;
        r.flPressureVolts = NominalPressureCal().RawFromCal(flPressure);
        r.flGaugePressure = r.flLastP0 == 0.0f ? 0.0f : flPressure - r.flLastP0;
        r.flBlockTemp = flTemp;
        r.flBlockOhms = cTempCal.RawFromCal(flTemp);
        r.flInletTemp = flInletTemp;
        r.flInletOhms = cTempCal.RawFromCal(flInletTemp);
        r.ulSysTick = cuiTick;
        ++r.uiStatusReplies;
    });
}

bool CHWSimulate::SetTarget(float flTemp) {
    if (!NBlockTemperature::IsReachable(flTemp))
        return false;
    TakeTarget(flTemp);
    return true;
}

void CHWSimulate::TakeTarget(float flTemp) {
    m_flTargetTemp = flTemp;
    // The gas warms or cools at the next step and may then flow to or from a source.
    PlantChanged();
}

void CHWSimulate::DoSetConfig(bool fIs100cm3, float flDefaultTemp) {
    if (fIs100cm3)
        NLogQuery::PostOnce(cszOnly10cm3, NLogQuery::ceDefaultError);
    CHWQueueInterface::DoSetConfig(fIs100cm3, flDefaultTemp);
    if (!SetTarget(flDefaultTemp))
        Refused("SetConfig: default temperature", flDefaultTemp);
}

void CHWSimulate::DoSetAllValves(const TValveStates &cafStates) {
    // Up to now the gas flowed through the valves as they were.
    AdvanceToNow();
    CHWQueueInterface::DoSetAllValves(cafStates);
    m_plant.SetValves(cafStates);
    PlantChanged();
}

void CHWSimulate::DoSetSimTargetTemp(float flTemp) {
    if (!SetTarget(flTemp))
        Refused("SetSimTargetTemp", flTemp);
}

void CHWSimulate::DoSetSimReferenceTemp(float flTemp) {
    if (IsCalibrationReference(flTemp))
        TakeTarget(flTemp);
    else
        Refused("SetSimReferenceTemp", flTemp);
}

void CHWSimulate::DoSetSimSampleVolume(float flVolume) {
    AdvanceToNow();
    if (!m_plant.SetSampleVolume(flVolume))
        Refused("SetSimSampleVolume", flVolume);
    else if (flVolume < 0.0f || flVolume > cflMaxSampleVolume)
        WriteSyslogWarning(("SetSimSampleVolume: " + std::to_string(flVolume) + " cm3 limited to 0 to " +
                            std::to_string(cflMaxSampleVolume))
                               .c_str());
    PlantChanged();
}

void CHWSimulate::DoSetSimInletPressure(float flPressure) {
    AdvanceToNow();
    if (!m_plant.SetInletPressure(PsiaToMmHg(flPressure)))
        Refused("SetSimInletPressure", flPressure);
    PlantChanged();
}

void CHWSimulate::DoDownloadPCBSoftware(const CStr &) {
    // Written without the lock: one byte, and the only writer meanwhile.
    m_process.GetData().fPCBDownloadInProgress = true;
    CTimeTimer::Sleep(CTimeInterval::MilliSec(5000u));
    m_process.GetData().fPCBDownloadInProgress = false;
}
