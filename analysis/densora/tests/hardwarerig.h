#pragma once
// The instrument program's hardware side, built and started as the program does, for tests in
// which the test's process plays the operation process: the log channel to a stand-in web
// application, the diagnostic log controller (which forks the logger process), then the hardware
// process object on the simulator or the board, started with a cancel callback. Every process is
// ended and reaped, and every System V object removed, when the rig stops.

#include "hardware/diaglogcontroller.h"
#include "hardware/hwprocess.h"
#include "reportpipe.h"
#include "temppaths.h"
#include "webappstandin.h"

#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace NTest {

class CChildGuard;

class CHardwareRig {
public:
    using FnMakeHWProcess = std::function<std::unique_ptr<CHWProcess>(CDiagLogController *)>;
    // CHWProcess as the program makes it, on the simulator or on the board.
    static FnMakeHWProcess Simulator();
    static FnMakeHWProcess Board();

    // On fresh platform paths; the board's serial device is cszSerialDevice; vszWebArgs go to the
    // stand-in web application. Builds everything, forking only the logger process.
    explicit CHardwareRig(const FnMakeHWProcess &fcnMake, const std::string &cszSerialDevice = "",
                          const std::vector<std::string> &vszWebArgs = {});
    ~CHardwareRig();
    CHardwareRig(const CHardwareRig &) = delete;
    CHardwareRig &operator=(const CHardwareRig &) = delete;

    // Starts the hardware process object (the interface process, a second later the hardware
    // process); the callback reports the id of the process it runs in to Cancels(), followed by a
    // blank and the cause when there is one.
    void Start();
    // Ends every process of the rig and destroys its objects.
    void Stop();

    CHWProcess &HW() { return *m_pHW; }
    CDiagLogController &LogCtrl() { return *m_pLogCtrl; }
    CWebAppStandin &Web() { return m_web; }
    CReportPipe &Cancels() { return m_cancels; }
    CTempPlatformPaths &Paths() { return m_paths; }

    // The logger process, the interface process and the hardware process, those started so far.
    std::vector<pid_t> Pids() const;
    // The semaphore sets of the three processes.
    std::vector<int> SemIDs() const;
    // Waits until no valve-and-wait step is active (at most iTimeoutMs): false if one still is.
    bool WaitForStep(int iTimeoutMs = 10000) const;
    // The text of the current automatic diagnostic log.
    std::string AutoLog() const;

private:
    CTempPlatformPaths m_paths;
    CWebAppStandin m_web;
    CReportPipe m_cancels;
    std::unique_ptr<CDiagLogController> m_pLogCtrl;
    std::unique_ptr<CHWProcess> m_pHW;
    std::vector<pid_t> m_vPids;
    std::vector<int> m_viSemIDs;
    std::vector<std::unique_ptr<CChildGuard>> m_vpGuards;
};

// The ids of the System V shared-memory blocks that the process pid created and that still exist.
std::vector<int> SharedMemoryBlocksOf(pid_t pid);
// Whether a process of that id is still there (a zombie counts).
bool ProcessExists(pid_t pid);

} // namespace NTest
