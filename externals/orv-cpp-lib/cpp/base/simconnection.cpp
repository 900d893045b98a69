/*
 * Computes the gas a valve passes in one time step; closed, none.
 */
#include "base/simconnection.h"

float CSimValve::GasFlow(float dt, const CSimRegion &rR1, const CSimRegion &rR2) const {
    if (!m_fIsOpen)
        return 0.0f;
    return ((rR1.Pressure() - rR2.Pressure()) * m_flFlowConst) * dt;
}
