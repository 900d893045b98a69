#pragma once
// The porometry records a host hands to the calculations (measured wet and dry curves, the
// bubble-point trace) and those it keeps for its own use (wetting fluid, sample and pore shape),
// with their versioned archive forms.

#include "base/cstr.h"
#include "base/dataarchive.h"
#include "base/quantity.h"

#include <cstdint>
#include <vector>

namespace NCfp {

using TPressure = NUnits::TQuantity<double, NUnits::psig>;
using TFlow = NUnits::TQuantity<double, NUnits::cm3_per_min>;
using TTime = NUnits::TQuantity<double, NUnits::s>;
using TTemperature = NUnits::TQuantity<double, NUnits::C>;
using TVolume = NUnits::TQuantity<double, NUnits::cm3>;
using TPercent = NUnits::TQuantity<double, NUnits::pct>;
using TDiameter = NUnits::TQuantity<double, NUnits::um>;
using TSurfaceTension = NUnits::TQuantity<double, NUnits::dynes_per_cm3>;
using TPure = NUnits::TQuantity<double, NUnits::pure>;

enum EFluid : uint16_t { ceFluidLumora = 0, ceFluidVestra = 1, ceFluidCorvel = 2, ceFluidOther = 3 };

enum EShape : uint16_t { ceShapeCircle = 0, ceShapeSquare = 1, ceShapeOther = 2 };

// One measured run, six parallel vectors with one entry a point. The archive keeps them as they
// are, also when their lengths differ.
struct SRawCurve {
    enum EWhichPressure : uint16_t { ceLowPressure = 0, ceHighPressure = 1 };
    enum EWhichFlow : uint16_t { ceLowFlow = 0, ceMediumFlow = 1, ceHighFlow = 2 };

    std::vector<TTime> vdTime;
    std::vector<EWhichPressure> vePressureGauge;
    std::vector<EWhichFlow> veFlowMeter;
    std::vector<TPressure> vdPressure;
    std::vector<TFlow> vdFlow;
    std::vector<TTemperature> vdTemperature;
};

// The separate bubble-point measurement.
struct SBubblePointData {
    std::vector<TTime> vdTime;
    std::vector<TPressure> vdPressure;
    std::vector<TFlow> vdFlow;
};

struct SWetDryData {
    SRawCurve sWetCurve;
    SRawCurve sDryCurve;
    SBubblePointData sBPData;
    bool fUseCalcDry = false; // use the modelled dry curve in place of the measured one
};

// Surface tensions in dynes/cm.
struct SFluid {
    CStr szName;
    EFluid eFluid = ceFluidLumora;
    double dCorvelSurfaceTension = 0;
    double dVestraSurfaceTension = 0;
    double dLumoraSurfaceTension = 0;
    double dOtherSurfaceTension = 0;
};

struct SSampleShape {
    CStr szName;
    EShape eShape = ceShapeCircle;
    double dCircleDiameter = 0;
    double dSquareSide = 0;
    double dOtherArea = 0;
};

struct SPoreShape {
    CStr szName;
    double dShapeFactor = 0;
};

// Each record starts with a version byte. Reading accepts the current version and older ones; a
// later version, or a record cut short, marks the archive bad and leaves the record unchanged.
// (In this namespace, so that the archive's vector form finds them.)
void Serialize(CDataArchive &rAr, SFluid &rData);
void Serialize(CDataArchive &rAr, SSampleShape &rData);
void Serialize(CDataArchive &rAr, SPoreShape &rData);
void Serialize(CDataArchive &rAr, SRawCurve &rData);
void Serialize(CDataArchive &rAr, SBubblePointData &rData);
void Serialize(CDataArchive &rAr, SWetDryData &rData);

} // namespace NCfp
