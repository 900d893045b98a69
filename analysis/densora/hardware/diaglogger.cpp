/*
 * Ties registration with the controller to the object's lifetime; a null pointer skips either
 * step.
 */
#include "hardware/diaglogger.h"

#include "hardware/diaglogcontroller.h"

CDiagLogger::CDiagLogger(CDiagLogController *pLogCtrl) : m_pLogCtrl(pLogCtrl) {
    if (m_pLogCtrl)
        m_pLogCtrl->Register(this);
}

CDiagLogger::~CDiagLogger() {
    if (m_pLogCtrl)
        m_pLogCtrl->Unregister(this);
}
