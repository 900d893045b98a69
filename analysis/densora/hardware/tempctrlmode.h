#pragma once
// CTempCtrlMode: what the block temperature controller leaves to its current mode: the heater
// current and fan mode of each one-second cycle, whether the block counts as stable or fails to
// respond, and when the mode ends by itself. CIdleMode controls nothing; CErrorMode is the safe
// state after a control error (0 A, fan high) for cErrorSec, then idle. CPIDMode (pidmode.h)
// holds the block at a target.

#include "base/cstr.h"
#include "base/timetimer.h"
#include "hardware/tempctrl.h"

#include <memory>
#include <utility>

class CTempCtrlMode {
public:
    CTempCtrlMode() = default;
    virtual ~CTempCtrlMode() = default;
    CTempCtrlMode(const CTempCtrlMode &) = delete;
    CTempCtrlMode &operator=(const CTempCtrlMode &) = delete;

    // The mode's name in the diagnostic log.
    virtual CStr GetLogString() const = 0;
    // The mode that replaces this one now; empty to stay.
    virtual std::unique_ptr<CTempCtrlMode> NextMode() { return nullptr; }
    // Heater current of this cycle in A, positive heats.
    virtual double GetCurrent() { return 0.0; }
    virtual NTempCtrl::EFanMode GetFanMode(NTempCtrl::EFanMode eCurMode) { return eCurMode; }
    // Whether a target is held, and which (20 °C when none).
    virtual std::pair<bool, float> GetActiveTarget() const { return {false, 20.0f}; }
    virtual bool IsStable() { return false; }
    virtual bool IsIdle() const { return false; }
    virtual bool IsError() const { return false; }
    // A failure of control found by the mode itself; its text is in the controller.
    virtual bool HasError() { return false; }
};

class CIdleMode : public CTempCtrlMode {
public:
    CStr GetLogString() const override { return "Idle"; }
    bool IsIdle() const override { return true; }
};

class CErrorMode : public CTempCtrlMode {
public:
    static const CTimeInterval cErrorSec;

    CStr GetLogString() const override { return "Error"; }
    // Idle once the mode has lasted cErrorSec.
    std::unique_ptr<CTempCtrlMode> NextMode() override;
    NTempCtrl::EFanMode GetFanMode(NTempCtrl::EFanMode) override { return NTempCtrl::ceFanHigh; }
    bool IsError() const override { return true; }

private:
    CTimeTimer m_ErrorTimer; // running since the mode was made
};
