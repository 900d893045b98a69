#pragma once
// CSimPlant: the gas plumbing of a 10 cm3 instrument as a model: the gas supply, the vacuum line
// and the vent as sources of fixed pressure; the small volume at the pressure transducer, the
// sample chamber and the reference chamber as closed volumes; the six valves between them.
// Pressures in mmHg (760 is one atmosphere), volumes in cm3, temperatures in kelvin.
//
// The figures in NSimPlant are the plant's only copy: the hardware simulator runs on a CSimPlant,
// and whatever else stands in for the instrument's gas builds the same plant from here.

#include "base/simconnection.h"
#include "base/simplumbingnetwork.h"
#include "base/simregion.h"
#include "hardware/valve.h"

#include <array>

enum ESimSourceRegion { ceSourceGasInlet = 0, ceSourceVacuumInlet = 1, ceSourceVent = 2, ceSourceNum = 3 };
enum ESimVolume { ceVolumePressureXDucer = 0, ceVolumeSample = 1, ceVolumeReference = 2, ceVolumeNum = 3 };

namespace NSimPlant {

// Fixed pressures of the sources, mmHg, by ESimSourceRegion.
constexpr std::array<float, ceSourceNum> cflSourcePressure = {1900.0f, 0.0f, 760.0f};
// Sizes of the closed volumes, cm3, by ESimVolume, while no sample is in the sample chamber.
constexpr std::array<float, ceVolumeNum> cflVolumeSize = {1.0f, 10.0f, 10.0f};
// Every closed volume starts with the gas of this pressure at this temperature.
constexpr float cflInitialPressure = 760.0f;
constexpr float cflInitialTemp = 300.0f;

// One end of a connection: a source or a closed volume.
struct SRegionID {
    bool fIsSource;
    int iIndex;
};
constexpr SRegionID Source(ESimSourceRegion e) { return {true, e}; }
constexpr SRegionID Volume(ESimVolume e) { return {false, e}; }

// A valve joining two regions; gas moves from sR1 to sR2 at (p1 - p2) * flFlowConst per second.
struct SConnection {
    EValve eValve;
    SRegionID sR1;
    SRegionID sR2;
    float flFlowConst;
};

// In the order the network computes them. The constants are near 1/475, 1/47.5, 3/475 (one unit
// in the last place below the float nearest to it) and 1/4.75.
constexpr std::array<SConnection, ceValveNum> cacConnections = {{
    {ceInletValve, Source(ceSourceGasInlet), Volume(ceVolumePressureXDucer), 0.0021052631f},
    {ceVacuumValve, Source(ceSourceVacuumInlet), Volume(ceVolumeReference), 0.0021052631f},
    {ceSampleValve, Volume(ceVolumePressureXDucer), Volume(ceVolumeSample), 0.021052632f},
    {ceReferenceValve, Volume(ceVolumePressureXDucer), Volume(ceVolumeReference), 0.021052632f},
    {ceExpansionValve, Volume(ceVolumeSample), Volume(ceVolumeReference), 0.0063157892f},
    {ceVentValve, Volume(ceVolumeReference), Source(ceSourceVent), 0.21052632f},
}};

// The longest time one explicit step of the model may cover, s. A longer step moves more gas
// than the pressure difference justifies (the vent, sample and reference connections overshoot
// from about 57 ms and diverge from about 115 ms), so longer times are cut into sub-steps.
constexpr float cflMaxSubStep = 0.01f;
// The largest sample, cm3: the sample chamber keeps at least 0.5 cm3 of gas, which keeps the
// model stable at its longest sub-step.
constexpr float cflMaxSampleVolume = 9.5f;
// The temperatures the gas may take, K: far beyond the block's 4 to 60 C, and near enough that
// every pressure stays a finite number.
constexpr float cflMinTemp = 200.0f;
constexpr float cflMaxTemp = 400.0f;

inline float MmHgToPsia(float flMmHg) { return flMmHg * 14.7f / 760.0f; }
inline float PsiaToMmHg(float flPsia) { return flPsia * 760.0f / 14.7f; }

} // namespace NSimPlant

class CSimPlant {
public:
    // All valves closed, every figure as in NSimPlant.
    CSimPlant();
    // The network refers to the regions and valves of this object.
    CSimPlant(const CSimPlant &) = delete;
    CSimPlant &operator=(const CSimPlant &) = delete;

    void SetValves(const TValveStates &cafOpen);
    // Moves the gas of flSeconds, in equal sub-steps of at most cflMaxSubStep; nothing for a time
    // that is not a finite number of seconds from 0. Returns the largest change of a closed
    // volume's pressure, mmHg.
    float Advance(float flSeconds);
    // The temperature of every closed volume, K: their pressures follow, their gas stays. False
    // (and no change) outside cflMinTemp..cflMaxTemp, a value that is not a number included.
    bool SetTemperature(float flKelvin);
    float Pressure(ESimVolume eVolume) const { return m_aVolume[eVolume].Pressure(); }
    // A sample of flCm3 in the sample chamber, whose pressure stays as it is. Limited to
    // 0..cflMaxSampleVolume; false (and no change) for a value that is not a number.
    bool SetSampleVolume(float flCm3);
    // The gas supply's pressure, mmHg; false (and no change) unless finite and not negative.
    bool SetInletPressure(float flMmHg);

private:
    CSimRegion &Region(NSimPlant::SRegionID sID);

    std::array<CSimValve, ceValveNum> m_aValve;
    std::array<CSimSourceRegion, ceSourceNum> m_aSource;
    std::array<CSimVolumeRegion, ceVolumeNum> m_aVolume;
    CSimPlumbingNetwork m_aPlumbing;
};
