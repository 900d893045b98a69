#pragma once
// The simulated instrument started from outside, as a newcomer's demo and the end-to-end test run
// it: the stand-in web application (a python3 script) and 4720analysis --simulate, each in a
// process group of its own with its output in a log file of the work folder, the program on a
// simulator root there. Stopping sends SIGTERM to the program, then to the stand-in, and checks
// that nothing of either is left.

#include "groupprocess.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace NLauncher {

// A start that cannot go on; what() is the message for the user.
class CLaunchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SLaunchOptions {
    std::string szAnalysisProgram; // the 4720analysis executable
    std::string szStandinScript;   // the stand-in web application, run by /usr/bin/python3
    // Made if missing: the log files "webapp.log" and "4720analysis.log", the stand-in's record
    // "webapp-requests.jsonl" and the simulator root "root".
    std::string szWorkFolder;
    // Added to the program's environment (a test's sanitizer options, say).
    std::vector<std::string> vszProgramEnv;
    // Runs in the program's child before it starts (system calls only).
    std::function<void()> fcnProgramBeforeExec;
};

// One request as the stand-in recorded it.
struct SRecordedRequest {
    std::string szMethod;
    std::string szPath;
    std::string szBody;
    double dTime = 0.0;  // seconds since the epoch
    bool fKnown = false; // one of the instrument's endpoints
    bool fJson = false;  // the body is JSON (or empty where the endpoint takes none)
};

// What Stop found.
struct SStopResult {
    SEnd sProgramEnd;
    SEnd sStandinEnd;
    // The processes of either group still there after the stops ("" when none).
    std::string szLeft;
};

// Whether 127.0.0.1:iPort can be bound now (fUdp: a UDP port, else TCP).
bool IsPortFree(int iPort, bool fUdp);

class CSimulatedInstrument {
public:
    // Checks that the ports 8000 (TCP) and 1337 (UDP) of 127.0.0.1 are free, starts the stand-in
    // and waits until it listens, then starts the program. Throws CLaunchError.
    explicit CSimulatedInstrument(const SLaunchOptions &cOptions);
    // Kills whatever is still running (SIGKILL to both groups).
    ~CSimulatedInstrument();
    CSimulatedInstrument(const CSimulatedInstrument &) = delete;
    CSimulatedInstrument &operator=(const CSimulatedInstrument &) = delete;

    // Waits at most iTimeoutMs for the program's UDP request server to answer (UDPIsReady); false
    // also when the program ended meanwhile.
    bool WaitReady(int iTimeoutMs);
    CGroupProcess &Program() { return *m_pProgram; }
    CGroupProcess &Standin() { return *m_pStandin; }
    const std::string &WorkFolder() const { return m_szWork; }
    std::string ProgramLog() const { return m_szWork + "/4720analysis.log"; }
    std::string StandinLog() const { return m_szWork + "/webapp.log"; }
    std::string SimulatorRoot() const { return m_szWork + "/root"; }
    // The requests the stand-in received so far, in order.
    std::vector<SRecordedRequest> Requests() const;
    // Waits at most iTimeoutMs for a request to cszPath whose body fcnSelect takes, and gives the
    // first such request; nothing when none came in time or the program ended without it.
    std::optional<SRecordedRequest> WaitForRequest(const std::string &cszPath,
                                                   const std::function<bool(const std::string &)> &fcnSelect,
                                                   int iTimeoutMs);

    // SIGTERM to the program, up to 15 s for it to end; then SIGTERM to the stand-in, up to 5 s;
    // then up to 5 s for both groups to be empty.
    SStopResult Stop();

private:
    std::string m_szWork;
    std::unique_ptr<CGroupProcess> m_pStandin;
    std::unique_ptr<CGroupProcess> m_pProgram;
};

} // namespace NLauncher
