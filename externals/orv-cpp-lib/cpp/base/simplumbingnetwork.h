#pragma once
// CSimPlumbingNetwork: regions joined by connections, advanced in time. The network refers to
// its regions and connections and owns none of them: they must outlive it.

#include "base/simconnection.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

class CSimPlumbingNetwork {
public:
    struct SConnection {
        CSimConnection &rConn;
        CSimRegion &rR1;
        CSimRegion &rR2;
    };

    virtual ~CSimPlumbingNetwork() = default;

    // Appends the connections in order; those registered earlier stay (twice is twice the flow).
    void SetPlumbing(std::initializer_list<SConnection> ilConnections);
    // Advances by flTime in iSteps equal sub-steps. Every flow of a sub-step is computed from the
    // pressures at its start, then all are applied.
    void FlowGas(float flTime, size_t iSteps);

private:
    struct SConnData {
        CSimConnection &rConn;
        CSimRegion &rR1;
        CSimRegion &rR2;
        float flGas; // moved in the current sub-step
    };

    std::vector<SConnData> m_vConnections;
};
