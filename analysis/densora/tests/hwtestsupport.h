#pragma once
// Helpers of the hardware tests: byte forms of records and requests, waits on the shared record,
// the lines of the diagnostic log, the messages the stand-in web application received, post limits
// for a test, and the board link's process with its inner steps opened to the tests.

#include "hardware/hwreal.h"
#include "linux/platformpaths.h"
#include "linux/restapi.h"
#include "temppaths.h"
#include "webappstandin.h"

#include <functional>
#include <string>
#include <vector>

namespace NTest {

// "01 A0 FF": the bytes in hexadecimal, upper case, one space apart.
std::string Hex(const std::string &csz);
// The bytes of "01 a0 ff".
std::string FromHex(const std::string &cszHex);

// The titles of the hardware state's columns in a diagnostic log line, each after a tab.
extern const std::string cszHWStateTitles;

// Waits until the record satisfies fcn (at most iTimeoutMs).
bool WaitForState(const CHWInterface &c, const std::function<bool(const SHWState &)> &fcn,
                  int iTimeoutMs = 5000);

// A status reply of the board: 1200 Hz; block 1097.35 and inlet 1000 ohm; heat sink 30 C; fast
// 0.725 V and smooth 1.0 V; air 22.5 C; Peltier 3.0 V and 1.5 A; status bytes 08 00 00; valves
// 0x88 (inlet and sample); 24 V and 3.1 A in; tick 123456; checksum 0x7A37 (packed with python3's
// struct, its checksum worked out bit by bit).
extern const char *const cszGoldenStatusReply;

// The root of the log channel at the stand-in.
std::string LogRoot(const CWebAppStandin &cWeb);
// The log entries the stand-in received, in order, as "Post: text", "PostOnce: text" or
// "SampleLog: text" (with the severity added when it is not the default error).
std::vector<std::string> LogEntries(const CWebAppStandin &cWeb);
// Waits until n log entries have come (at most iTimeoutMs), then returns them all.
std::vector<std::string> WaitForLogEntries(const CWebAppStandin &cWeb, size_t n, int iTimeoutMs = 10000);

// Post limits of this process, and of the children it forks meanwhile, while it lives: those
// given, or the total given with 100 ms between attempts.
struct SPostLimitsInForce {
    explicit SPostLimitsInForce(const NRestAPI::SPostLimits &c) { NRestAPI::SetPostLimits(c); }
    explicit SPostLimitsInForce(CTimeInterval total) : SPostLimitsInForce(WithTotal(total)) {}
    ~SPostLimitsInForce() { NRestAPI::SetPostLimits(NRestAPI::SPostLimits()); }
    SPostLimitsInForce(const SPostLimitsInForce &) = delete;
    SPostLimitsInForce &operator=(const SPostLimitsInForce &) = delete;

private:
    static NRestAPI::SPostLimits WithTotal(CTimeInterval total) {
        NRestAPI::SPostLimits s;
        s.total = total;
        s.pause = CTimeInterval::MilliSec(100u);
        return s;
    }
};

// CHWReal with the steps of its process callable from a test, one at a time, in the test's own
// process: the line's set-up, one status poll, the handlers.
class CTestHWReal : public CHWReal {
public:
    using CHWReal::DoSetBlockTempCal;
    using CHWReal::DoSetFlowThresholdToAdjust;
    using CHWReal::DoSetInletTempCal;
    using CHWReal::DoSetLastP0;
    using CHWReal::DoSetPressureCal;
    using CHWReal::DoSetPressureChannel;
    using CHWReal::PollStatus;
    using CHWReal::SetUpLine;

    void SetOnCancel(TOnCancelFcn fcn) { m_fcnOnCancel = std::move(fcn); }
    bool IsLineOpen() const { return m_link.IsOpen(); }
};

// The board link run in the test's process: its commands go to the board at once, as their
// handlers would send them, and the test polls when it likes (PollStatus).
class CLoopHWReal : public CTestHWReal {
public:
    using CHWReal::DoSetConfig;
    void SetTempControl(float flCurrent, uint16_t uiFanSpeed) override {
        DoSetTempControl(flCurrent, uiFanSpeed);
    }
    void SetLEDColor(uint8_t ubRed, uint8_t ubGreen, uint8_t ubBlue) override {
        DoSetLED(ubRed, ubGreen, ubBlue);
    }
    void SetValves(const TValveStates &cafStates) override { DoSetAllValves(cafStates); }
};

// The sysfs files of the pressure switch as the kernel offers them once the pins are exported, in
// a temporary tree of platform paths of its own; the flow pin reads "0\n" (flow) and the presence
// pin szPresence (nullptr: no such file). The switch's state is process-wide: the tree resets it.
class CSwitchTree {
public:
    explicit CSwitchTree(const char *szPresence);

    static std::string Gpio(const std::string &csz) { return PlatformPaths().szGPIOFolder + "/" + csz; }
    static std::string Pwm(const std::string &csz) { return PlatformPaths().szPWMChipFolder + "/" + csz; }
    // The switch sees no flow from the next reading on.
    static void SetNoFlow(bool fNoFlow);
    CTempPlatformPaths &Paths() { return m_paths; }

private:
    CTempPlatformPaths m_paths;
};

} // namespace NTest
