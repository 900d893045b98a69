#pragma once
// A hardware interface without a process, for what drives the board from outside: it records
// the heater, LED and valve commands it is given and answers reads from a state the test sets.

#include "hardware/hwinterface.h"
#include "linux/queueprocess.h"

#include <array>
#include <functional>
#include <memory>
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
    std::vector<std::array<uint8_t, 3>> vLEDCommands;
    std::vector<TValveStates> vValveCommands;
    // Whether the state shows valve commands at once, as the simulator does; a board that holds
    // them (it missed a try, or is away) shows them when the test sets them.
    bool fTakesValves = true;

    void Start(TOnCancelFcn) override {}
    void UseSmoothPressure() override {}
    void UseFastPressure() override {}
    SHWState GetState() const override { return sState; }
    // A queue that nothing serves, made on first use.
    CQueueProcess &GetProcess() override {
        if (!m_pProcess)
            m_pProcess = std::make_unique<CQueueProcess>(nullptr, true);
        return *m_pProcess;
    }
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
    void SetValves(const TValveStates &cafStates) override {
        vValveCommands.push_back(cafStates);
        if (fTakesValves)
            sState.afValveOpen = cafStates;
    }
    // Recorded only when still wanted.
    bool SetValvesIf(const TValveStates &cafStates, const std::function<bool()> &fcnStillWanted) override {
        if (!fcnStillWanted())
            return false;
        SetValves(cafStates);
        return true;
    }
    void SetLEDColor(uint8_t ubRed, uint8_t ubGreen, uint8_t ubBlue) override {
        vLEDCommands.push_back({ubRed, ubGreen, ubBlue});
    }
    void SetTempControl(float flCurrent, uint16_t uiFanSpeed) override {
        vTempCommands.push_back({flCurrent, uiFanSpeed});
    }
    void SetBlockTempCal(float, float, float) override {}
    void SetInletTempCal(float, float, float) override {}
    void SetPressureCal(float, float, float) override {}
    void SetFlowThresholdToDetect() override {}
    void SetFlowThresholdToAdjust() override {}
    void AllowTempControl(bool) override {}
    void SetTempControlStatus(bool fIsActive, float flTarget) override {
        sState.fIsTempControlActive = fIsActive;
        if (fIsActive)
            sState.flTempControlTarget = flTarget;
    }

private:
    std::unique_ptr<CQueueProcess> m_pProcess;
};

} // namespace NTest
