/*
 * Drives the block towards its target by computing one Peltier current per GetCurrent call, and
 * judges the block's stability and response. GetCurrent turns the temperature error into a
 * slew-limited fraction, may start a reversal pause, then passes the amps through CorrectVoltJump
 * and CommandableCurrent. GetFanMode and HasError work from the fraction GetCurrent stored last,
 * so their place in the cycle matters. IsStable feeds back too: once it reports stable, later
 * reversals no longer pause the current.
 */
#include "hardware/pidmode.h"

#include "base/fmt.h"
#include "hardware/hwtempctrl.h"
#include "hardware/translatedtext.h"

#include <algorithm>
#include <cmath>

using namespace NTempCtrl;

const CTimeInterval CPIDMode::cRecoverySec = CTimeInterval::MilliSec(30000u);
const CTimeInterval CPIDMode::cVoltJumpTempTolSec = CTimeInterval::MilliSec(300000u);
const CTimeInterval CPIDMode::cStableSec = CTimeInterval::MilliSec(120000u);
const CTimeInterval CPIDMode::cUnrespSec = CTimeInterval::MilliSec(300000u);

namespace {

constexpr double cdAmpsPerFrac = 10.0;
constexpr double cdPGain = -0.8;
constexpr double cdIGain = 0.015;
constexpr double cdIntegralBandC = 0.5; // beyond it the integral starts again from 0
constexpr double cdSlewPerCycle = 0.05;
constexpr double cdMinAmps = 0.1;
constexpr double cdNearC = 0.025;      // reach-spec and tolerance band
constexpr double cdJumpNearC = 0.0375; // the voltage-jump correction works this near
constexpr double cdJumpMinAmps = 0.5;  // ... with a current in this range
constexpr double cdJumpMaxAmps = 1.3;
constexpr double cdJumpVolts = 0.07;      // a step this large is a jump
constexpr double cdJumpOverVolts = 0.035; // back within this: the jump is over
constexpr double cdJumpCorrectionAmps = 0.2;
constexpr double cdHotHeatsinkC = 50.0;
constexpr double cdFanStepUpMargin = 0.05;
constexpr double cdStableC = 0.02;
constexpr double cdStableCPerMin = 0.02;
constexpr double cdHighFrac = 0.9; // the unresponsive-block test watches currents above this
constexpr double cdUnrespHeatingBelowC = 35.0;
constexpr double cdUnrespHeatingRate = 0.5; // °C/min
constexpr double cdUnrespCoolingAboveC = 10.0;
constexpr double cdUnrespCoolingRate = -0.05;

// Restarted and suspended at once: reads 0 until it is restarted.
void StopAtZero(CTimeTimer &rTimer) { rTimer.Reset().Suspend(); }

// Held for cInterval: a stopped timer has held before; a running one stops once it reaches it.
bool HeldFor(CTimeTimer &rTimer, CTimeInterval cInterval) {
    // Suspension is the record of a completed hold, so the caller has to Reset the timer whenever
    // its condition fails, as IsStable does.
    if (rTimer.IsSuspended())
        return true;
    if (rTimer.Elapsed() < cInterval)
        return false;
    rTimer.Suspend();
    return true;
}

} // namespace

// Starting from the last current avoids a step on entry: 3 A gives a fraction of 0.3, so the first
// cycle stays within 0.25 to 0.35.
CPIDMode::CPIDMode(CHWTempCtrl *pCtrl, double dTargetTempC, double dCurrentAmps)
    : m_pCtrl(pCtrl), m_dTargetTempC(std::clamp(dTargetTempC, cdMinTargetC, cdMaxTargetC)),
      m_dPrevCurrentFrac(dCurrentAmps / cdAmpsPerFrac) {
    // m_StableTimer is left out on purpose: HeldFor reads a suspended timer as a finished hold, so
    // stopping it here would report stability the first time the condition is met.
    StopAtZero(m_RecoveryTimer);
    StopAtZero(m_ReachSpecTimer);
    StopAtZero(m_UnrespTimer);
}

double CPIDMode::GetCurrent() {
    // A running timer means a pause is in progress. The cycle then ends before measuring, so the
    // temperature error, integral and current remainder keep their values until the 30 s are over.
    if (!m_RecoveryTimer.IsSuspended()) {
        if (m_RecoveryTimer.Elapsed() < cRecoverySec)
            return 0.0;
        m_RecoveryTimer.Suspend();
    }

    // A block that is too cold gives a negative error, and both terms turn that into positive,
    // heating current. At 0.1 °C below the target, P is 0.08 and each cycle adds 0.0015 to I.
    m_dTempErrC = m_pCtrl->GetTempC(ceBlockTemp) - m_dTargetTempC;
    if (std::fabs(m_dTempErrC) > cdIntegralBandC) {
        m_dIntegErrC = 0.0;
        m_dI = 0.0;
    } else {
        // The integral stops growing while the output is saturated.
        if (std::fabs(m_dCurrentFrac) < 1.0)
            m_dIntegErrC -= m_dTempErrC;
        m_dI = m_dIntegErrC * cdIGain;
    }
    m_dP = m_dTempErrC * cdPGain;
    m_dCurrentFracPreClip = m_dP + m_dI;

    // The slew limit counts from the previous fraction: with 0.2 before and 0.9 wanted, this cycle
    // gives 0.25, or 2.5 A.
    const double p = m_dPrevCurrentFrac;
    const double dFrac =
        std::clamp(std::clamp(m_dCurrentFracPreClip, -1.0, 1.0), p - cdSlewPerCycle, p + cdSlewPerCycle);
    m_dCurrentFrac = dFrac;

    // Reaching exactly 0 counts as a reversal, but starting from 0 does not. Since the pause
    // leaves the previous fraction at 0, the first cycle after it can move off in either direction
    // without pausing again.
    if (m_iRecoveriesLeft > 0 && ((p < 0 && dFrac >= 0) || (p > 0 && dFrac <= 0))) {
        m_RecoveryTimer.Reset();
        StopAtZero(m_ReachSpecTimer);
        m_eVoltJumpState = ceNotDetecting;
        --m_iRecoveriesLeft;
        m_dPrevCurrentFrac = m_dCurrentFrac = 0.0;
        return 0.0;
    }

    double dDesired = dFrac * cdAmpsPerFrac + m_dRemainderCurrentAmps;
    m_dPrevCurrentFrac = dFrac;

    // Measures from the first time the block came near the target, then keeps its reading:
    // the block stays settled until a reversal.
    const bool fSettled = m_ReachSpecTimer.Elapsed() >= cVoltJumpTempTolSec;
    if (m_ReachSpecTimer.IsSuspended()) {
        if (!fSettled && std::fabs(m_dTempErrC) <= cdNearC)
            m_ReachSpecTimer.Reset();
    } else if (fSettled) {
        m_ReachSpecTimer.Suspend();
    }

    if (!CorrectVoltJump(dDesired, fSettled)) {
        // Clearing the previous fraction makes the next cycle ramp up from 0. Unlike a reversal,
        // this starts no pause and uses up no recovery.
        m_dPrevCurrentFrac = m_dCurrentFrac = 0.0;
        return 0.0;
    }
    return CommandableCurrent(dDesired, m_dRemainderCurrentAmps);
}

bool CPIDMode::CorrectVoltJump(double &rdDesiredAmps, bool fSettled) {
    const double dVolts = m_pCtrl->GetPeltierVoltage();
    const double dPrevVolts = m_pCtrl->GetPrevPeltierVoltage();
    double dDiff;
    // States below ceDetecting are stepped through one per cycle with the current left alone, and
    // detection runs in the very cycle that reaches ceDetecting. This depends on the numeric order
    // of the enum, with ceCorrecting above ceDetecting.
    if (m_eVoltJumpState < ceDetecting) {
        m_eVoltJumpState = static_cast<EVoltJumpState>(m_eVoltJumpState + 1);
        if (m_eVoltJumpState != ceDetecting)
            return true;
    }
    if (m_eVoltJumpState == ceDetecting) {
        const double dAmps = std::fabs(rdDesiredAmps);
        const bool fNear = std::fabs(m_dTempErrC) <= cdJumpNearC;
        const bool fInRange = dAmps >= cdJumpMinAmps && dAmps <= cdJumpMaxAmps;
        if (!(fNear && fSettled && fInRange && std::fabs(dVolts - dPrevVolts) > cdJumpVolts))
            return true;
        m_eVoltJumpState = ceCorrecting;
        m_dPrevVoltsBeforeJump = dPrevVolts;
        m_fCorrectionSign = dVolts - dPrevVolts < 0;
        dDiff = dVolts - dPrevVolts;
    } else {
        // While correcting, the comparison is with the voltage before the jump, not with the last
        // cycle, so the correction lasts as long as the voltage stays displaced. A rise from 1.00
        // V to 1.08 V starts it, and a return to 1.03 V ends it.
        dDiff = dVolts - m_dPrevVoltsBeforeJump;
    }

    if (m_fCorrectionSign ? dDiff <= -cdJumpOverVolts : dDiff >= cdJumpOverVolts) {
        // The sign follows the voltage step, not the direction of the current: an upward jump
        // takes 0.2 A off the signed value, and a downward one adds 0.2 A.
        rdDesiredAmps += m_fCorrectionSign ? cdJumpCorrectionAmps : -cdJumpCorrectionAmps;
        return true;
    }
    // The jump is over. Across a change of direction the cycle commands nothing.
    m_eVoltJumpState = ceNotDetecting;
    const double dLastAmps = m_pCtrl->GetCurrentAmps();
    return !((rdDesiredAmps < 0 && dLastAmps > 0) || (rdDesiredAmps > 0 && dLastAmps < 0));
}

double CPIDMode::CommandableCurrent(double dDesiredAmps, double &rdRemainderAmps) {
    const double dMaxAmps = cdAmpsPerFrac;
    double dOut = 0.0;
    double dRemainder = 0.0;
    if (dDesiredAmps > dMaxAmps) {
        dOut = dMaxAmps;
        dRemainder = dDesiredAmps - dMaxAmps;
    } else if (dDesiredAmps < -dMaxAmps) {
        dOut = -dMaxAmps;
        dRemainder = dDesiredAmps + dMaxAmps;
    } else if (std::fabs(dDesiredAmps) >= cdMinAmps) {
        dOut = dDesiredAmps;
    } else {
        // A request of 0.06 A commands nothing and is carried. If the next cycle also asks for
        // 0.06 A, GetCurrent passes in 0.12 A, which is commanded in full and leaves no remainder.
        dRemainder = dDesiredAmps;
    }
    // The clamp matters for requests beyond the maximum: 10.3 A commands 10 A and carries 0.1 A,
    // not 0.3 A, so excess cannot pile up.
    rdRemainderAmps = std::clamp(dRemainder, -cdMinAmps, cdMinAmps);
    return dOut;
}

EFanMode CPIDMode::GetFanMode(EFanMode eCurMode) {
    // The fraction is 0 during a reversal pause, so the fan drops to low then unless the heatsink
    // is above 50 °C.
    return FanModeFor(m_dCurrentFrac, m_pCtrl->GetTempC(ceHeatsinkTemp), eCurMode);
}

EFanMode CPIDMode::FanModeFor(double dCurrentFrac, double dHeatsinkC, EFanMode eCurMode) {
    if (dHeatsinkC > cdHotHeatsinkC)
        return ceFanHigh;
    const double x = std::fabs(dCurrentFrac);
    const EFanMode eWanted = x >= cadFanCurrentFrac[1]   ? ceFanHigh
                             : x >= cadFanCurrentFrac[0] ? ceFanMedium
                                                         : ceFanLow;
    // In medium, 0.52 wants high but stays below 0.55, so medium remains; from low, the same 0.52
    // passes 0.15 and goes straight to high. The first test also keeps the index within the two
    // thresholds, given that low and medium number 0 and 1.
    if (eWanted > eCurMode && x < cadFanCurrentFrac[eCurMode] + cdFanStepUpMargin)
        return eCurMode;
    return eWanted;
}

bool CPIDMode::IsStable() {
    if (!m_pCtrl->IsSmoothWindowFull(ceBlockTemp) || !m_pCtrl->IsSmoothWindowFull(ceInletTemp))
        return false;
    // A reading or slope that is not a number meets no condition: not stable yet.
    const double dErrC = std::fabs(m_pCtrl->GetTempC(ceBlockTemp) - m_dTargetTempC);
    const bool fCondition = dErrC <= cdStableC &&
                            std::fabs(m_pCtrl->GetSlopeCPerMin(ceBlockTemp)) <= cdStableCPerMin &&
                            std::fabs(m_pCtrl->GetSlopeCPerMin(ceInletTemp)) <= cdStableCPerMin;
    bool fByCondition = false;
    if (fCondition)
        fByCondition = HeldFor(m_StableTimer, cStableSec);
    else
        m_StableTimer.Reset();

    bool fByTolerance = false;
    // This timer belongs to the controller, not to the mode. Both holds are updated on every call
    // that gets this far, even when the first already reports stable.
    CTimeTimer &rTolerance = m_pCtrl->m_ToleranceTimer;
    if (dErrC <= cdNearC)
        fByTolerance = HeldFor(rTolerance, CHWTempCtrl::cToleranceSec);
    else
        rTolerance.Reset();

    const bool fStable = fByCondition || fByTolerance;
    if (fStable)
        m_iRecoveriesLeft = 0; // no more reversal pauses once the block has been stable
    return fStable;
}

bool CPIDMode::HasError() {
    const bool fHeating = m_dCurrentFrac > 0;
    if (fHeating != m_fHeating) {
        m_fHeating = fHeating;
        StopAtZero(m_UnrespTimer);
        return false;
    }
    if (std::fabs(m_dCurrentFrac) <= cdHighFrac) {
        m_UnrespTimer.Suspend(); // a later high-current period measures anew
        return false;
    }

    const double dBlockC = m_pCtrl->GetTempC(ceBlockTemp);
    // A suspended timer here marks the start of a high-current period, so the starting temperature
    // is taken together with the restart. The two must stay paired, because the rate below is an
    // average since that moment.
    if (m_UnrespTimer.IsSuspended()) {
        m_UnrespTimer.Reset();
        m_dHighCurrentStartTempC = dBlockC;
    }
    const CTimeInterval t = m_UnrespTimer.Elapsed();
    if (t < cUnrespSec)
        return false;
    // t is at least cUnrespSec here, so the rate never divides by zero.
    const double dRate = (dBlockC - m_dHighCurrentStartTempC) / t.FullPrecMinutes();
    const char *cszText = nullptr;
    double dLimitAmps = 0.0;
    // Heating from 20 °C to 21 °C in 5 minutes is 0.2 °C/min and fails; reaching 23 °C gives 0.6
    // and passes. From 35 °C upwards slow heating is not judged.
    if (fHeating && dBlockC < cdUnrespHeatingBelowC && dRate < cdUnrespHeatingRate) {
        cszText = "Block temperature is unresponsive to heating after applying current above %0.2f A for "
                  "%0.2f s. Starting temp.: %0.3f °C, current temp.: %0.3f °C.";
        dLimitAmps = cdHighFrac * cdAmpsPerFrac;
    } else if (!fHeating && dBlockC > cdUnrespCoolingAboveC && dRate > cdUnrespCoolingRate) {
        cszText = "Block temperature is unresponsive to cooling after applying current below %0.2f A for "
                  "%0.2f s. Starting temp.: %0.3f °C, current temp.: %0.3f °C.";
        dLimitAmps = -cdHighFrac * cdAmpsPerFrac;
    }
    if (!cszText)
        return false;
    m_pCtrl->m_szError = CStr(Fmt(TranslatedText(cszText)) % dLimitAmps % t.FullPrecSeconds() %
                              m_dHighCurrentStartTempC % dBlockC);
    return true;
}
