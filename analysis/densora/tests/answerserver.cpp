/*
 * Brings up the UDP server as a guarded child process, then sets the event wait until destruction.
 */
#include "answerserver.h"

#include "children.h"
#include "linux/loguipython.h"
#include "udppeer.h"

#include <stdexcept>

namespace NTest {

CAnswerServer::CAnswerServer(int iPort, CEventWait &rWait) : m_server(iPort) {
    m_server.SetRequestMap({}, {});
    m_server.RunProcess("udp");
    m_pGuard = std::make_unique<CChildGuard>(m_server.PID());
    if (!WaitBound(iPort))
        throw std::runtime_error("the UDP request server did not bind its port");
    // Comes last because a throw above skips the destructor, which would leave the wait set.
    CLogUIPython::SetEventWait(rWait);
}

CAnswerServer::~CAnswerServer() { CLogUIPython::LeaveEventWait(); }

} // namespace NTest
