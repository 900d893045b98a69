#pragma once
// A hardware interface without a process, for what drives the board from outside: it records
// the heater commands it is given and answers reads from a state the test sets.

#include "hardware/hwinterface.h"

#include <stdexcept>
#include <vector>

namespace NTest {

class CRecordingHW : public CHWInterface {
public:
    struct STempCommand {
        float flCurrent;
        uint16_t uiFanSpeed;
    };

    SHWState sState;
    std::vector<STempCommand> vTempCommands;

    void Start(TOnCancelFcn) override {}
    void UseSmoothPressure() override {}
    void UseFastPressure() override {}
    SHWState GetState() const override { return sState; }
    CQueueProcess &GetProcess() override { throw std::logic_error("the recording interface has no process"); }
    bool IsInit() const override { return sState.fIsInit; }
    bool Is100cm3() const override { return sState.fIs100cm3; }
    bool HasHWError() const override { return sState.fIsHardwareError; }
    bool HasHWFatalError() const override { return sState.fIsHardwareFatalError; }
    float GetPressure() const override { return sState.flPressure; }
    float GetTemperature() const override { return sState.flBlockTemp; }
    float GetValveBlockTemperature() const override { return sState.flInletTemp; }
    float GetLastP0() const override { return sState.flLastP0; }
    void DownloadPCBSoftware(const CStr &) override {}
    void SetConfig(bool, float) override {}
    void SetLastP0(float) override {}
    void SetValves(const TValveVector &, const TValveVector &) override {}
    void SetValves(const TValveStates &) override {}
    void SetLEDColor(uint8_t, uint8_t, uint8_t) override {}
    void SetTempControl(float flCurrent, uint16_t uiFanSpeed) override {
        vTempCommands.push_back({flCurrent, uiFanSpeed});
    }
    void SetBlockTempCal(float, float, float) override {}
    void SetInletTempCal(float, float, float) override {}
    void SetPressureCal(float, float, float) override {}
    void SetFlowThresholdToDetect() override {}
    void SetFlowThresholdToAdjust() override {}
    void AllowTempControl(bool) override {}
    void SetTempControlStatus(bool, float) override {}
};

} // namespace NTest
