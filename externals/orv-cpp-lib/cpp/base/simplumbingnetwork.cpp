/*
 * Moves gas between connected regions in equal time steps, taking from one region exactly what the
 * other receives.
 */
#include "base/simplumbingnetwork.h"

void CSimPlumbingNetwork::SetPlumbing(std::initializer_list<SConnection> ilConnections) {
    for (const SConnection &c : ilConnections)
        m_vConnections.push_back({c.rConn, c.rR1, c.rR2, 0.0f});
}

void CSimPlumbingNetwork::FlowGas(float flTime, size_t iSteps) {
    // Zero steps would divide by zero below.
    if (iSteps == 0 || m_vConnections.empty())
        return;
    const float dt = flTime / static_cast<float>(iSteps);
    for (size_t iT = 0; iT < iSteps; ++iT) {
        // Separate loops keep the result independent of connection order.
        for (SConnData &r : m_vConnections)
            r.flGas = r.rConn.GasFlow(dt, r.rR1, r.rR2);
        for (SConnData &r : m_vConnections) {
            r.rR1.AddGas(-r.flGas);
            r.rR2.AddGas(r.flGas);
        }
    }
}
