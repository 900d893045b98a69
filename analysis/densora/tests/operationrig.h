#pragma once
// Everything an operation test runs an operation on, in the test's own process: fresh platform
// paths whose web-application address is a stand-in web application (the log channel posts
// there too), the program's string tables (units show their labels), the status process of the operation (its
// block, its lock, its event loop), a test clock that passes every wait at once, and the scripted hardware
// port on that clock. A 300 s fill or a 999 s equilibration takes a moment; nothing sleeps.
//
// Make it on the stack (the test clock lives only there), one a test.

#include "children.h"
#include "fakehwport.h"
#include "linux/filedesc.h"
#include "linux/udpprocess.h"
#include "operations/sharedstatusprocess.h"
#include "stringtables.h"
#include "temppaths.h"
#include "webappstandin.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NTest {

// The stand-in's arguments for a rig that serves answers: its UDP port, then each answer in turn.
std::vector<std::string> AnswerArgs(int iUdpPort, const std::vector<std::string> &vszAnswers);

// The valve trace's line of a reset of all six valves.
extern const char *const cszAllValvesClosed;

class COperationRig {
public:
    explicit COperationRig(const std::vector<std::string> &vszWebArgs = {"--no-answer"});
    ~COperationRig();
    COperationRig(const COperationRig &) = delete;
    COperationRig &operator=(const COperationRig &) = delete;

    CFakeHWPort &Port() { return m_port; }
    NOperation::CSharedStatusProcess &Status() { return m_status; }
    CWebAppStandin &Web() { return m_web; }
    CTimeTestClock &Clock() { return m_clock; }
    CTempPlatformPaths &Paths() { return m_paths; }
    // What the operation holds told, as its end tells it; then the stand-in's log entries once n
    // have come.
    std::vector<std::string> ToldEntries(size_t n);

    // Cancels the operation as a cancel request does: at the port's first call at or after uiMs
    // the port writes into its wake pipe, and a read handler on the status process's event loop
    // throws cancel_exception out of the wait that serves it. Once a rig.
    void CancelAt(uint32_t uiMs);
    // Presses Next once, as the resume request does: a forked child waits until the operation sets
    // fIsSuspended in the status block, then writes into a pipe whose read handler on the status
    // process's event loop clears the flag. Until then the clock passes only waits shorter than a
    // second, so that the operation's one-second waits for Next block until the byte wakes them
    // (a time limit cannot run out meanwhile); from the resume on every wait passes again.
    void ResumeWhenSuspended();

    // Questions are answered by the stand-in, which must have been started with "--udp-port"
    // iUdpPort (and its answers): the UDP request server runs on that port and hands each answer
    // to this process's event loop. While the LED shows that the instrument waits for the user,
    // waits take real time (the answer comes by a real datagram). Once a rig.
    void ServeAnswers(int iUdpPort);

private:
    // The log channel to the stand-in, for the lifetime of the rig.
    struct SLogChannel {
        explicit SLogChannel(const CWebAppStandin &cWeb);
        ~SLogChannel();
    };

    CTempPlatformPaths m_paths;
    SStringTables m_strings;
    CWebAppStandin m_web;
    SLogChannel m_log;
    NOperation::CSharedStatusProcess m_status;
    CTimeTestClock m_clock;
    CFakeHWPort m_port;
    SPipe m_resume;
    std::unique_ptr<CChild> m_pResumer;
    std::unique_ptr<CUDPProcess> m_pUdpServer;
    std::unique_ptr<CChildGuard> m_pUdpGuard;
};

} // namespace NTest
