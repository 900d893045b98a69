#pragma once
// Regions of the gas-plumbing simulation: places that hold gas. Quantities are single-precision
// floats in the simulator's own units, related only through CSimVolumeRegion's constant.

class CSimRegion {
public:
    virtual ~CSimRegion() = default;
    virtual float Pressure() const = 0;
    virtual void AddGas(float flGas) = 0;
};

// A source or sink at a fixed pressure: it neither fills nor empties.
class CSimSourceRegion : public CSimRegion {
public:
    float Pressure() const override { return m_flPressure; }
    void AddGas(float) override {}
    void SetPressure(float flPressure) { m_flPressure = flPressure; }

private:
    float m_flPressure = 760.0f;
};

// A closed volume of gas at an absolute temperature.
class CSimVolumeRegion : public CSimRegion {
public:
    // Relates amount of gas, temperature, volume and pressure; the float with bits 0x40321217.
    static constexpr float cflGasConstant = 2.782354f;

    float Pressure() const override;
    void AddGas(float flGas) override { m_flGas += flGas; }
    // Temperature and volume keep the amount of gas, so the pressure changes with them.
    void SetTemp(float flTemp) { m_flTemp = flTemp; }
    void SetVolume(float flVolume) { m_flVolume = flVolume; }
    // Sets the amount of gas that gives this pressure now.
    void SetPressure(float flPressure);

private:
    float m_flVolume = 1.0f;
    float m_flTemp = 300.0f;
    float m_flGas = 0.0f;
};
