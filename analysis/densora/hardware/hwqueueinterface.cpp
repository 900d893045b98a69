/*
 * Turns callers' hardware settings into requests, and stores what those requests ask for in the
 * shared record. A setter packs its arguments and sends them through the queue; in the interface
 * process the request map leads to the matching Do handler, which updates the record under the
 * lock. Relative valve requests are first merged into a full set of states, so they end in the
 * same handler as absolute ones. The temperature-control permission and status skip the queue and
 * go straight into the record. EndStopped is the last step of the process and does not return.
 */
#include "hardware/hwqueueinterface.h"

#include "base/orvsyslog.h"
#include "hardware/hwrequests.h"
#include "linux/loguipython.h"

#include <string>
#include <unistd.h>

namespace {

// Sets the flag of each listed valve at 2v + iOffset; a value that names no valve is left out.
void MarkValves(TOpenCloseFlags &raf, const TValveVector &cv, int iOffset) {
    // Valve 3, for example, has its open flag at index 6 (offset 0) and its close flag at 7
    // (offset 1).
    for (EValve e : cv)
        if (IsValveOrTell(e, "SetValves"))
            raf[2 * e + iOffset] = true;
}

} // namespace

// The process function stays null here; the implementation must set it before it runs the process.
CHWQueueInterface::CHWQueueInterface() : m_process(nullptr) { m_process.SetStopGrace(cuiStopGraceSec); }

SHWState CHWQueueInterface::GetState() const {
    // Held until the returned copy is made, so that all fields of the copy belong to one moment.
    const CProcessLock lock = m_process.Lock();
    return m_process.GetData();
}

void CHWQueueInterface::SetConfig(bool fIs100cm3, float flDefaultTemp) {
    m_process.Send<NHWRequest::TSetConfig>(fIs100cm3, flDefaultTemp);
}

void CHWQueueInterface::SetLastP0(float flLastP0) { m_process.Send<NHWRequest::TSetLastP0>(flLastP0); }

void CHWQueueInterface::SetValves(const TValveVector &cvOpen, const TValveVector &cvClose) {
    // A valve in neither list keeps both flags clear and so keeps its state.
    TOpenCloseFlags af = {};
    MarkValves(af, cvOpen, 0);
    MarkValves(af, cvClose, 1);
    m_process.Send<NHWRequest::TOpenCloseValves>(af);
}

void CHWQueueInterface::SetValves(const TValveStates &cafStates) {
    m_process.Send<NHWRequest::TSetAllValves>(cafStates);
}

bool CHWQueueInterface::SetValvesIf(const TValveStates &cafStates,
                                    const std::function<bool()> &fcnStillWanted) {
    return m_process.SendIf<NHWRequest::TSetAllValves>(fcnStillWanted, cafStates);
}

void CHWQueueInterface::SetLEDColor(uint8_t ubRed, uint8_t ubGreen, uint8_t ubBlue) {
    m_process.Send<NHWRequest::TSetLED>(ubRed, ubGreen, ubBlue);
}

void CHWQueueInterface::SetTempControl(float flCurrent, uint16_t uiFanSpeed) {
    m_process.Send<NHWRequest::TSetTempControl>(flCurrent, uiFanSpeed);
}

void CHWQueueInterface::AllowTempControl(bool fAllow) { m_process.GetData().fAllowTempCtrl = fAllow; }

void CHWQueueInterface::SetTempControlStatus(bool fIsActive, float flTarget) {
    UpdateState([&](SHWState &r) {
        r.fIsTempControlActive = fIsActive;
        // When control ends, the last target stays in the record.
        if (fIsActive)
            r.flTempControlTarget = flTarget;
    });
}

CQueueProcess::CIDCallBackMap CHWQueueInterface::CommonRequestMap() {
    // DoOpenCloseValves is not virtual: an implementation changes its effect through
    // ValvesToChange and DoSetAllValves.
    return {CQueueProcess::Handle<NHWRequest::TSetConfig>(this, &CHWQueueInterface::DoSetConfig),
            CQueueProcess::Handle<NHWRequest::TSetLastP0>(this, &CHWQueueInterface::DoSetLastP0),
            CQueueProcess::Handle<NHWRequest::TSetAllValves>(this, &CHWQueueInterface::DoSetAllValves),
            CQueueProcess::Handle<NHWRequest::TOpenCloseValves>(this, &CHWQueueInterface::DoOpenCloseValves),
            CQueueProcess::Handle<NHWRequest::TSetLED>(this, &CHWQueueInterface::DoSetLED),
            CQueueProcess::Handle<NHWRequest::TSetTempControl>(this, &CHWQueueInterface::DoSetTempControl)};
}

void CHWQueueInterface::DoSetConfig(bool fIs100cm3, float flDefaultTemp) {
    UpdateState([&](SHWState &r) {
        r.fIs100cm3 = fIs100cm3;
        r.fIsInit = true;
        // Counts repeats too, so a configuration with unchanged values still shows as a new one.
        ++r.ubConfigCount;
        r.flDefaultTemp = flDefaultTemp;
    });
}

void CHWQueueInterface::DoSetLastP0(float flLastP0) {
    UpdateState([&](SHWState &r) {
        r.flLastP0 = flLastP0;
        // Derived again under the same lock, so that no reader finds the new P0 beside the old
        // gauge pressure: 101.5 with a P0 of 100.0 gives 1.5.
        r.flGaugePressure = r.flPressure - flLastP0;
    });
}

void CHWQueueInterface::DoSetAllValves(const TValveStates &cafStates) {
    // The hardware has the states from now on, taken at once: when they differ from those it had,
    // the reading that stands was made before. States that it had already change nothing of the gas.
    UpdateState([&](SHWState &r) { TakeValves(r, cafStates, 1); });
}

void CHWQueueInterface::DoOpenCloseValves(const TOpenCloseFlags &cafFlags) {
    TValveStates af = ValvesToChange();
    for (int e = 0; e < ceValveNum; ++e) {
        if (cafFlags[2 * e])
            af[e] = true;
        // Tested after the open flag, so valve 2 with flags 4 and 5 both set ends closed.
        if (cafFlags[2 * e + 1])
            af[e] = false;
    }
    // Called even when no flag is set: the states then go out unchanged, as after
    // CHWReal::SetConfig.
    DoSetAllValves(af);
}

TValveStates CHWQueueInterface::ValvesToChange() {
    TValveStates af;
    // Copied out so that the lock is free again when DoSetAllValves takes it.
    UpdateState([&](SHWState &r) { af = r.afValveOpen; });
    return af;
}

void CHWQueueInterface::DoSetLED(uint8_t ubRed, uint8_t ubGreen, uint8_t ubBlue) {
    UpdateState([&](SHWState &r) {
        r.ubLEDRed = ubRed;
        r.ubLEDGreen = ubGreen;
        r.ubLEDBlue = ubBlue;
    });
}

void CHWQueueInterface::DoSetTempControl(float flCurrent, uint16_t uiFanSpeed) {
    UpdateState([&](SHWState &r) {
        r.flHeaterCurrent = flCurrent;
        r.uiFanSpeedSet = uiFanSpeed;
    });
}

void CHWQueueInterface::EndStopped(bool fValvesClosed, bool fTECOff) {
    SHWState &r = m_process.GetData();
    // What the hardware did not take keeps its last recorded value.
    if (fValvesClosed)
        r.afValveOpen = TValveStates{};
    if (fTECOff) {
        r.flHeaterCurrent = 0.0f;
        r.uiFanSpeedSet = 0;
    }
    // Its messages still on their way are not waited for: their texts go to syslog.
    CLogUIPython::EndPosts();
    if (fValvesClosed && fTECOff)
        WriteSyslogNotice("Stopped: every valve closed, no TEC current");
    else
        WriteSyslogErr((std::string("Stopped, the board not left safe: valves ") +
                        (fValvesClosed ? "closed" : "not closed") + ", TEC current " +
                        (fTECOff ? "off" : "not off"))
                           .c_str());
    // Skips destructors, exit handlers and the flush of stdio buffers. The status is 0 in either
    // case; only syslog tells them apart.
    _exit(0);
}
