/*
 * Builds the gas model from the NSimPlant figures and moves gas through it. The constructor wires
 * valves and regions into the network, SetValves chooses which connections are open, and Advance
 * lets the gas flow. The remaining setters change conditions between advances and test their
 * argument before altering anything.
 */
#include "hardware/simplant.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

using namespace NSimPlant;

CSimPlant::CSimPlant() {
    for (int e = 0; e < ceSourceNum; ++e)
        m_aSource[e].SetPressure(cflSourcePressure[e]);
    for (int e = 0; e < ceVolumeNum; ++e) {
        m_aVolume[e].SetVolume(cflVolumeSize[e]);
        m_aVolume[e].SetTemp(cflInitialTemp);
        // Pressure is set last because a change of temperature moves the pressure of the gas
        // already there.
        m_aVolume[e].SetPressure(cflInitialPressure);
    }
    for (const SConnection &c : cacConnections) {
        m_aValve[c.eValve].SetFlowConstant(c.flFlowConst);
        m_aPlumbing.SetPlumbing({{m_aValve[c.eValve], Region(c.sR1), Region(c.sR2)}});
    }
}

CSimRegion &CSimPlant::Region(SRegionID sID) {
    if (sID.fIsSource)
        return m_aSource[sID.iIndex];
    return m_aVolume[sID.iIndex];
}

void CSimPlant::SetValves(const TValveStates &cafOpen) {
    for (int e = 0; e < ceValveNum; ++e)
        m_aValve[e].SetValve(cafOpen[e]);
}

float CSimPlant::Advance(float flSeconds) {
    if (!(std::isfinite(flSeconds) && flSeconds > 0.0f))
        return 0.0f;
    std::array<float, ceVolumeNum> aflBefore;
    for (int e = 0; e < ceVolumeNum; ++e)
        aflBefore[e] = m_aVolume[e].Pressure();
    // For 0.025 s the quotient is about 2.5, rounded up to 3 sub-steps of some 8.3 ms each.
    const float flSteps = std::ceil(flSeconds / cflMaxSubStep);
    m_aPlumbing.FlowGas(flSeconds, flSteps > 1.0f ? static_cast<size_t>(flSteps) : 1u);
    float flMoved = 0.0f;
    for (int e = 0; e < ceVolumeNum; ++e)
        flMoved = std::max(flMoved, std::fabs(m_aVolume[e].Pressure() - aflBefore[e]));
    return flMoved;
}

bool CSimPlant::SetTemperature(float flKelvin) {
    if (!(flKelvin >= cflMinTemp && flKelvin <= cflMaxTemp))
        return false;
    for (CSimVolumeRegion &r : m_aVolume)
        r.SetTemp(flKelvin);
    return true;
}

bool CSimPlant::SetSampleVolume(float flCm3) {
    if (std::isnan(flCm3))
        return false;
    CSimVolumeRegion &rSample = m_aVolume[ceVolumeSample];
    // Resizing the chamber would change its pressure, so the old value is saved and put back,
    // which alters the amount of gas instead. A 4 cm3 sample leaves 6 cm3 at the same pressure.
    const float flPressure = rSample.Pressure();
    rSample.SetVolume(cflVolumeSize[ceVolumeSample] - std::clamp(flCm3, 0.0f, cflMaxSampleVolume));
    rSample.SetPressure(flPressure);
    return true;
}

bool CSimPlant::SetInletPressure(float flMmHg) {
    if (!std::isfinite(flMmHg) || flMmHg < 0.0f)
        return false;
    m_aSource[ceSourceGasInlet].SetPressure(flMmHg);
    return true;
}
