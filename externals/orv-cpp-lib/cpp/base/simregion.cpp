#include "base/simregion.h"

// Single precision in this order, so that every target gives the same pressures.
float CSimVolumeRegion::Pressure() const { return m_flGas * cflGasConstant * m_flTemp / m_flVolume; }

void CSimVolumeRegion::SetPressure(float flPressure) {
    m_flGas = (flPressure * m_flVolume) / (m_flTemp * cflGasConstant);
}
