#pragma once
// CHWStateLogger: the hardware state's 31 columns of the diagnostic log. The hardware process
// object makes it before any other column source, so its columns come first.

#include "hardware/diaglogger.h"

class CHWProcess;

class CHWStateLogger : public CDiagLogger {
public:
    CHWStateLogger(CDiagLogController *pLogCtrl, CHWProcess *pHWProcess)
        : CDiagLogger(pLogCtrl), m_pHWProcess(pHWProcess) {}

    void LogHeader(std::ostream &rOs) override;
    // A fresh copy of the state: fixed-point with 4 decimals, valves as "O" (open) or "X", flags as
    // words. The stream's precision is restored; fixed-point and flags as words stay set.
    void LogLine(std::ostream &rOs) override;

private:
    CHWProcess *m_pHWProcess;
};
