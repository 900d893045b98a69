/*
 * Builds, starts and tears down the instrument's hardware objects for a test. The constructor
 * makes the log controller and then the hardware object on top of it; Start adds the two further
 * processes, and Stop undoes it all in reverse. A process id goes into m_vPids and gets a guard as
 * soon as it is known. The id lists outlive Stop, so a test can still check for leftovers
 * afterwards.
 */
#include "hardwarerig.h"

#include "children.h"
#include "hwtestsupport.h"
#include "linux/loguipython.h"
#include "log-query/logquery.h"
#include "testsupport.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <sys/shm.h>
#include <thread>
#include <unistd.h>

namespace NTest {

CHardwareRig::FnMakeHWProcess CHardwareRig::Simulator() {
    return [](CDiagLogController *p) { return std::make_unique<CHWProcess>(true, p); };
}

CHardwareRig::FnMakeHWProcess CHardwareRig::Board() {
    return [](CDiagLogController *p) { return std::make_unique<CHWProcess>(false, p); };
}

CHardwareRig::CHardwareRig(const FnMakeHWProcess &fcnMake, const std::string &cszSerialDevice,
                           const std::vector<std::string> &vszWebArgs)
    : m_web(0, vszWebArgs) {
    if (!cszSerialDevice.empty())
        m_paths.Change([&](SPlatformPaths &r) { r.szSerialDevice = cszSerialDevice; });
    // Must precede the controller, whose construction forks the logger process: the child starts
    // with a copy of what is set up here.
    CLogUIPython::Init(LogRoot(m_web), true);
    m_pLogCtrl = std::make_unique<CDiagLogController>();
    m_vPids.push_back(m_pLogCtrl->GetProcess().PID());
    m_vpGuards.push_back(std::make_unique<CChildGuard>(m_vPids.back()));
    m_pHW = fcnMake(m_pLogCtrl.get());
    // Copied now because the objects that hold these ids are gone after Stop.
    m_viSemIDs = {m_pLogCtrl->GetProcess().SemID(), m_pHW->GetHW().GetProcess().SemID(),
                  m_pHW->GetProcess().SemID()};
}

CHardwareRig::~CHardwareRig() {
    Stop();
    NLogQuery::ResetForTests();
}

void CHardwareRig::Start() {
    m_pHW->Start([this](const CStr &cszCause) {
        m_cancels.Send(std::to_string(getpid()) +
                       (cszCause.IsEmpty() ? "" : " " + std::string(cszCause.GetStringPtr())));
    });
    for (pid_t pid : {m_pHW->GetHW().GetProcess().PID(), m_pHW->GetProcess().PID()}) {
        m_vPids.push_back(pid);
        m_vpGuards.push_back(std::make_unique<CChildGuard>(pid));
    }
}

void CHardwareRig::Stop() {
    m_vpGuards.clear(); // the processes first: they use the objects
    // Built with a raw pointer to the log controller, so it goes before it.
    m_pHW.reset();
    m_pLogCtrl.reset();
}

std::vector<pid_t> CHardwareRig::Pids() const { return m_vPids; }

std::vector<int> CHardwareRig::SemIDs() const { return m_viSemIDs; }

// Polls every 5 ms and needs the hardware object, so call it before Stop.
bool CHardwareRig::WaitForStep(int iTimeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
    while (m_pHW->IsOperationActive()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string CHardwareRig::AutoLog() const {
    return ReadFile(PlatformPaths().szDiagLogFolder + "diagnostic-log.1.txt");
}

std::vector<int> SharedMemoryBlocksOf(pid_t pid) {
    std::vector<int> vi;
    struct shm_info sInfo;
    // SHM_INFO returns the highest used index in the kernel's table, or -1 on failure, which skips
    // the loop.
    const int iMaxIndex = shmctl(0, SHM_INFO, reinterpret_cast<struct shmid_ds *>(&sInfo));
    for (int i = 0; i <= iMaxIndex; ++i) {
        struct shmid_ds ds;
        // SHM_STAT takes a table index, not an id, and returns the block's id; unused slots give
        // -1.
        const int iID = shmctl(i, SHM_STAT, &ds);
        if (iID >= 0 && ds.shm_cpid == pid)
            vi.push_back(iID);
    }
    return vi;
}

// Signal 0 only probes: EPERM, for example, still means that the process exists.
bool ProcessExists(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

} // namespace NTest
