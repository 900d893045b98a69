#pragma once
// The instrument's UDP request server with only its common requests, on a loopback port, for
// operation tests whose questions and forms the stand-in web application answers: the stand-in
// (started with "--udp-port" and the port) sends each answer here, and the server writes it into
// the asking process's answer FIFO. The test's process waits for its answers in the event wait
// given, until destruction.
//
// Make it after the platform paths the FIFOs live under (an operation rig's), with a port picked
// before the stand-in was started (FreeUdpPort).

#include "linux/eventwait.h"
#include "linux/udpprocess.h"

#include <memory>

namespace NTest {

class CChildGuard;

class CAnswerServer {
public:
    CAnswerServer(int iPort, CEventWait &rWait);
    ~CAnswerServer();
    CAnswerServer(const CAnswerServer &) = delete;
    CAnswerServer &operator=(const CAnswerServer &) = delete;

private:
    CUDPProcess m_server;
    std::unique_ptr<CChildGuard> m_pGuard;
};

} // namespace NTest
