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
// calibrations only the latest waits to be served (CQueueProcess's latest-value requests).
//
// The board is lost once five tries in a row have got no valid answer, a poll's and a command's
// alike: the user is told once, the record marked, the cancel callback called, and a command in
// its tries stops there. A device that goes away (a USB unplug) is opened again, with growing
// pauses, until it is back, and set up as at start. While the board is lost or its device gone,
// no valve, configuration, LED or TEC command is tried: valve commands are kept, the newest in
// place of the ones before (an open/close request changes the kept states), and of the other
// commands the latest of each is held; so is a command whose tries ended in the loss. A kept
// command changes nothing in the record: it shows what was sent.
//
// At the first valid reply after any try that got none, a loss or a shorter silence (a status
// reply, or the start-up reply of a device that is back), the requests waiting then that change
// what goes out (valves, configuration, LED, TEC) are served in the same way, and the board is set
// again only where it lacks something. The status reply shows the board's valves: a valve frame
// goes out only for newer states asked meanwhile (the kept ones), or with the states last told
// when it shows others (it restarted, or never took a command), when it is lost, or when its
// device came back; then the held commands, the configuration first, but no LED colour or TEC
// setting that the board took already since it was last lost, set up or seen to restart. A command
// whose try the board missed is tried again within its own tries and needs nothing more. The board
// counts as set again once a reply to a poll's first try finds it lacking nothing: one that keeps
// missing tries is served as while it is away, what it lacks going out at each reply. So no
// backlog of valve commands is replayed one by one after a silence of any length, and a board that
// garbles an acknowledgement now and then gets no valve frame for it (figures in docs/behaviour.md).
//
// A valve command, a restore's too, sends at each try after a missed one the newest states asked
// for: the requests that change a frame (valves, and the newest configuration, LED or TEC to
// hold) that came during the try are served first, as while the board is away, so a close asked
// meanwhile (an operation's end) replaces what the next try sends and no later try opens a valve
// that it closed. Every other request, a firmware download among them, waits until the command's
// tries have ended, and so does it during a restore.
//
// A lost board is back only once it has taken that restore, the held commands included, and only
// then is the user told so: until then the record shows the hardware error, also while the board
// answers polls, and each loss and each return is told once, in turn. A reply before the restore
// is a reading of the board (counted, its values and status bytes taken) but its valve bits are
// not: the record keeps the states last sent. A restore whose tries end in the loss, in its valve
// command or in a held one, keeps what the board has not taken and calls no second cancel. A lost
// board's restore, and the told states sent again to a board that shows others, come at a reply
// no sooner than cRestoreSpacing after the last of them began, so a board that garbles its
// acknowledgements of any kind, or does not take its valves, is not flooded with frames. A
// shorter silence is met without a word to the user.
//
// The record's uiValvesTakenAt moves only when the board's valves change: at a valve command that
// moves them, and at a reply after a missed try that shows other valves than the board was told
// (it restarted, and is set again). A frame that repeats the states the board holds leaves the
// readings since the step began standing for it. Beside it, ubValveTries tells the tries of the
// valve command that moved it, 0 at such a reply; a restore sending states that the board shows
// already (it took them at a try of a command that ended in the loss) moves neither.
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
#include <map>
#include <optional>
#include <set>
#include <string>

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
    // A lost board's restore, or the told valve states sent again to a board that shows others,
    // comes no sooner than this after the last of them began.
    static const CTimeInterval cRestoreSpacing;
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
    // Serves one request read ahead, or else waits for one up to waittime; while the board is away
    // (BoardAway), every request waiting.
    void ServeRequests(CTimeInterval waittime);
    // Serves requests until none waits, of the ids in *pcsetIDs only when given (the others wait
    // in their order); a stop asked meanwhile ends it (CBoardLink::CStopped).
    void ServeAllWaiting(const std::set<int> *pcsetIDs = nullptr);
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
    // One status poll: the channel's spacing, then queries until one gets a valid reply, which
    // goes into the record, or the board is lost (five failed tries in a row; while it is lost,
    // five more).
    void PollStatus();
    // When the pause since the last attempt is over: opens the device, sets the line up as at
    // start and sets the board as at any first reply after a loss (RestoreBoard). When that fails,
    // the pause doubles and the cancel callback is called.
    void Reopen();

    // Handlers: the board's command, when the line can be used, then the record's update.
    void DoSetConfig(bool fIs100cm3, float flDefaultTemp) override;
    void DoSetAllValves(const TValveStates &cafStates) override;
    void DoSetLED(uint8_t ubRed, uint8_t ubGreen, uint8_t ubBlue) override;
    void DoSetTempControl(float flCurrent, uint16_t uiFanSpeed) override;
    // The kept states while a valve command is kept, else the record's.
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
    // A valid status reply, to a poll that began when the link's failed tries in all were
    // uiFailedBeforePoll.
    void StoreStatus(const NBoardProtocol::SStatusReply &csReply, unsigned uiFailedBeforePoll);
    // Tells the user once per loss, marks the record, closes a device that has gone (to be opened
    // again, Reopen), and calls the cancel callback when fCancel: at each failed poll while the
    // board is lost, and when a command's tries end in a new loss.
    void LoseCommunication(bool fCancel);
    // The tries a poll or command may make: while the board answers, those left until five in a
    // row have failed; while it is lost, five.
    int TriesLeft() const;
    // The tries in a row that failed have reached the loss.
    bool LostInTries() const;
    // A configuration, LED or TEC command as it goes to the board, and the record's update once
    // the board has had it. The LED colour and the TEC setting are settings the board holds: one
    // that it took already needs no frame at a restore; each configuration counts.
    struct SHeldCommand {
        EChannel eChannel;
        NBoardProtocol::EMessageID eID;
        std::string szArgs;
        std::function<void()> fcnRecord;
        bool fSetting;
    };

    // The command in the tries left, each try with the arguments cfcnArgs gives then; when they
    // end the board is lost (LoseCommunication). True when the board carried it out.
    bool Command(EChannel eChannel, NBoardProtocol::EMessageID eID,
                 const std::function<std::string()> &cfcnArgs);
    // At the first valid reply after a loss or a missed try, with the valves the board shows (none
    // from a start-up reply): the waiting requests that change what it sends, then the newest
    // valve states asked for, or else those last told when the board is lost or shows others;
    // then the held commands. Once the board has taken them all, the end of a loss (the record's
    // error from the board's bits alone, the user told), and the board is set again, unless it
    // missed a try since the link's failed tries in all were uiAnswered (in the poll or in the
    // restore). A new loss in any of them leaves the board lost, what it has not taken kept or
    // held. A lost board's restore, and the told states sent again, come no sooner than
    // cRestoreSpacing after the last of them began.
    void RestoreBoard(const std::optional<TValveStates> &coafShown, unsigned uiAnswered);
    // The command, unless the board is away; held (in roHeld, in place of the one held before)
    // while it is, and when its tries end in the loss.
    void SendUnlessHeld(std::optional<SHeldCommand> &roHeld, SHeldCommand sCommand);
    // The command, then the record; false, with the record unchanged, when its tries ended in the
    // loss.
    bool Sent(const SHeldCommand &cs);
    // The held commands, the configuration first, but no setting the board took already; false
    // once one's tries end in the loss: that one and those after it stay held.
    bool SendHeldCommands();
    // The command is a setting that the board took since it was last lost, set up or seen to
    // restart.
    bool HoldsAlready(const SHeldCommand &cs) const;
    // The board is lost, its device has gone, or it has missed a try since it was last set up or
    // set again (RestoreBoard): requests are served as while it is lost. A line that could not be
    // set up is none of these: it stays closed for good.
    bool BoardAway() const;
    // The command, then the record; the states count as told whether or not the board took them,
    // unless its tries ended in the loss: then they are kept, the record left, and false. Each try
    // after a missed one carries the newest states asked for (NewestAsked), which the record then
    // shows, with the command's tries when they move its valves and differ from coafShown (those
    // the board showed at the reply that a restore follows).
    bool SendValves(TValveStates afStates, const std::optional<TValveStates> &coafShown = std::nullopt);
    // After a missed try: the waiting requests that change a frame (valves, configuration, LED,
    // TEC), served as while the board is away; the newest valve states they ask for (an open/close
    // request applies to those under way), else those under way. The others wait until the
    // command's tries have ended.
    TValveStates NewestAsked(const TValveStates &cafUnderWay);

    // The board answers: no loss, or it has taken its restore since the last (it answered the
    // set-up before the first poll).
    bool m_fGetStatusOK = true;
    CBoardErrors m_errors;
    // The latest configuration, LED and TEC commands that the board has not taken while it was
    // away.
    std::optional<SHeldCommand> m_oHeldConfig;
    std::optional<SHeldCommand> m_oHeldLED;
    std::optional<SHeldCommand> m_oHeldTempControl;
    // The arguments of the last LED and TEC commands that the board took, by message, since it was
    // last lost, set up or seen to restart.
    std::map<NBoardProtocol::EMessageID, std::string> m_mapTakenSettings;
    // The newest valve states commanded while the board was away (and, while NewestAsked serves,
    // those under way).
    std::optional<TValveStates> m_oafHeldValves;
    // The valve states last sent to the board; none before the first valve command.
    std::optional<TValveStates> m_oafToldValves;
    // Since the last try of the command by which the board last took its valves, until the reading
    // after it is stored; and that time at the query of that reading (its last try), for the record.
    std::optional<CTimeTimer> m_oSinceValvesTry;
    std::optional<uint32_t> m_ouiValvesQueriedMs;
    // The link's failed tries in all when the board was last set up or set again.
    unsigned m_uiFailedWhenSet = 0;
    // Since the last restore of a lost board, or of the told states, began.
    std::optional<CTimeTimer> m_oRestoreBegan;
    // Since the device was found gone, or last looked for; the pause before the next attempt.
    CTimeTimer m_ReopenTimer;
    CTimeInterval m_ReopenPause;
};
