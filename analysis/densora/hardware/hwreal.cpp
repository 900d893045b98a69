#include "hardware/hwreal.h"

#include "base/orvsyslog.h"
#include "hardware/controllertemperature.h"
#include "hardware/firmwaredownload.h"
#include "hardware/translatedtext.h"
#include "linux/loguipython.h"
#include "linux/platformpaths.h"
#include "linux/process.h"
#include "log-query/logquery.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

using namespace NBoardProtocol;

const CTimeInterval CHWReal::cPollWait = CTimeInterval::MilliSec(50u);
const CTimeInterval CHWReal::cInitWait = CTimeInterval::MilliSec(5000u);
const CTimeInterval CHWReal::cFirstReopenPause = CTimeInterval::MilliSec(500u);
const CTimeInterval CHWReal::cLongestReopenPause = CTimeInterval::MilliSec(4000u);
const CTimeInterval CHWReal::cRestoreSpacing = CTimeInterval::MilliSec(1000u);
const CTimeInterval CHWReal::cStopTriesEnd =
    CTimeInterval::Sec(CHWQueueInterface::cuiStopGraceSec) - CTimeInterval::MilliSec(500u);

namespace {

// The requests that change what a command's next try or a restore sends: valve states, and the
// newest configuration, LED and TEC command to hold.
const std::set<int> csetFrameRequests = {CHWReal::ceSetAllValves, CHWReal::ceOpenCloseValves,
                                         CHWReal::ceSetConfig, CHWReal::ceSetLED, CHWReal::ceSetTempControl};

// Told to the user and written to the sample log.
void ReportToUser(const CStr &cszText, NLogQuery::ESeverity eSeverity = NLogQuery::ceDefaultError) {
    NLogQuery::Post(cszText, eSeverity);
    NLogQuery::SampleLog(cszText, eSeverity);
}

} // namespace

CHWReal::CHWReal()
    : m_BlockTempCal(NominalTempCal()), m_InletTempCal(NominalTempCal()),
      m_BlockPressCal(NominalPressureCal()) {
    m_process.SetProcessFcn([this] { DoRunProcess(); });
    CQueueProcess::CIDCallBackMap map = CommonRequestMap();
    map.insert(
        {CQueueProcess::Handle<NHWRealRequest::TSetPressureChannel>(this, &CHWReal::DoSetPressureChannel),
         CQueueProcess::Handle<NHWRealRequest::TSetBlockTempCal>(this, &CHWReal::DoSetBlockTempCal),
         CQueueProcess::Handle<NHWRealRequest::TSetInletTempCal>(this, &CHWReal::DoSetInletTempCal),
         CQueueProcess::Handle<NHWRealRequest::TSetPressureCal>(this, &CHWReal::DoSetPressureCal),
         CQueueProcess::Handle<NHWRealRequest::TSetFlowThresholdToDetect>(
             this, &CHWReal::DoSetFlowThresholdToDetect),
         CQueueProcess::Handle<NHWRealRequest::TSetFlowThresholdToAdjust>(
             this, &CHWReal::DoSetFlowThresholdToAdjust),
         CQueueProcess::Handle<NHWRealRequest::TDownloadPCBSoftware>(this, &CHWReal::DoDownloadPCBSoftware)});
    m_process.SetRequestMap(std::move(map));
    m_process.SetLatestValueRequests({ceSetLastP0, ceSetLED, ceSetTempControl, ceSetPressureChannel,
                                      ceSetBlockTempCal, ceSetInletTempCal, ceSetPressureCal});
}

void CHWReal::Start(TOnCancelFcn fcnOnCancel) {
    m_fcnOnCancel = std::move(fcnOnCancel);
    m_process.RunProcess("DBG_4720_REAL");
}

void CHWReal::UseSmoothPressure() { m_process.Send<NHWRealRequest::TSetPressureChannel>(true); }

void CHWReal::UseFastPressure() { m_process.Send<NHWRealRequest::TSetPressureChannel>(false); }

void CHWReal::DownloadPCBSoftware(const CStr &cszFilename) {
    m_process.Send<NHWRealRequest::TDownloadPCBSoftware>(cszFilename);
}

void CHWReal::SetConfig(bool fIs100cm3, float flDefaultTemp) {
    CHWQueueInterface::SetConfig(fIs100cm3, flDefaultTemp);
    m_process.Send<NHWRequest::TOpenCloseValves>(TOpenCloseFlags{});
}

void CHWReal::SetBlockTempCal(float flSlope, float flRaw, float flCal) {
    m_process.Send<NHWRealRequest::TSetBlockTempCal>(flSlope, flRaw, flCal);
}

void CHWReal::SetInletTempCal(float flSlope, float flRaw, float flCal) {
    m_process.Send<NHWRealRequest::TSetInletTempCal>(flSlope, flRaw, flCal);
}

void CHWReal::SetPressureCal(float flSlope, float flRaw, float flCal) {
    m_process.Send<NHWRealRequest::TSetPressureCal>(flSlope, flRaw, flCal);
}

void CHWReal::SetFlowThresholdToDetect() { m_process.Send<NHWRealRequest::TSetFlowThresholdToDetect>(); }

void CHWReal::SetFlowThresholdToAdjust() { m_process.Send<NHWRealRequest::TSetFlowThresholdToAdjust>(); }

void CHWReal::DoRunProcess() {
    // Questions and messages posted from this process are answered in its own event loop, and
    // its messages go out while it polls and serves (a stop ends the one under way).
    CLogUIPython::SetEventWait(m_process.Wait());
    CLogUIPython::PostWithoutWaiting(m_process.Wait());
    m_link.AlsoReadAheadWhileWaiting(m_process);
    try {
        Run();
    } catch (const CBoardLink::CStopped &) {
        // The requests still waiting are never served: they might open a valve again.
    }
    LeaveBoardSafe();
}

void CHWReal::Run() {
    InitSerialPort();
    for (;;) {
        ServeRequests(cPollWait);
        if (m_link.IsOpen())
            PollStatus();
        else
            Reopen();
    }
}

void CHWReal::LeaveBoardSafe() {
    m_link.StopCutsWaitsShort(false);
    const CTimeTimer timer;
    bool fValvesClosed = false;
    bool fTECOff = false;
    for (bool fFirst = true; !(fValvesClosed && fTECOff); fFirst = false) {
        // Each command once; then what the board has not taken again, the valves first, while the
        // board may still take it and a whole try ends before the grace's margin.
        const auto TryFits = [&] {
            return fFirst || (m_link.IsOpen() && !m_link.HasGone() &&
                              timer.Elapsed() + CBoardLink::cReadTimeout <= cStopTriesEnd);
        };
        if (!TryFits())
            break;
        if (!fValvesClosed)
            fValvesClosed = m_link.TryCommand(ceChannelValves, ceSetValves, ValvesArgs(TValveStates{}));
        if (!fTECOff && TryFits())
            fTECOff = m_link.TryCommand(ceChannelSetTempControl, NBoardProtocol::ceSetTempControl,
                                        TempControlArgs(0.0f, 0));
    }
    EndStopped(fValvesClosed, fTECOff);
}

void CHWReal::ServeRequests(CTimeInterval waittime) {
    // Checked before each request and after each wait, which a stop signal interrupts.
    if (CProcess::StopRequested())
        throw CBoardLink::CStopped();
    CLogUIPython::AdvancePosts();
    if (!m_process.ServeReadAhead())
        m_process.Wait().WaitTimeOrEvent(waittime);
    // A request takes no time on the line while the board is away: none waits for the next poll.
    if (BoardAway())
        ServeAllWaiting();
    if (CProcess::StopRequested())
        throw CBoardLink::CStopped();
}

void CHWReal::ServeAllWaiting(const std::set<int> *pcsetIDs) {
    for (;;) {
        if (CProcess::StopRequested())
            throw CBoardLink::CStopped();
        if (!(pcsetIDs != nullptr ? m_process.ServeReadAheadOf(*pcsetIDs) : m_process.ServeReadAhead()))
            return;
    }
}

void CHWReal::InitSerialPort() {
    if (!SetUpLine())
        WaitForever();
}

bool CHWReal::SetUpLine() {
    switch (m_link.Open(PlatformPaths().szSerialDevice)) {
    case CBoardLink::ceOpened:
        break;
    case CBoardLink::ceCannotOpen:
        return LineUnusable("Cannot connect to instrument hardware.");
    case CBoardLink::ceCannotGetAttributes:
        return LineUnusable("Cannot get communications attributes.");
    case CBoardLink::ceCannotSetAttributes:
        return LineUnusable("Cannot set communications attributes.");
    }
    if (WaitInitPCB()) {
        // The tries the board missed while it started count for nothing, and it holds no setting.
        m_uiFailedWhenSet = m_link.FailedInAll();
        m_mapTakenSettings.clear();
        return true;
    }
    // Flushed at once: the process may be killed long before it would write its buffer.
    std::fputs("CHWReal::InitSerialPort: No PCB\n", stdout);
    std::fflush(stdout);
    return LineUnusable("Cannot get the PCB Status.");
}

bool CHWReal::LineUnusable(const char *cszMessage) {
    SHWState &r = m_process.GetData();
    r.fIsHardwareError = true;
    r.fIsHardwareFatalError = true;
    NLogQuery::Post(TranslatedText(cszMessage), NLogQuery::ceDefaultError);
    m_link.Close();
    return false;
}

bool CHWReal::WaitInitPCB() {
    const CTimeTimer timer;
    // A series that begins before the time is up runs all its tries.
    while (timer.Elapsed() < cInitWait) {
        m_link.WaitRemainderIfNotFirst(ceChannelInitStatus);
        for (int iTry = 0; iTry < CBoardLink::ciTries; ++iTry) {
            SInitStatusReply s;
            if (!m_link.QueryInitStatus(s))
                continue;
            if (s.uiReady == 0)
                break; // still starting: the next series
            UpdateState([&](SHWState &r) {
                r.flDiag18 = s.flDiag18;
                r.flDiag12 = s.flDiag12;
                r.flDiag5 = s.flDiag5;
                r.flDiag5Analog = s.flDiag5Analog;
                r.szFirmwareVersion = s.szFirmwareVersion;
                r.szChipID = s.szChipID;
            });
            return true;
        }
    }
    return false;
}

void CHWReal::WaitForever() {
    for (;;)
        ServeRequests(CTimeInterval::MilliSec(10u));
}

bool CHWReal::ActuationOK() {
    if (m_process.GetData().fIsHardwareFatalError)
        NLogQuery::PostOnce(TranslatedText("Cannot actuate hardware. No communications with the PCB."),
                            NLogQuery::ceDefaultError);
    return m_link.IsOpen();
}

void CHWReal::PollStatus() {
    m_link.WaitRemainderIfNotFirst(ceChannelGetStatus);
    const unsigned cuiFailedBefore = m_link.FailedInAll();
    for (int iTry = TriesLeft(); iTry > 0; --iTry) {
        // The reading after a valve command is made as its query comes: so long after the board
        // took the valves.
        if (m_oSinceValvesTry)
            m_ouiValvesQueriedMs = m_oSinceValvesTry->Elapsed().MilliSeconds();
        SStatusReply s;
        if (m_link.QueryStatus(s)) {
            StoreStatus(s, cuiFailedBefore);
            return;
        }
    }
    LoseCommunication(true);
}

void CHWReal::Reopen() {
    if (m_ReopenTimer.Elapsed() < m_ReopenPause)
        return;
    if (m_link.Open(PlatformPaths().szSerialDevice, true) == CBoardLink::ceOpened) {
        if (WaitInitPCB()) {
            // The tries the board missed while it started count for nothing.
            RestoreBoard(std::nullopt, m_link.FailedInAll());
            return;
        }
        m_link.Close();
    }
    m_ReopenPause = std::min(m_ReopenPause + m_ReopenPause, cLongestReopenPause);
    m_ReopenTimer.Reset();
    if (m_fcnOnCancel)
        m_fcnOnCancel();
}

void CHWReal::StoreStatus(const SStatusReply &cs, unsigned uiFailedBeforePoll) {
    const bool fAway = BoardAway();
    const TValveStates cafShown = ValvesFromMask(cs.ubValveMask);
    const float flFast = m_BlockPressCal.CalFromRaw(cs.flFastVolts);
    const float flSmooth = m_BlockPressCal.CalFromRaw(cs.flSmoothVolts);
    const float flBlockTemp = m_BlockTempCal.CalFromRaw(cs.flBlockOhms);
    const float flInletTemp = m_InletTempCal.CalFromRaw(cs.flInletOhms);

    for (const CStr &cszError : m_errors.Update(cs.aubStatus))
        ReportToUser(cszError);
    const bool fError = m_errors.AnySet();

    const float flCPUTemp = ReadControllerTemperature();
    const bool fSwitchPresent = m_gpio.IsPresent();
    const bool fSwitchFlow = m_gpio.HasFlow();

    UpdateState([&](SHWState &r) {
        r.flFastPressure = flFast;
        r.flSmoothPressure = flSmooth;
        r.flPressure = m_fUsePressureSmooth ? flSmooth : flFast;
        r.flPressureVolts = cs.flSmoothVolts;
        r.flGaugePressure = r.flLastP0 == 0.0f ? 0.0f : flSmooth - r.flLastP0;
        r.flBlockTemp = flBlockTemp;
        r.flBlockOhms = cs.flBlockOhms;
        r.flInletTemp = flInletTemp;
        r.flInletOhms = cs.flInletOhms;
        r.flAirTemp = cs.flAirTemp;
        r.flHeatSinkTemp = cs.flHeatSinkTemp;
        r.flPeltierVoltage = cs.flPeltierVoltage;
        r.flPeltierCurrent = cs.flPeltierCurrent;
        // Until the board is set again it may hold other states than those it was told.
        const bool fOtherValves = fAway && cafShown != r.afValveOpen;
        if (!fAway)
            r.afValveOpen = cafShown;
        r.uiFanSpeedHz = cs.uiFanSpeedHz;
        r.ubStatus1 = cs.aubStatus[0];
        r.ubStatus2 = cs.aubStatus[1];
        r.ubStatus3 = cs.aubStatus[2];
        r.flVoltIn = cs.flVoltIn;
        r.flCurrentIn = cs.flCurrentIn;
        r.ulSysTick = cs.ulSysTick;
        // A lost board is back only once it has taken its valve states.
        r.fIsHardwareError = fError || !m_fGetStatusOK;
        r.flCPUTemp = flCPUTemp;
        r.fPressureSwitchPresent = fSwitchPresent;
        r.fPressureSwitchFlow = fSwitchFlow;
        r.uiPressureSwitchPeriod = m_gpio.PWMPeriod();
        r.uiPressureSwitchDutyCycle = m_gpio.PWMDutyCycle();
        ++r.uiStatusReplies;
        if (m_ouiValvesQueriedMs)
            TimeValvesTaken(r, *m_ouiValvesQueriedMs);
        // Made with other valves than the board was told (it restarted meanwhile): it stands for
        // no step begun before it, and no command of ours tells when they changed.
        if (fOtherValves)
            NoteOtherValves(r);
    });
    m_oSinceValvesTry.reset();
    m_ouiValvesQueriedMs.reset();
    // After the record: the operation that the cancel reaches finds the error there.
    if (fError && m_fcnOnCancel)
        m_fcnOnCancel();
    if (fAway)
        RestoreBoard(cafShown, uiFailedBeforePoll);
}

void CHWReal::LoseCommunication(bool fCancel) {
    if (m_fGetStatusOK)
        ReportToUser(TranslatedText("Cannot communicate with the instrument hardware."));
    m_fGetStatusOK = false;
    // It may restart unseen: it gets its settings again at its restore.
    m_mapTakenSettings.clear();
    UpdateState([](SHWState &r) { r.fIsHardwareError = true; });
    if (m_link.HasGone()) {
        m_link.Close();
        m_ReopenTimer.Reset();
        m_ReopenPause = cFirstReopenPause;
    }
    if (fCancel && m_fcnOnCancel)
        m_fcnOnCancel();
}

int CHWReal::TriesLeft() const {
    return m_fGetStatusOK ? CBoardLink::ciTries - m_link.FailedInARow() : CBoardLink::ciTries;
}

bool CHWReal::LostInTries() const { return m_link.FailedInARow() >= CBoardLink::ciTries; }

bool CHWReal::Command(EChannel eChannel, EMessageID eID, const std::function<std::string()> &cfcnArgs) {
    if (m_link.SendCommand(eChannel, eID, cfcnArgs, TriesLeft()))
        return true;
    // Only a restore (valves and held commands) is tried on a lost board: its failure is the same
    // loss, canceled once.
    if (m_link.IsOpen() && LostInTries())
        LoseCommunication(m_fGetStatusOK);
    return false;
}

void CHWReal::RestoreBoard(const std::optional<TValveStates> &coafShown, unsigned uiAnswered) {
    // Served as while the board did not answer (valve commands kept, the others held), but only
    // what the restore sends: a download, say, waits until it has ended.
    ServeAllWaiting(&csetFrameRequests);
    // The newest states asked for; else those last told, to a lost board, and to one that shows
    // others (it restarted, or never took a command) or none (its device came back).
    std::optional<TValveStates> oafStates;
    std::swap(oafStates, m_oafHeldValves);
    const bool fSetAgain =
        !oafStates && m_oafToldValves && (!m_fGetStatusOK || !coafShown || *coafShown != *m_oafToldValves);
    // A lost board's restore, or the told states sent again, at most once each cRestoreSpacing: a
    // board that garbles its acknowledgements, or does not take its valves, is not flooded.
    if (fSetAgain || !m_fGetStatusOK) {
        if (m_oRestoreBegan && m_oRestoreBegan->Elapsed() < cRestoreSpacing) {
            m_oafHeldValves = oafStates;
            return;
        }
        m_oRestoreBegan.emplace();
    }
    if (fSetAgain)
        oafStates = m_oafToldValves;
    // A board that shows other valves than it was told, or none, may have restarted.
    if (!coafShown || (m_oafToldValves && *coafShown != *m_oafToldValves))
        m_mapTakenSettings.clear();
    // Until the board has taken all of it, it stays lost (or is lost now) and keeps what it missed.
    if ((oafStates && !SendValves(*oafStates, coafShown)) || !SendHeldCommands())
        return;
    // A try it missed since the ones the reply answers, in the poll or in the restore, has it
    // looked at again at its next reply: a board that misses tries all along is served as while
    // it is away, what it lacks going out at each reply.
    m_uiFailedWhenSet = uiAnswered;
    if (!m_fGetStatusOK) {
        m_fGetStatusOK = true;
        const bool fError = m_errors.AnySet();
        UpdateState([&](SHWState &r) { r.fIsHardwareError = fError; });
        ReportToUser(TranslatedText("Communication with the instrument hardware is restored."),
                     NLogQuery::ceDefaultInfo);
    }
}

void CHWReal::SendUnlessHeld(std::optional<SHeldCommand> &roHeld, SHeldCommand sCommand) {
    if (BoardAway()) {
        roHeld = std::move(sCommand);
        return;
    }
    if (ActuationOK() && !Sent(sCommand))
        roHeld = std::move(sCommand);
}

bool CHWReal::Sent(const SHeldCommand &cs) {
    const bool cfTaken = Command(cs.eChannel, cs.eID, [&] { return cs.szArgs; });
    if (!cfTaken && LostInTries())
        return false;
    if (cfTaken && cs.fSetting)
        m_mapTakenSettings[cs.eID] = cs.szArgs;
    cs.fcnRecord();
    return true;
}

bool CHWReal::SendHeldCommands() {
    for (std::optional<SHeldCommand> *po : {&m_oHeldConfig, &m_oHeldLED, &m_oHeldTempControl}) {
        if (*po && !HoldsAlready(**po) && !Sent(**po))
            return false;
        po->reset();
    }
    return true;
}

bool CHWReal::HoldsAlready(const SHeldCommand &cs) const {
    const auto it = m_mapTakenSettings.find(cs.eID);
    return cs.fSetting && it != m_mapTakenSettings.end() && it->second == cs.szArgs;
}

bool CHWReal::BoardAway() const {
    return !m_process.GetData().fIsHardwareFatalError &&
           (!m_fGetStatusOK || !m_link.IsOpen() || m_link.FailedInAll() != m_uiFailedWhenSet);
}

bool CHWReal::SendValves(TValveStates afStates, const std::optional<TValveStates> &coafShown) {
    static_assert(CBoardLink::ciTries <= 255, "a command's tries fit the record's byte");
    uint8_t ubTries = 0;
    CTimeTimer sinceTry;
    const auto NewestArgs = [&] {
        if (ubTries > 0)
            afStates = NewestAsked(afStates);
        ++ubTries;
        sinceTry.Reset();
        return ValvesArgs(afStates);
    };
    // Tries that end in the loss leave the record: the board may or may not have the states.
    if (!Command(ceChannelValves, ceSetValves, NewestArgs) && LostInTries()) {
        m_oafHeldValves = afStates;
        return false;
    }
    m_oafToldValves = afStates;
    bool fMoved = false;
    UpdateState([&](SHWState &r) {
        // A board that shows them already took them before, at a try of a command that ended in
        // the loss: not now. Its reply that showed them noted the change, with no tries.
        if (coafShown && *coafShown == afStates) {
            r.afValveOpen = afStates;
            return;
        }
        fMoved = r.afValveOpen != afStates;
        TakeValves(r, afStates, ubTries);
    });
    if (fMoved)
        m_oSinceValvesTry = sinceTry;
    return true;
}

TValveStates CHWReal::NewestAsked(const TValveStates &cafUnderWay) {
    // Served only after a missed try, so that a valve request is kept rather than sent in between.
    if (!BoardAway())
        return cafUnderWay;
    // An open/close request changes the states under way. Only what changes a frame is served: a
    // download among the rest would reset the board in the middle of the command's tries.
    m_oafHeldValves = cafUnderWay;
    ServeAllWaiting(&csetFrameRequests);
    const TValveStates caf = m_oafHeldValves.value_or(cafUnderWay);
    m_oafHeldValves.reset();
    return caf;
}

void CHWReal::DoSetConfig(bool fIs100cm3, float flDefaultTemp) {
    if (m_process.GetData().fIsHardwareFatalError)
        return;
    SendUnlessHeld(m_oHeldConfig, {ceChannelValves, NBoardProtocol::ceSetConfig, ConfigArgs(),
                                   [this, fIs100cm3, flDefaultTemp] {
                                       CHWQueueInterface::DoSetConfig(fIs100cm3, flDefaultTemp);
                                   },
                                   false});
}

void CHWReal::DoSetAllValves(const TValveStates &cafStates) {
    if (BoardAway()) {
        m_oafHeldValves = cafStates;
        return;
    }
    if (ActuationOK())
        SendValves(cafStates);
}

TValveStates CHWReal::ValvesToChange() {
    return m_oafHeldValves ? *m_oafHeldValves : CHWQueueInterface::ValvesToChange();
}

void CHWReal::DoSetLED(uint8_t ubRed, uint8_t ubGreen, uint8_t ubBlue) {
    SendUnlessHeld(m_oHeldLED,
                   {ceChannelSetLED, NBoardProtocol::ceSetLED, LEDArgs(ubRed, ubGreen, ubBlue),
                    [this, ubRed, ubGreen, ubBlue] { CHWQueueInterface::DoSetLED(ubRed, ubGreen, ubBlue); },
                    true});
}

void CHWReal::DoSetTempControl(float flCurrent, uint16_t uiFanSpeed) {
    SendUnlessHeld(
        m_oHeldTempControl,
        {ceChannelSetTempControl, NBoardProtocol::ceSetTempControl, TempControlArgs(flCurrent, uiFanSpeed),
         [this, flCurrent, uiFanSpeed] { CHWQueueInterface::DoSetTempControl(flCurrent, uiFanSpeed); },
         true});
}

void CHWReal::DoSetPressureChannel(bool fSmooth) { m_fUsePressureSmooth = fSmooth; }

void CHWReal::DoSetBlockTempCal(float flSlope, float flRaw, float flCal) {
    m_BlockTempCal = CRTDCal(flSlope, flRaw, flCal);
}

void CHWReal::DoSetInletTempCal(float flSlope, float flRaw, float flCal) {
    m_InletTempCal = CRTDCal(flSlope, flRaw, flCal);
}

void CHWReal::DoSetPressureCal(float flSlope, float flRaw, float flCal) {
    m_BlockPressCal = CPointSlopeCal(flSlope, flRaw, flCal);
}

void CHWReal::DoSetFlowThresholdToDetect() { m_gpio.SetToDetect(); }

void CHWReal::DoSetFlowThresholdToAdjust() { m_gpio.SetToAdjust(); }

void CHWReal::DoDownloadPCBSoftware(const CStr &cszFilename) {
    if (!ActuationOK())
        return;
    // The path comes from the user interface: it goes to dfu-util only as a firmware file.
    const std::string szRefusal = NFirmwareDownload::RefusalOf(cszFilename);
    if (!szRefusal.empty()) {
        WriteSyslogWarning(("Firmware download refused: " + szRefusal).c_str());
        NLogQuery::Post(TranslatedText("Cannot program PCB."), NLogQuery::ceDefaultError);
        return;
    }
    NFirmwareDownload::Run(m_link, m_process, cszFilename, m_sFirmwareTimes);
    InitSerialPort();
}
