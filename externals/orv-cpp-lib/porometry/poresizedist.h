#pragma once
// The pore size distribution of a sample from its prepared wet and dry curves: the bubble point
// (largest pore), the mean flow pore (50 % filter flow), the smallest reported pore (98 %), and a
// table on an evenly spaced pressure grid of flows, pore diameters, cumulative and incremental
// filter flow and the distributions per pressure and per pore diameter.

#include "porometry/calculateddrycurve.h"
#include "porometry/preparedwetdrydata.h"

#include <utility>
#include <vector>

namespace NCfp {

struct SPSDParams {
    bool fIsRamp = false; // for the host; the calculation does not read it
    TPure dShapeFactor;
    TSurfaceTension dSurfTension;
    TPressure dInitialPressure;
};

// One characteristic pore; absent when its diameter (for the mean flow pore, its pressure) is 0.
struct SPoreData {
    TDiameter dPoreDiameter;
    TPercent dFilterFlowPercent;
    TPressure dPorePressure;
    TFlow dWetFlow;
};

struct SPoreSizeDist {
    // The prepared curves.
    std::vector<TPressure> vdWetPressureIn;
    std::vector<TPressure> vdDryPressureIn;
    std::vector<TFlow> vdWetFlowIn;
    std::vector<TFlow> vdDryFlowIn;
    // The table, one entry a point.
    std::vector<TPressure> vdPressure;
    std::vector<TFlow> vdWetFlow;
    std::vector<TFlow> vdDryFlow;
    std::vector<TPercent> vdFilterFlowPercent;
    std::vector<TDiameter> vdPoreDiameter;
    std::vector<TPercent> vdIncrementalFilterFlow;
    std::vector<double> vdPoreDistribution;     // percent per µm
    std::vector<double> vdPressureDistribution; // percent per psi
    std::vector<TDiameter> vdAverageDiameter;
    CCalculatedDryCurve calculatedDryCurve;
    EBubblePointStatus eBPStatus = ceBPUninitialized;
    SPoreData sBubblePoint;
    SPoreData sSmallestReportedPore;
    SPoreData sMeanFlowPoint;

    bool HasBubblePoint() const;
    bool HasMeanFlow() const;
    bool HasSmallestReportedPore() const;
    bool BubblePointIsAtLowerPressure() const;
    bool BubblePointIsAtHigherPressure() const;
    // The dry-curve model at 200 pressures from 0 to the last prepared wet pressure; two empty
    // vectors without a prepared wet curve.
    std::pair<std::vector<TPressure>, std::vector<TFlow>> GetCalculatedDryCurve() const;
};

// The capillary equation: the diameter of the largest pore a pressure empties, 0 at 0 psig or
// below, and its inverse, 0 for a diameter of 0 or below.
TDiameter CalcPoreDiameter(TPressure dDifferentialPressure, TPure dShapeFactor, TSurfaceTension dSurfTension);
TPressure CalcDifferentialPressure(TDiameter dPoreDiameter, TPure dShapeFactor, TSurfaceTension dSurfTension);

// A shape factor or surface tension that is not a positive number gives a result that holds only
// the bubble-point status.
SPoreSizeDist CalcPSDData(const CPreparedWetDryData &cData, const SPSDParams &sParams);

} // namespace NCfp
