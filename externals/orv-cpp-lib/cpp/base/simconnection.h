#pragma once
// Connections of the gas-plumbing simulation: gas flows through them in proportion to the
// pressure difference of the two regions they join.

#include "base/simregion.h"

class CSimConnection {
public:
    virtual ~CSimConnection() = default;
    // The gas that moves from rR1 to rR2 during dt (negative when it moves the other way).
    virtual float GasFlow(float dt, const CSimRegion &rR1, const CSimRegion &rR2) const = 0;
};

class CSimValve : public CSimConnection {
public:
    float GasFlow(float dt, const CSimRegion &rR1, const CSimRegion &rR2) const override;
    void SetFlowConstant(float flFlowConst) { m_flFlowConst = flFlowConst; }
    void SetValve(bool fIsOpen) { m_fIsOpen = fIsOpen; }

private:
    float m_flFlowConst = 0.10526316f;
    bool m_fIsOpen = false;
};
