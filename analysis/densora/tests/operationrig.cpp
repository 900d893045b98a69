#include "operationrig.h"

#include "hardware/densorastrings.h"
#include "hwtestsupport.h"
#include "linux/loguipython.h"
#include "log-query/logquery.h"
#include "operations/operexceptions.h"
#include "pycnometry/pycstrings.h"
#include "udppeer.h"

#include <stdexcept>
#include <unistd.h>

namespace NTest {

namespace {

CWebAppStandin &AtTheAddress(CWebAppStandin &rWeb, CTempPlatformPaths &rPaths) {
    rPaths.Change([&](SPlatformPaths &r) { r.szWebAppAddress = rWeb.Address(); });
    return rWeb;
}

} // namespace

COperationRig::SLogChannel::SLogChannel(const CWebAppStandin &cWeb) {
    CLogUIPython::Init(LogRoot(cWeb), true);
}

COperationRig::SLogChannel::~SLogChannel() { NLogQuery::ResetForTests(); }

SStringTables::SStringTables() {
    CStr::InitStringTable({&g_densora_id_lookup, &g_pycnometry_id_lookup, &g_baselib_id_lookup});
}

SStringTables::~SStringTables() { CStr::InitStringTable({}); }

std::vector<std::string> AnswerArgs(int iUdpPort, const std::vector<std::string> &vszAnswers) {
    std::vector<std::string> v = {"--udp-port", std::to_string(iUdpPort)};
    for (const std::string &csz : vszAnswers) {
        v.push_back("--answer");
        v.push_back(csz);
    }
    return v;
}

COperationRig::COperationRig(const std::vector<std::string> &vszWebArgs)
    : m_web(0, vszWebArgs), m_log(AtTheAddress(m_web, m_paths)), m_status(nullptr) {
    m_clock.SetPassWaits(true);
}

// The body runs while the members still exist, so the log channel leaves the event loop of
// m_status before that is destroyed.
COperationRig::~COperationRig() {
    if (m_pUdpServer)
        CLogUIPython::LeaveEventWait();
}

const char *const cszAllValvesClosed =
    "SetValves open {} close {inlet, sample, reference, expansion, vent, vacuum}";

std::vector<std::string> COperationRig::ToldEntries(size_t n) {
    m_status.Held().TellHeld();
    return WaitForLogEntries(m_web, n);
}

void COperationRig::CancelAt(uint32_t uiMs) {
    const int fd = m_port.WakeDescriptor();
    m_status.Wait().AddReadEventHandler(fd, [fd] {
        char ch;
        if (read(fd, &ch, 1) == 1)
            throw NOperation::cancel_exception();
    });
    m_port.WakeAt(uiMs);
}

void COperationRig::ResumeWhenSuspended() {
    m_resume = MakePipe("the rig's resume pipe");
    const int fdRead = m_resume.fdRead.Get();
    const int fdWrite = m_resume.fdWrite.Get();
    // Volatile because the forked child polls this flag in shared memory and must read it anew
    // each time.
    volatile NOperation::SStatus &rBlock = m_status.GetData();
    // 999 ms lets shorter waits pass but makes a one-second wait block until the pipe's byte
    // arrives.
    m_clock.SetPassWaitsUpTo(CTimeInterval::MilliSec(999u));
    m_status.Wait().AddReadEventHandler(fdRead, [this, fdRead, &rBlock] {
        char ch;
        if (read(fdRead, &ch, 1) != 1)
            return;
        rBlock.fIsSuspended = false;
        m_clock.SetPassWaits(true);
    });
    // Polls in steps of 1 ms, 30000 at most, then writes its byte even if the flag was never set.
    m_pResumer = std::make_unique<CChild>([fdWrite, &rBlock] {
        for (int i = 0; i < 30000 && !rBlock.fIsSuspended; ++i)
            usleep(1000);
        WriteAll(fdWrite, "n", 1);
    });
}

void COperationRig::ServeAnswers(int iUdpPort) {
    m_pUdpServer = std::make_unique<CUDPProcess>(iUdpPort);
    m_pUdpServer->SetRequestMap({}, {});
    m_pUdpServer->RunProcess("udp");
    m_pUdpGuard = std::make_unique<CChildGuard>(m_pUdpServer->PID());
    // The port must be bound before a question goes out, since a datagram to an unbound port is
    // lost.
    if (!WaitBound(iUdpPort))
        throw std::runtime_error("the UDP request server did not bind its port");
    CLogUIPython::SetEventWait(m_status.Wait());
    m_port.OnLEDState([this](CHWProcess::ELEDState eState) {
        m_clock.SetPassWaits(eState != CHWProcess::ceLEDWaitingForUser);
    });
}

} // namespace NTest
