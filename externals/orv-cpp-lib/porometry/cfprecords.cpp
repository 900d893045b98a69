/*
 * Saves and loads the porometry records, each preceded by its own version byte. One field list per
 * record serves both directions, so the order of its lines is the stored format, and moving a line
 * would misread existing data. Records nest: the wet/dry record calls the functions for its curves
 * and its trace, and all of them share the archive's error state.
 */
#include "porometry/cfprecords.h"

#include <utility>

namespace NCfp {

namespace {

// A new field needs a higher number here and a version test around its line, as in
// SBubblePointData, so that older data still loads.
constexpr uint8_t cubFluidVersion = 1;
constexpr uint8_t cubSampleShapeVersion = 1;
constexpr uint8_t cubPoreShapeVersion = 1;
constexpr uint8_t cubRawCurveVersion = 1;
constexpr uint8_t cubBubblePointVersion = 2;
constexpr uint8_t cubWetDryVersion = 3;

// Writes the current version and the fields. Reads the version, then the fields it names into a
// fresh record, which replaces rData only once all of it was read: a later version's fields are
// unknown, so reading on would misread everything after them.
template <typename T, typename FnFields>
void SerializeRecord(CDataArchive &rAr, T &rData, uint8_t ubCurrent, FnFields fnFields) {
    if (!rAr.IsLoading()) {
        uint8_t ubVersion = ubCurrent;
        Serialize(rAr, ubVersion);
        fnFields(rData, ubVersion);
        return;
    }
    if (!rAr.IsValid())
        return;
    uint8_t ubVersion = 0;
    Serialize(rAr, ubVersion);
    // Checked again because a failed read could leave version 0, which would pass the test below
    // as an old record.
    if (!rAr.IsValid())
        return;
    if (ubVersion > ubCurrent) {
        // The bad state also reaches an enclosing record, whose own final check then fails, so its
        // target stays unchanged as well.
        rAr.SetBad();
        return;
    }
    // Value-initialized, so fields that an older version lacks keep their initial values instead
    // of leftovers from rData.
    T tRead{};
    fnFields(tRead, ubVersion);
    if (rAr.IsValid())
        rData = std::move(tRead);
}

} // namespace

void Serialize(CDataArchive &rAr, SFluid &rData) {
    SerializeRecord(rAr, rData, cubFluidVersion, [&rAr](SFluid &r, uint8_t) {
        Serialize(rAr, r.szName);
        // All four tensions are stored whichever fluid is selected.
        Serialize(rAr, r.eFluid);
        Serialize(rAr, r.dCorvelSurfaceTension);
        Serialize(rAr, r.dVestraSurfaceTension);
        Serialize(rAr, r.dLumoraSurfaceTension);
        Serialize(rAr, r.dOtherSurfaceTension);
    });
}

void Serialize(CDataArchive &rAr, SSampleShape &rData) {
    SerializeRecord(rAr, rData, cubSampleShapeVersion, [&rAr](SSampleShape &r, uint8_t) {
        Serialize(rAr, r.szName);
        Serialize(rAr, r.eShape);
        Serialize(rAr, r.dCircleDiameter);
        Serialize(rAr, r.dSquareSide);
        Serialize(rAr, r.dOtherArea);
    });
}

void Serialize(CDataArchive &rAr, SPoreShape &rData) {
    SerializeRecord(rAr, rData, cubPoreShapeVersion, [&rAr](SPoreShape &r, uint8_t) {
        Serialize(rAr, r.szName);
        Serialize(rAr, r.dShapeFactor);
    });
}

void Serialize(CDataArchive &rAr, SRawCurve &rData) {
    SerializeRecord(rAr, rData, cubRawCurveVersion, [&rAr](SRawCurve &r, uint8_t) {
        Serialize(rAr, r.vdTime);
        Serialize(rAr, r.vePressureGauge);
        Serialize(rAr, r.veFlowMeter);
        Serialize(rAr, r.vdPressure);
        Serialize(rAr, r.vdFlow);
        Serialize(rAr, r.vdTemperature);
    });
}

void Serialize(CDataArchive &rAr, SBubblePointData &rData) {
    SerializeRecord(rAr, rData, cubBubblePointVersion, [&rAr](SBubblePointData &r, uint8_t ubVersion) {
        // Times came with version 2 but stand first. A version 1 trace loads without them, and
        // HighPressureMethod then fits against the point index.
        if (ubVersion > 1)
            Serialize(rAr, r.vdTime);
        Serialize(rAr, r.vdPressure);
        Serialize(rAr, r.vdFlow);
    });
}

void Serialize(CDataArchive &rAr, SWetDryData &rData) {
    SerializeRecord(rAr, rData, cubWetDryVersion, [&rAr](SWetDryData &r, uint8_t ubVersion) {
        Serialize(rAr, r.sWetCurve);
        Serialize(rAr, r.sDryCurve);
        // Version 1 holds the two curves, version 2 adds the trace and version 3 the flag. The
        // trace carries its own version, independent of this one.
        if (ubVersion > 1)
            Serialize(rAr, r.sBPData);
        if (ubVersion > 2)
            Serialize(rAr, r.fUseCalcDry);
    });
}

} // namespace NCfp
