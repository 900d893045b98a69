#pragma once
// CTempCtrlLogger: the block temperature controller's 25 columns of the diagnostic log. The
// controller is made in the hardware process after the other column sources, so its columns come
// last.

#include "hardware/diaglogger.h"

class CHWTempCtrl;

class CTempCtrlLogger : public CDiagLogger {
public:
    CTempCtrlLogger(CDiagLogController *pLogCtrl, CHWTempCtrl *pTempCtrl)
        : CDiagLogger(pLogCtrl), m_pTempCtrl(pTempCtrl) {}

    void LogHeader(std::ostream &rOs) override;
    // Fixed-point with 4 decimals, flags as words; the stream's settings are restored.
    void LogLine(std::ostream &rOs) override;

private:
    CHWTempCtrl *m_pTempCtrl;
};
