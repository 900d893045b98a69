#include "programrigs.h"

#include "analysisrun.h"
#include "operations/udpclientfunctions.h"
#include "records/operstatus.h"
#include "testsupport.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sstream>
#include <string>

using NTest::WaitFor;

int LeakHoldSeconds() {
    const std::string csz = NOperation::StatusText(UDPGetOperationStatus());
    int iSec = -1;
    char ch = 0;
    // The count of 2 needs both the number and a character right after "60 s": "Waiting for 12 of
    // 60 s." gives 12, while a text that stops at "s" converts only the number and gives -1.
    return std::sscanf(csz.c_str(), "Waiting for %d of 60 s%c", &iSec, &ch) == 2 && ch == '.' ? iSec : -1;
}

std::vector<std::string> LogMessages(const NTest::CWebAppStandin &cWeb) {
    std::vector<std::string> v;
    for (const NTest::SWebPost &c : cWeb.Posts("/rest/log_query/add_log_entry/")) {
        // GetString needs a string value, so a body that is no object or has no text message is
        // skipped.
        const rapidjson::Document doc = c.Json();
        if (doc.IsObject() && doc.HasMember("message") && doc["message"].IsString())
            v.push_back(doc["message"].GetString());
    }
    return v;
}

bool HasMessage(const NTest::CWebAppStandin &cWeb, const std::string &cszText) {
    // The whole message must be equal; a part of it does not count.
    const std::vector<std::string> v = LogMessages(cWeb);
    return std::find(v.begin(), v.end(), cszText) != v.end();
}

size_t Count(const NTest::CWebAppStandin &cWeb, const char *cszPath, const std::string &cszBody) {
    const std::vector<NTest::SWebPost> v = cWeb.Posts(cszPath);
    return static_cast<size_t>(
        std::count_if(v.begin(), v.end(), [&](const NTest::SWebPost &c) { return c.szBody == cszBody; }));
}

std::string Syslog(const CRunningProgram &cProgram) {
    return NTest::ReadFile(cProgram.Root() + "/var/log/syslog");
}

std::vector<std::string> SyslogLines(const CRunningProgram &cProgram, const std::vector<std::string> &cvsz) {
    std::istringstream is(Syslog(cProgram));
    std::vector<std::string> v;
    // With no texts given, all_of holds for every line and the whole log is returned.
    for (std::string sz; std::getline(is, sz);)
        if (std::all_of(cvsz.begin(), cvsz.end(),
                        [&](const std::string &c) { return sz.find(c) != std::string::npos; }))
            v.push_back(sz);
    return v;
}

bool SyslogHolds(const CRunningProgram &cProgram, const std::string &cszText) {
    return WaitFor([&] { return Syslog(cProgram).find(cszText) != std::string::npos; }, 5000);
}

bool WaitForInitialisedMessage(const NTest::CWebAppStandin &cWeb, int iTimeoutMs) {
    return WaitFor(
        [&] {
            // rfind from position 0 can match only at the start, so the message may go on after
            // these words.
            for (const std::string &csz : LogMessages(cWeb))
                if (csz.rfind("Instrument initialized.", 0) == 0)
                    return true;
            return false;
        },
        iTimeoutMs);
}

namespace {

// Whether the program has come up: its start posted to the stand-in once and the UDP port answering.
// A program that ends first fails at once, saying how it ended.
bool HasStarted(const NTest::CWebAppStandin &cWeb, CRunningProgram &rProgram) {
    // Wait(0) only looks at the process, which lets the wait below stop early when the program
    // dies.
    const auto Ended = [&rProgram] { return rProgram.Process().Wait(0).fEnded; };
    // Ended is asked again because the wait also succeeds on an exit. A second start post fails
    // the check too.
    if (WaitFor([&] { return !cWeb.Posts("/rest/init_anal/").empty() || Ended(); }, 30000) && !Ended() &&
        cWeb.Posts("/rest/init_anal/").size() == 1 && WaitFor(UDPIsReady, 20000))
        return true;
    const NLauncher::SEnd sEnd = rProgram.Process().Wait(0);
    ADD_FAILURE() << "the program did not start"
                  << (!sEnd.fEnded   ? ""
                      : sEnd.fExited ? " (it exited with status " + std::to_string(sEnd.iExitStatus) + ")"
                                     : " (it ended on signal " + std::to_string(sEnd.iSignal) + ")")
                  << ": " << rProgram.Output();
    return false;
}

std::vector<std::string> WithDevice(const NTest::CTempDir &cDir, const std::vector<std::string> &cvszArgs) {
    std::vector<std::string> v = {"--device", cDir.File("ttyACM0")};
    v.insert(v.end(), cvszArgs.begin(), cvszArgs.end());
    return v;
}

} // namespace

SInitialisedProgram::SInitialisedProgram(const std::vector<std::string> &vszWebArgs)
    : pWeb(std::make_unique<NTest::CWebAppStandin>(8000, vszWebArgs)) {
    if (!HasStarted(*pWeb, program))
        return;
    NLauncher::SendSettings();
    fReady = WaitForInitialisedMessage(*pWeb, 120000);
    EXPECT_TRUE(fReady) << program.Output();
}

// Members are built in the order the class declares them: the folder before the board that puts
// its link there, and the board before the program that takes its path.
CBoardProgram::CBoardProgram(const std::vector<std::string> &vszWebArgs,
                             const std::vector<std::string> &vszBoardArgs)
    : m_board(WithDevice(m_deviceDir, vszBoardArgs)), m_web(8000, vszWebArgs),
      m_program(m_board.SlavePath()) {
    if (!HasStarted(m_web, m_program))
        return;
    m_fOwnIpc = m_program.Ipc().Hold(m_program.Pid());
    m_pidInterface = m_program.PidWithOpen(m_board.SlavePath());
    // m_fUp is still false here, so the rig counts as not up.
    if (m_pidInterface <= 0) {
        ADD_FAILURE() << "no process holds the serial line: " << m_program.Output();
        return;
    }
    UDPSetConfig(false, 25.0f);
    m_fUp = WaitFor([] { return UDPGetHWState().fIsInit; }, 10000);
    EXPECT_TRUE(m_fUp) << "not configured: " << m_program.Output();
}
