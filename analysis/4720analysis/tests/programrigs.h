#pragma once
// The program as the end-to-end suites meet it, beside the stand-in web application on 8000 and
// answering on the UDP port: on the simulator with the settings sent and the first atmospheric
// pressure measured, or on the board emulator, configured; and what the suites read of it: the
// messages the web application received, the program's syslog lines, the board's outputs.

#include "boardemulator.h"
#include "runningprogram.h"
#include "testsupport.h"
#include "webappstandin.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The messages of the log entries the stand-in received (their answers may still be held).
std::vector<std::string> LogMessages(const NTest::CWebAppStandin &cWeb);
bool HasMessage(const NTest::CWebAppStandin &cWeb, const std::string &cszText);

// The seconds of a leak sub-test's one-minute hold so far, as the operation's status shows them
// ("Waiting for N of 60 s."); -1 outside a hold.
int LeakHoldSeconds();

// The posts to cszPath whose body is cszBody.
size_t Count(const NTest::CWebAppStandin &cWeb, const char *cszPath, const std::string &cszBody);

// The program's syslog lines so far, and those that hold every one of the texts.
std::string Syslog(const CRunningProgram &cProgram);
std::vector<std::string> SyslogLines(const CRunningProgram &cProgram, const std::vector<std::string> &cvsz);
// Whether the program's syslog holds cszText, waiting for it a little.
bool SyslogHolds(const CRunningProgram &cProgram, const std::string &cszText);

// Waits until the program has measured the first atmospheric pressure ("Instrument initialized."
// has come), at most iTimeoutMs.
bool WaitForInitialisedMessage(const NTest::CWebAppStandin &cWeb, int iTimeoutMs);

// The program on the simulator, up and initialised: the settings sent and the first atmospheric
// pressure measured. vszWebArgs go to the stand-in.
struct SInitialisedProgram {
    explicit SInitialisedProgram(const std::vector<std::string> &vszWebArgs = {});

    std::unique_ptr<NTest::CWebAppStandin> pWeb;
    CRunningProgram program;
    bool fReady = false;
};

// The program on the board emulator (only as root, see CRunningProgram::CanRunOnBoard), started
// and configured (a 10 cm3 instrument at 25 °C); its IPC namespace held. vszWebArgs go to the
// stand-in, vszBoardArgs to the emulator. The program reaches the board through a link that stays
// the same when the board is unplugged and plugged in again, as a device node does.
class CBoardProgram {
public:
    explicit CBoardProgram(const std::vector<std::string> &vszWebArgs = {},
                           const std::vector<std::string> &vszBoardArgs = {});

    NTest::CBoardEmulator &Board() { return m_board; }
    NTest::CWebAppStandin &Web() { return m_web; }
    CRunningProgram &Program() { return m_program; }
    // Started and configured.
    bool IsUp() const { return m_fUp; }
    // The process that holds the serial line.
    pid_t InterfacePid() const { return m_pidInterface; }
    bool OwnsIpc() const { return m_fOwnIpc; }

private:
    NTest::CTempDir m_deviceDir{"orvusb"};
    NTest::CBoardEmulator m_board;
    NTest::CWebAppStandin m_web;
    CRunningProgram m_program;
    pid_t m_pidInterface = -1;
    bool m_fOwnIpc = false;
    bool m_fUp = false;
};
