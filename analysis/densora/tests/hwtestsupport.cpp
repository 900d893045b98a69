#include "hwtestsupport.h"

#include "base/jsonhelpers.h"
#include "hardware/gpiopressureswitch.h"
#include "testsupport.h"

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

namespace NTest {

// Going through unsigned char keeps bytes from 0x80 up from turning negative and printing as
// FFFFFFA0. The stream position is 0 only for the first byte, which therefore gets no space before
// it.
std::string Hex(const std::string &csz) {
    std::ostringstream os;
    for (unsigned char ub : csz)
        os << (os.tellp() ? " " : "") << std::hex << std::uppercase << (ub < 16 ? "0" : "") << int(ub);
    return os.str();
}

// Reads up to the end or the first token that is not hexadecimal. Bytes need whitespace between
// them: "01a0" is read as one number and cut down to the single byte A0.
std::string FromHex(const std::string &cszHex) {
    std::istringstream is(cszHex);
    std::string sz;
    unsigned int ui;
    while (is >> std::hex >> ui)
        sz.push_back(static_cast<char>(ui));
    return sz;
}

// The pieces are joined into one literal, so the space ending each piece but the last keeps two
// bytes from merging into one token for FromHex.
const char *const cszGoldenStatusReply = "01 40 b0 04 00 00 33 2b 89 44 00 00 7a 44 00 00 f0 41 9a 99 39 3f "
                                         "00 00 80 3f 00 00 b4 41 00 00 40 40 00 00 "
                                         "c0 3f 08 00 00 88 00 00 c0 41 66 66 46 40 40 e2 01 00 37 7a";

const std::string cszHWStateTitles =
    "\tHW Pressure (psia)\tHW Fast Pressure (psia)\tHW Smooth Pressure (psia)\tHW Pressure (V)"
    "\tHW Gauge Pressure (psig)\tHW Last P0 (psia)\tHW Block Temp. (C)\tHW Block Temp. (ohms)"
    "\tHW Valve Manifold Temp. (C)\tHW Valve Manifold Temp. (ohms)\tHW Air Temp. (C)\tHW CPU Temp. (C)"
    "\tHW Heatsink Temp. (C)\tHW Heater Current (A)\tHW Peltier Voltage (V)\tHW Peltier Current (A)"
    "\tHW Valve States\tHW Fan Speed (Hz)\tHW Fan Speed Setting\tHW Status Byte 1\tHW Status Byte 2"
    "\tHW Status Byte 3\tHW Red LED\tHW Green LED\tHW Blue LED\tHW Is 100cm3\tHW Is Init"
    "\tHW Is Hardware Error\tHW Supply Voltage (V)\tHW Supply Current (A)\tHW System Tick";

// The condition is tested before the deadline, so it gets at least one try even with a timeout of
// 0, and one more after the last sleep.
bool WaitForState(const CHWInterface &c, const std::function<bool(const SHWState &)> &fcn, int iTimeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
    for (;;) {
        if (fcn(c.GetState()))
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string LogRoot(const CWebAppStandin &cWeb) { return cWeb.Address() + "/rest/log_query"; }

std::vector<std::string> LogEntries(const CWebAppStandin &cWeb) {
    std::vector<std::string> v;
    for (const std::string &csz : cWeb.Requests()) {
        const rapidjson::Document doc = ParseJson(csz);
        if (std::string(doc["path"].GetString()).find("/add_log_entry/") == std::string::npos)
            continue;
        // The body is JSON held as a string inside the recorded request, hence the second parse.
        const rapidjson::Document entry = ParseJson(doc["body"].GetString());
        const int iAction = entry["action"].GetInt();
        std::string sz = iAction == 1   ? "PostOnce: "
                         : iAction == 2 ? "Post: "
                         : iAction == 9 ? "SampleLog: "
                                        : "action " + std::to_string(iAction) + ": ";
        sz += entry["message"].GetString();
        if (entry["severity"].GetInt() != 2)
            sz += " (severity " + std::to_string(entry["severity"].GetInt()) + ")";
        v.push_back(sz);
    }
    return v;
}

// May return fewer than n entries after a timeout, or more if several came together, so callers
// check the size.
std::vector<std::string> WaitForLogEntries(const CWebAppStandin &cWeb, size_t n, int iTimeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
    std::vector<std::string> v = LogEntries(cWeb);
    while (v.size() < n && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        v = LogEntries(cWeb);
    }
    return v;
}

CSwitchTree::CSwitchTree(const char *szPresence) {
    // The member m_paths is built before this body runs, so Gpio() and Pwm() below already lead
    // into the temporary tree.
    CGPIOPressureSwitch::ResetForTests(); // whatever the test process made before
    for (const char *csz : {"gpio86", "gpio87", "gpio85"})
        std::filesystem::create_directories(Gpio(csz));
    std::filesystem::create_directories(Pwm("pwm0"));
    for (const char *csz : {"export", "gpio86/direction", "gpio86/value", "gpio87/direction",
                            "gpio85/direction", "gpio85/value"})
        WriteFile(Gpio(csz), "");
    // Has to follow the loop above, which leaves gpio85/value empty.
    SetNoFlow(false);
    if (szPresence)
        WriteFile(Gpio("gpio87/value"), szPresence);
    for (const char *csz : {"export", "pwm0/period", "pwm0/duty_cycle", "pwm0/enable"})
        WriteFile(Pwm(csz), "");
}

void CSwitchTree::SetNoFlow(bool fNoFlow) { WriteFile(Gpio("gpio85/value"), fNoFlow ? "1\n" : "0\n"); }

} // namespace NTest
