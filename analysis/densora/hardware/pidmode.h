#pragma once
// CPIDMode: closed-loop control of the block at a target. Once a second a proportional-integral
// law on the block temperature gives a current fraction (1 means 10 A), limited in how fast it
// may change; a reversal of direction pauses the current for a while (a few times only); a jump
// of the Peltier voltage near the target is corrected; currents too small to command are carried
// over until they add up. The mode also judges whether the block is stable and whether it
// responds to the current at all.

#include "hardware/blocktemperature.h"
#include "hardware/tempctrlmode.h"

class CHWTempCtrl;

class CPIDMode : public CTempCtrlMode {
public:
    static const CTimeInterval cRecoverySec;        // zero-current pause after a reversal
    static const CTimeInterval cVoltJumpTempTolSec; // near the target this long: settled
    static const CTimeInterval cStableSec;          // the stability condition held this long
    static const CTimeInterval cUnrespSec;          // high current in one direction this long
    static constexpr double cadFanCurrentFrac[2] = {0.1, 0.5};
    static constexpr double cdMinTargetC = NBlockTemperature::cflMinC;
    static constexpr double cdMaxTargetC = NBlockTemperature::cflMaxC;

    // The target is clamped to cdMinTargetC..cdMaxTargetC; the fraction starts from the current
    // commanded last.
    CPIDMode(CHWTempCtrl *pCtrl, double dTargetTempC, double dCurrentAmps);

    CStr GetLogString() const override { return "PID"; }
    double GetCurrent() override;
    NTempCtrl::EFanMode GetFanMode(NTempCtrl::EFanMode eCurMode) override;
    std::pair<bool, float> GetActiveTarget() const override {
        return {true, static_cast<float>(m_dTargetTempC)};
    }
    bool IsStable() override;
    // The unresponsive-block test; it sees the fraction of the cycle before.
    bool HasError() override;

    double GetTargetTemp() const { return m_dTargetTempC; }

    // The current actually commanded for a desired one (A), and the remainder carried to the
    // next cycle: at most 10 A either way, and nothing below 0.1 A, whose request is carried
    // instead; the remainder is held to -0.1..0.1 A.
    static double CommandableCurrent(double dDesiredAmps, double &rdRemainderAmps);
    // The fan mode for a current fraction: high over a hot heatsink; otherwise by the fraction,
    // stepping up only cadFanCurrentFrac + 0.05 above the threshold and down at once.
    static NTempCtrl::EFanMode FanModeFor(double dCurrentFrac, double dHeatsinkC,
                                          NTempCtrl::EFanMode eCurMode);

    // For the diagnostic log.
    double GetTempErrC() const { return m_dTempErrC; }
    double GetIntegErrC() const { return m_dIntegErrC; }
    double GetP() const { return m_dP; }
    double GetI() const { return m_dI; }
    double GetCurrentFracPreClip() const { return m_dCurrentFracPreClip; }
    double GetCurrentFrac() const { return m_dCurrentFrac; }
    double GetRemainderCurrentAmps() const { return m_dRemainderCurrentAmps; }
    double GetHighCurrentStartTempC() const { return m_dHighCurrentStartTempC; }
    NTempCtrl::EVoltJumpState GetVoltJumpState() const { return m_eVoltJumpState; }
    int GetRecoveriesLeft() const { return m_iRecoveriesLeft; }
    CTimeInterval GetReachSpecTime() const { return m_ReachSpecTimer.Elapsed(); }
    CTimeInterval GetStableTime() const { return m_StableTimer.Elapsed(); }
    CTimeInterval GetUnrespTime() const { return m_UnrespTimer.Elapsed(); }

private:
    // Step of GetCurrent: the Peltier-voltage jump correction of the desired current; false when
    // the cycle must command 0 A instead.
    bool CorrectVoltJump(double &rdDesiredAmps, bool fSettled);

    CHWTempCtrl *m_pCtrl;
    CTimeTimer m_RecoveryTimer;  // stopped at 0 until a reversal
    CTimeTimer m_ReachSpecTimer; // stopped at 0 until the block first comes near the target
    CTimeTimer m_StableTimer;    // running
    CTimeTimer m_UnrespTimer;    // stopped at 0 until a high-current period
    bool m_fHeating = false;
    int m_iRecoveriesLeft = 5;
    double m_dTargetTempC;
    double m_dPrevCurrentFrac;
    double m_dTempErrC = 0.0;
    double m_dIntegErrC = 0.0;
    double m_dP = 0.0;
    double m_dI = 0.0;
    double m_dCurrentFracPreClip = 0.0;
    double m_dCurrentFrac = 0.0;
    double m_dRemainderCurrentAmps = 0.0;
    double m_dHighCurrentStartTempC = 0.0;
    NTempCtrl::EVoltJumpState m_eVoltJumpState = NTempCtrl::ceNotDetecting;
    bool m_fCorrectionSign = false; // the jump was downward
    double m_dPrevVoltsBeforeJump = 0.0;
};
