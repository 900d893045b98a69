#pragma once
// COperProcessInReach: the handlers and members of an operation process object, callable from a
// test in its own process, one at a time, as the children would call them.

#include "operations/operprocess.h"

namespace NOperation {

class COperProcessInReach {
public:
    explicit COperProcessInReach(COperProcess &r) : m_r(r) {}

    void DoCancel(bool fUser, const CStr &cszCause = CStr()) { m_r.DoCancel(fUser, cszCause); }
    void DoStartAnalysis(const SAnalysisParameters &c) { m_r.DoStartAnalysis(c); }
    void DoHWPressCalibration(uint32_t uiOperID) { m_r.DoHWPressCalibration(uiOperID); }
    void DoOtherOperation(uint32_t uiOperID, EOtherOperation e) { m_r.DoOtherOperation(uiOperID, e); }
    void DoResume() { m_r.DoResume(); }
    void ResetValves() { m_r.ResetValves(); }
    void RunIdlePurge() { m_r.RunIdlePurge(); }
    void DoSetIdlePurge(const SIdlePurgeParameters &c) { m_r.DoSetIdlePurge(c); }
    void DoCancelIdlePurges() { m_r.DoCancelIdlePurges(); }
    void DoEnableIdleOps(bool f) { m_r.DoEnableIdleOps(f); }
    EOperation &LastOperation() { return m_r.m_eLastOperation; }
    SIdlePurgeParameters &IdlePurge() { return m_r.m_sIdlePurge; }
    bool IdleOpsEnabled() const { return m_r.m_fIdleOpsEnabled; }

private:
    COperProcess &m_r;
};

} // namespace NOperation
