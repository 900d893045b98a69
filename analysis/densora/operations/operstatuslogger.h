#pragma once
// COperStatusLogger: the operation block's 12 columns of the diagnostic log, from a copy of the
// block taken under its lock. Made after the hardware process object, so its columns come after
// the hardware's.

#include "hardware/diaglogger.h"
#include "records/operenums.h"

namespace NOperation {
class COperProcess;
}

class COperStatusLogger : public CDiagLogger {
public:
    COperStatusLogger(CDiagLogController *pLogCtrl, NOperation::COperProcess *pOperProcess)
        : CDiagLogger(pLogCtrl), m_pOperProcess(pOperProcess) {}
    void LogHeader(std::ostream &rOs) override;
    // Fixed-point with 4 decimals and flags as words; the precision is restored, the rest stays.
    void LogLine(std::ostream &rOs) override;

    // The columns' texts of the three enumerations; "Unknown" for a value that names none.
    static const char *OperationText(NOperation::EOperation e);
    static const char *IdleOperationText(NOperation::EIdleOperation e);
    static const char *ErrorText(NOperation::EError e);

private:
    NOperation::COperProcess *m_pOperProcess;
};
