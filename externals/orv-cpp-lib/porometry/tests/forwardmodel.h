#pragma once
// A sample whose answers are known by construction. Pores of given diameters carry given shares of
// the dry flow; a pore of diameter D opens at P = shape · 0.580152973106341 · γ / D, and the wet
// flow is the dry flow times the share through the pores open by then. The bubble-point trace
// peaks at the opening pressure of the largest pore. Everything is handed over as raw step data.
#include "porometry/cfprecords.h"
#include "quantities.h"

#include <cmath>
#include <vector>

struct SForwardModel {
    std::vector<double> vdDiameter; // µm, largest first
    std::vector<double> vdShare;    // of the dry flow through each, adding up to 1
    double dShapeFactor = 1;
    double dSurfTension = 20;        // dynes/cm
    double dLinear = 2, dSquare = 0; // dry flow dLinear · P + dSquare · P², cm³/min
    double dStep = 0.05;             // psig between measured points
    double dLastPressure = 15;

    double OpeningPressure(double dDiameter) const {
        return dShapeFactor * 0.580152973106341 * dSurfTension / dDiameter;
    }
    double DryFlow(double dP) const { return dLinear * dP + dSquare * dP * dP; }
    // The share of the flow through the pores open at dP.
    double OpenShare(double dP) const {
        double dOpen = 0;
        for (size_t k = 0; k < vdDiameter.size(); ++k)
            if (OpeningPressure(vdDiameter[k]) <= dP)
                dOpen += vdShare[k];
        return dOpen;
    }
    // The opening pressure of the pore at which the open share first reaches dShare.
    double PressureAtShare(double dShare) const {
        double dOpen = 0;
        for (size_t k = 0; k < vdDiameter.size(); ++k) {
            dOpen += vdShare[k];
            if (dOpen >= dShare)
                return OpeningPressure(vdDiameter[k]);
        }
        return 0;
    }

    NCfp::SWetDryData Data() const {
        std::vector<double> vdP{0}, vdWet{0}, vdDry;
        for (size_t i = 0; dStep * double(i) <= dLastPressure; ++i)
            vdP.push_back(dStep * double(i));
        for (size_t i = 1; i < vdP.size(); ++i) {
            vdDry.push_back(DryFlow(vdP[i]));
            vdWet.push_back(DryFlow(vdP[i]) * OpenShare(vdP[i]));
        }
        NCfp::SWetDryData s;
        s.sWetCurve.vdPressure = Pressures(vdP); // point 0 is dropped by the preparation
        s.sWetCurve.vdFlow = Flows(vdWet);
        s.sDryCurve.vdPressure = Pressures(std::vector<double>(vdP.begin() + 1, vdP.end()));
        s.sDryCurve.vdFlow = Flows(vdDry);
        // 41 points rising to the peak at point 20 and falling again.
        std::vector<double> vdTrace;
        const double dPeak = OpeningPressure(vdDiameter.front());
        for (int i = 0; i < 41; ++i)
            vdTrace.push_back(dPeak - 0.01 * std::abs(i - 20));
        s.sBPData.vdPressure = Pressures(vdTrace);
        return s;
    }
};

// Flow-weighted shares of a log-normal distribution of ln D (median dMedian µm, width dSigma) in
// nBins diameters evenly spaced in ln D over ±3 widths, largest first.
inline SForwardModel LogNormalModel(double dMedian, double dSigma, size_t nBins) {
    SForwardModel s;
    const double dLow = std::log(dMedian) - 3 * dSigma, dWidth = 6 * dSigma / double(nBins);
    double dSum = 0;
    for (size_t k = 0; k < nBins; ++k) {
        const double dLn = dLow + dWidth * (double(nBins - k) - 0.5);
        const double z = (dLn - std::log(dMedian)) / dSigma;
        s.vdDiameter.push_back(std::exp(dLn));
        s.vdShare.push_back(std::exp(-0.5 * z * z));
        dSum += s.vdShare.back();
    }
    for (double &d : s.vdShare)
        d /= dSum;
    return s;
}
