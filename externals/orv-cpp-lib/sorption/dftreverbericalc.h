#pragma once
// CDFTReverberiCalc: the cavity-and-throat analysis over a series of DFT pore-size calculations
// (dftcalc.h) made with one kernel, each scan filling pores up to a larger cavity than the one
// before. Every result class of a scan becomes a cell: a cavity range (from the previous scan's
// largest cavity to this scan's), a window range (the kernel class's boundaries), this scan's
// incremental pore volume in the class, and the previous scan's volume behind the same window.
//
// Computed in the constructor from copies of the calculations' results; a failed analysis keeps
// the scans taken before the failure.

#include "sorption/dftcalc.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CDFTReverberiCalc {
public:
    enum EStatus : int32_t {
        ceCalcUninitialized = 0,
        ceCalcFailFewerThanTwoScans = 1,
        ceCalcFailMoreThanTwoBadCalcs = 2,
        ceCalcFailLastFailed = 3,
        ceCalcFailUnordered = 4,
        ceCalcSuccess = 5
    };

    class CCell {
    public:
        CCell(std::optional<double> pdMinCavity, double dMaxCavity, double dAvgWindow, double dMinWindow,
              double dMaxWindow, double dIncVol, std::optional<double> pdIncVolBelow)
            : m_pdMinCavity(pdMinCavity), m_dMaxCavity(dMaxCavity), m_dAvgWindow(dAvgWindow),
              m_dMinWindow(dMinWindow), m_dMaxWindow(dMaxWindow), m_dIncVol(dIncVol),
              m_pdIncVolBelow(pdIncVolBelow) {}

        // Both the previous cavity and the previous volume are known.
        bool IsValid() const { return m_pdMinCavity && m_pdIncVolBelow; }
        double GetMinCavity() const { return m_pdMinCavity.value_or(0.0); }
        double GetMaxCavity() const { return m_dMaxCavity; }
        double GetAvgWindow() const { return m_dAvgWindow; }
        double GetMinWindow() const { return m_dMinWindow; }
        double GetMaxWindow() const { return m_dMaxWindow; }
        double GetIncVol() const { return m_dIncVol; }
        const std::optional<double> &GetIncVolBelow() const { return m_pdIncVolBelow; }
        double GetWidth() const { return m_dMaxWindow - m_dMinWindow; }
        double GetHeight() const { return m_dMaxCavity - GetMinCavity(); }
        bool IsConstricted() const { return m_pdMinCavity && *m_pdMinCavity > m_dMaxWindow; }
        bool IsPyramidal() const { return m_dMaxCavity < m_dMinWindow; }
        // The volume this scan adds behind the window: 0 without a previous volume, never below 0.
        double GetIncDifference() const;
        // GetIncDifference per unit of window width and cavity height; 0 for a cell without area.
        double GetDiffVol() const;

    private:
        std::optional<double> m_pdMinCavity;
        double m_dMaxCavity;
        double m_dAvgWindow;
        double m_dMinWindow;
        double m_dMaxWindow;
        double m_dIncVol;
        std::optional<double> m_pdIncVolBelow;
    };

    struct SVolStats {
        double dIncTotal = 0;
        double dIncMax = 0;
        double dDiffVolMax = 0;
        double dTotal = 0; // the last calculation's total pore volume
    };

    CDFTReverberiCalc() = default;
    // In scan order; a null entry counts as a calculation that is not OK.
    explicit CDFTReverberiCalc(std::vector<std::shared_ptr<CDFTCalc>> vCalcs);

    bool IsValid() const { return m_eStatus == ceCalcSuccess; }
    EStatus GetResultStatus() const { return m_eStatus; }
    const SVolStats &GetVolumeStats() const { return m_VolStats; }
    const std::vector<std::vector<CCell>> &GetData() const { return m_vData; }
    // The scan's cells; an empty list past the last scan.
    const std::vector<CCell> &GetScan(uint16_t uiScan) const;
    // The sum of GetIncDifference over the scan's valid cells.
    double GetVolumeInScan(uint16_t uiScan) const;
    // The scan's largest cavity; 0 for a missing or empty scan.
    double GetLargestPoreInScan(uint16_t uiScan) const;

    // |a - b| < 0.001 a: the tolerance is relative to the first value.
    static bool IsSame(double a, double b);
    // False when neither is OK; else true when both have result classes and the same largest one.
    static bool AreScansDegenerate(std::shared_ptr<CDFTCalc> pCalc1, std::shared_ptr<CDFTCalc> pCalc2);

private:
    EStatus m_eStatus = ceCalcUninitialized;
    SVolStats m_VolStats;
    std::vector<std::vector<CCell>> m_vData;
};
