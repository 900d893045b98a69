#pragma once
// The hardware process object on a hardware interface the test gives, with the steps of the
// hardware process callable from the test, one at a time, in the test's own process.

#include "hardware/hwprocess.h"
#include "hardware/hwtempctrl.h"

#include <memory>
#include <utility>

namespace NTest {

class CTestHWProcess : public CHWProcess {
public:
    explicit CTestHWProcess(std::unique_ptr<CHWInterface> pHW, CDiagLogController *pLogCtrl = nullptr)
        : CHWProcess(std::move(pHW), pLogCtrl) {}

    using CHWProcess::CheckLED;
    using CHWProcess::CheckOperation;
    using CHWProcess::CheckTempControl;
    using CHWProcess::DoCancelSetValvesAndWait;
    using CHWProcess::DoSetLEDColor;
    using CHWProcess::DoSetLEDError;
    using CHWProcess::DoSetLEDState;
    using CHWProcess::DoSetPurgeFlowInfo;
    using CHWProcess::DoSetTempControl;
    using CHWProcess::DoSetTempTarget;
    using CHWProcess::DoSetValvesAndWaitEvac;
    using CHWProcess::DoSetValvesAndWaitPressure;
    using CHWProcess::DoSetValvesAndWaitTime;

    // Sent as any process sends it, then taken up here as the hardware process takes it up.
    void SendAndTakeUp(const SWaitTime &c) {
        SetValvesAndWaitTime(c);
        DoSetValvesAndWaitTime(c, Shared().uiStepSent);
    }
    void SendAndTakeUp(const SWaitPressure &c) {
        SetValvesAndWaitPressure(c);
        DoSetValvesAndWaitPressure(c, Shared().uiStepSent);
    }
    void SendAndTakeUp(const SWaitEvac &c) {
        SetValvesAndWaitEvac(c);
        DoSetValvesAndWaitEvac(c, Shared().uiStepSent);
    }
    void SendAndTakeUpCancel() {
        CancelSetValvesAndWait();
        DoCancelSetValvesAndWait(Shared().uiStopSent);
    }

    void SetOnCancel(TOnCancelFcn fcn) { m_fcnOnCancel = std::move(fcn); }
    // Null until the hardware process has made the controller.
    CHWTempCtrl *TempCtrl() const { return m_pTempCtrl.get(); }
    // The controller as the hardware process makes it on the board, on any interface.
    void MakeTempCtrl() { m_pTempCtrl = std::make_unique<CHWTempCtrl>(nullptr); }
    // A copy of the shared record.
    SHWProcessState Shared() const { return m_process.GetData(); }
    // The hardware interface as the type the test gave.
    template <class T> T &HWAs() { return dynamic_cast<T &>(GetHW()); }
};

} // namespace NTest
