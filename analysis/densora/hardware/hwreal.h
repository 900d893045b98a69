#pragma once
// CHWReal: the hardware interface on the instrument board. Its process, the hardware interface
// process, alone holds the serial line: it sets the line up, waits for the board's start-up
// status, then polls the board's status about every 50 ms into the shared record and reports
// board errors and silence to the user and to the cancel callback. Requests are served in the
// wait between two polls, so a command never overlaps a query on the line. What it tells the
// user is posted while it goes on (CLogUIPython::PostWithoutWaiting): a web application that is
// slow to answer holds up neither the polls nor the requests.
//
// When the line cannot be set up, the process says so once, marks the record (hardware error
// and fatal error) and serves requests for the rest of its life without the line: commands then
// change nothing, while calibrations and the pressure channel are still stored.
//
// No sender waits for the board: the process takes its requests from the pipe also while it waits
// for the board, and of the LED colour, the TEC setting, P0, the pressure channel and the
// calibrations only the latest waits to be served (CQueueProcess's latest-value requests). While
// the board does not answer, LED and TEC commands are not sent; the latest of each goes out once
// it answers again. A device that goes away (a USB unplug) is opened again, with growing pauses,
// until it is back, and set up as at start; the user is told once that communication is back.
// Valve commands that come while it is gone are kept, the newest in place of the one before (an
// open/close request changes the kept states); once it is back, before any other request, the
// board is set to the kept states, or else to those it was last told (a command under way when the
// device went may never have reached it). A kept command changes nothing in the record until it
// is sent.
//
// The calibrations, the pressure channel and the line live in the interface process's copy of
// the object; a change reaches them only through a request, and they are not stored anywhere.

#include "base/timetimer.h"
#include "hardware/boarderrors.h"
#include "hardware/boardlink.h"
#include "hardware/firmwaredownload.h"
#include "hardware/gpiopressureswitch.h"
#include "hardware/hwqueueinterface.h"
#include "hardware/hwrealrequests.h"

#include <functional>
#include <optional>

class CHWReal : public CHWQueueInterface {
public:
    enum EReqID {
        ceSetConfig = NHWRequest::TSetConfig::ciID,
        ceSetLastP0 = NHWRequest::TSetLastP0::ciID,
        ceSetAllValves = NHWRequest::TSetAllValves::ciID,
        ceOpenCloseValves = NHWRequest::TOpenCloseValves::ciID,
        ceSetLED = NHWRequest::TSetLED::ciID,
        ceSetTempControl = NHWRequest::TSetTempControl::ciID,
        ceSetPressureChannel = NHWRealRequest::TSetPressureChannel::ciID,
        ceSetBlockTempCal = NHWRealRequest::TSetBlockTempCal::ciID,
        ceSetInletTempCal = NHWRealRequest::TSetInletTempCal::ciID,
        ceSetPressureCal = NHWRealRequest::TSetPressureCal::ciID,
        ceDownloadPCBSoftware = NHWRealRequest::TDownloadPCBSoftware::ciID,
        ceSetFlowThresholdToDetect = NHWRealRequest::TSetFlowThresholdToDetect::ciID,
        ceSetFlowThresholdToAdjust = NHWRealRequest::TSetFlowThresholdToAdjust::ciID
    };

    // The requests wait this long between two status polls at most.
    static const CTimeInterval cPollWait;
    // The start-up status is asked for until this much time has passed.
    static const CTimeInterval cInitWait;
    // A device that has gone is looked for again after the first pause, each pause twice the one
    // before, up to the longest.
    static const CTimeInterval cFirstReopenPause;
    static const CTimeInterval cLongestReopenPause;
    // At a stop, the tries of the safe step end by this time from its start: the rest of the grace
    // is kept for what came before it (a request's command under way), its syslog line and the end.
    static const CTimeInterval cStopTriesEnd;

    // In the main process, before any fork: the shared record, the nominal calibrations, and the
    // pressure switch's pins (set up once per process).
    CHWReal();

    // Keeps the callback, which runs in the interface process, and forks that process.
    void Start(TOnCancelFcn fcnOnCancel) override;
    void UseSmoothPressure() override;
    void UseFastPressure() override;
    void DownloadPCBSoftware(const CStr &cszFilename) override;
    // The configuration, then the current valve states sent to the board again.
    void SetConfig(bool fIs100cm3, float flDefaultTemp) override;
    void SetBlockTempCal(float flSlope, float flRaw, float flCal) override;
    void SetInletTempCal(float flSlope, float flRaw, float flCal) override;
    void SetPressureCal(float flSlope, float flRaw, float flCal) override;
    void SetFlowThresholdToDetect() override;
    void SetFlowThresholdToAdjust() override;
    // The firmware download's pauses and its programs' time limits; before Start.
    void SetFirmwareDownloadTimes(const NFirmwareDownload::STimes &csTimes) { m_sFirmwareTimes = csTimes; }

protected:
    // The rest runs in the interface process.

    // The process function: sets the line up, then waits for requests and polls until a stop is
    // asked of it; then leaves the board safe and ends the process.
    [[noreturn]] void DoRunProcess();
    // Serves requests and polls for ever (CBoardLink::CStopped ends it).
    [[noreturn]] void Run();
    // At a stop: every valve closed and the TEC current off. Each command is tried once, then
    // what the board has not taken is tried again in turn, the valves first, as long as a try
    // (up to a second's read time-out) ends by cStopTriesEnd; then the process ends. An answering
    // board is left safe at once; a silent one holds the stop up for about 4 s.
    [[noreturn]] void LeaveBoardSafe();
    // Serves one request read ahead, or else waits for one up to waittime.
    void ServeRequests(CTimeInterval waittime);
    // Sets the line up; when that fails, never returns (WaitForever).
    void InitSerialPort();
    // Opens and sets up the line and waits for the board. False, with the line closed, the
    // failure posted and the record's hardware error and fatal error set, when it cannot be used.
    bool SetUpLine();
    // Asks for the start-up status until the board is ready: true with the supplies and the
    // board's texts stored; false when cInitWait has passed before a series of tries.
    bool WaitInitPCB();
    // Serves requests for the rest of the process's life without touching the line.
    [[noreturn]] void WaitForever();
    // Whether a command may use the line; when the set-up failed, tells the user once more.
    bool ActuationOK();
    // One status poll: the channel's spacing, then up to five queries; the first valid reply goes
    // into the record, five failures count as a loss of communication. A device that has gone is
    // closed, to be opened again (Reopen).
    void PollStatus();
    // When the pause since the last attempt is over: opens the device, sets the line up as at
    // start and sets the board's valves (RestoreValves). When that fails, the pause doubles and
    // the cancel callback is called.
    void Reopen();

    // Handlers: the board's command, when the line can be used, then the record's update.
    void DoSetConfig(bool fIs100cm3, float flDefaultTemp) override;
    void DoSetAllValves(const TValveStates &cafStates) override;
    void DoSetLED(uint8_t ubRed, uint8_t ubGreen, uint8_t ubBlue) override;
    void DoSetTempControl(float flCurrent, uint16_t uiFanSpeed) override;
    // The kept states while the device is gone and a valve command is kept, else the record's.
    TValveStates ValvesToChange() override;
    // Handlers that take effect at the next poll.
    void DoSetPressureChannel(bool fSmooth);
    void DoSetBlockTempCal(float flSlope, float flRaw, float flCal);
    void DoSetInletTempCal(float flSlope, float flRaw, float flCal);
    void DoSetPressureCal(float flSlope, float flRaw, float flCal);
    void DoSetFlowThresholdToDetect();
    void DoSetFlowThresholdToAdjust();
    // Replaces the board's firmware with the file, then sets the line up again (firmwaredownload.h).
    // A path that is not an acceptable firmware file is refused before anything happens.
    void DoDownloadPCBSoftware(const CStr &cszFilename);

    CRTDCal m_BlockTempCal;
    CRTDCal m_InletTempCal;
    CPointSlopeCal m_BlockPressCal;
    // Closed (descriptor -1) until the interface process has set it up, and once it is unusable.
    CBoardLink m_link;
    CGPIOPressureSwitch m_gpio;
    bool m_fUsePressureSmooth = false;
    NFirmwareDownload::STimes m_sFirmwareTimes;

private:
    bool LineUnusable(const char *cszMessage);
    void StoreStatus(const NBoardProtocol::SStatusReply &csReply);
    void LoseCommunication();
    // While the board does not answer, keeps fcnCommand in rfcnHeld (in place of the one held
    // before) and returns true.
    bool HoldWhileLost(std::function<void()> &rfcnHeld, std::function<void()> fcnCommand);
    void SendHeldCommands();
    // The device has gone and the line waits to be opened again (a line that could not be set up
    // stays closed for good).
    bool DeviceGone() const;
    // The command, then the record; the states count as told whether or not the board took them.
    void SendValves(const TValveStates &cafStates);
    // The valve states kept while the device was gone, or else those last told, to the board.
    void RestoreValves();

    // The last poll got a valid reply (the board answered the set-up before the first poll).
    bool m_fGetStatusOK = true;
    CBoardErrors m_errors;
    // The latest LED and TEC commands while the board does not answer.
    std::function<void()> m_fcnHeldLED;
    std::function<void()> m_fcnHeldTempControl;
    // The newest valve states commanded while the device was gone.
    std::optional<TValveStates> m_oafHeldValves;
    // The valve states last sent to the board; none before the first valve command.
    std::optional<TValveStates> m_oafToldValves;
    // Since the device was found gone, or last looked for; the pause before the next attempt.
    CTimeTimer m_ReopenTimer;
    CTimeInterval m_ReopenPause;
};
