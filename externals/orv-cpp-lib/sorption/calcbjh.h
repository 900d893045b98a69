#pragma once
// CCalcBJH: the mesopore size distribution of one isotherm branch by a stepwise emptying of
// cylindrical pores: BJH with the standard pore model, with the Kruk-Jaroniec-Sayari or the Faas
// correction, or Dollimore-Heal. Each step between two points of falling pressure empties the
// cores whose Kelvin diameter lies between theirs, less the film that thins in the pores emptied
// before. Everything is computed in the constructor; afterwards the object only answers queries.
// Bad input never throws: the result code tells, and no step divides by zero or lets an infinity
// or NaN into the distributions or the totals.
//
// Units: relative pressure P/P0; quantity adsorbed in cm³/g STP; the density conversion factor in
// cm³ liquid per cm³ STP; the adsorbate property factor and every diameter in ångströms; pore
// lengths in cm/g, volumes in cm³/g, areas in m²/g.

#include "num/numvector.h"
#include "sorption/poredistribution.h"
#include "sorption/thicknessfunction.h"

#include <cstdint>
#include <vector>

// The report columns of GetColumnData.
enum EBJHColumn : uint16_t {
    ceBJHColNone = 0,
    ceBJHColAverageDiameter = 1,
    ceBJHColIncrementalPoreVolume = 2,
    ceBJHColCumulativePoreVolume = 3,
    ceBJHColPoredVdD = 4,
    ceBJHColPoredVdlogD = 5,
    ceBJHColIncrementalPoreArea = 6,
    ceBJHColCumulativePoreArea = 7,
    ceBJHColPoredAdD = 8,
    ceBJHColPoredAdlogD = 9,
    ceBJHColRelativePressure = 10,
    ceBJHColDiameterInterval = 11,
};

class CCalcBJH {
public:
    enum ECorrection { ceStandardBJH = 0, ceKrukJaroniecCorrection = 1, ceFaasCorrection = 2 };

    enum EResult {
        ceSuccess = 0,
        ceErrFewerThanTwoPoints = 1,
        ceErrFewerThanTwoPointsMeetCriterion = 2,
        ceNoDiamIntervals = 3,
        cePoreDimRangeTooNarrow = 4,
        ceNoThicknessFunction = 5, // no curve, one that cannot answer, or one with no value at any point
        ceNoAPF = 6,
        ceNoDCF = 7,
        ceUninitialized = 8,
        // Input the pore model or the 16-bit interval counts cannot take: more than cuiMaxPoints
        // points, pressure and quantity vectors of different lengths, a pore fraction of -1 or
        // below (or not finite), or a thickness curve without a finite value at an isotherm point.
        ceErrBadInput = 9,
    };

    struct SInput {
        std::vector<double> vdPress;             // relative pressure of every isotherm point
        std::vector<double> vdQuantAds;          // quantity adsorbed at each point
        const CThicknessFunction *pEq = nullptr; // not owned: it must outlive the result
        bool fIsBJH = true;                      // false: Dollimore-Heal
        bool fIsAdsorption = false;              // the adsorption branch, in rising order
        ECorrection eCorrection = ceStandardBJH; // BJH only
        double dDCF = 0;                         // liquid volume per unit of quantity adsorbed
        double dAPF = 0;                         // Kelvin radius -APF / ln(P/P0), Å
        double dPoreFraction = 0;                // fraction of pores open at both ends (BJH)
        double dMaxPoreDiameter = 0;             // the diameter range to report, Å
        double dMinPoreDiameter = 0;
        std::vector<double> vdFixedPore; // optional table the columns are mapped onto
    };

    // The most points a calculation takes: the intervals are counted in 16 bits.
    static constexpr size_t cuiMaxPoints = 65536;

    // Nothing computed: ceUninitialized, standard BJH on the adsorption branch, factors, pore
    // fraction and limits 1, no curve, totals -1.
    CCalcBJH();
    explicit CCalcBJH(const SInput &crInput);

    bool OK() const { return m_eResult == ceSuccess; }
    EResult ErrorCode() const { return m_eResult; }
    bool IsBJH() const { return m_cfIsBJH; }
    bool IsAdsorption() const { return m_cfIsAdsorption; }
    bool UseKJCorrection() const { return m_ceCorrection == ceKrukJaroniecCorrection; }
    double GetDCF() const { return m_cdDCF; }
    double GetAPF() const { return m_cdAPF; }
    double GetPoreFraction() const { return m_cdPoreFraction; }
    ECorrection GetCorrection() const { return m_ceCorrection; }
    const CThicknessFunction *GetThicknessFunction() const { return m_cpThickness; }
    double GetMinPoreDiameter() const { return m_cdMinPoreDiameter; }
    double GetMaxPoreDiameter() const { return m_cdMaxPoreDiameter; }
    uint16_t GetNumReportedIntervals() const { return m_uiRpt; }
    double GetTotalPoreVolume() const { return m_dTotalPoreVol; }
    double GetTotalSurfaceArea() const { return m_dTotalSurfArea; }

    // The m_uiRpt + 1 boundaries of the reported intervals, largest first, and the relative
    // pressure of the point that formed each; empty unless the calculation succeeded.
    void GetPoreDiameters(CNumVector<double> &rvPoreDiam) const;
    void GetPoreRelativePressures(CNumVector<double> &rvRelP) const;
    // The average diameter and the pore length of every reported interval.
    void GetAverageDiameters(CNumVector<double> &rvAvgDiam) const;
    void GetPoreLengths(CNumVector<double> &rvLength) const;

    void GetIncrementalVolume(CNumVector<double> &rvdInc) const { m_VolDist.GetIncremental(rvdInc); }
    void GetCumulativeVolume(CNumVector<double> &rvdCuml, bool fLarger) const {
        m_VolDist.GetCumulative(rvdCuml, fLarger);
    }
    bool GetDifferentialVolume(CNumVector<double> &rvdDeriv, bool fDoSmoothing) const {
        return m_VolDist.GetDifferential(rvdDeriv, fDoSmoothing);
    }
    bool GetLogDifferentialVolume(CNumVector<double> &rvdDeriv, bool fDoSmoothing) const {
        return m_VolDist.GetLogDifferential(rvdDeriv, fDoSmoothing);
    }
    void GetIncrementalArea(CNumVector<double> &rvdInc) const { m_AreaDist.GetIncremental(rvdInc); }
    void GetCumulativeArea(CNumVector<double> &rvdCuml, bool fLarger) const {
        m_AreaDist.GetCumulative(rvdCuml, fLarger);
    }
    bool GetDifferentialArea(CNumVector<double> &rvdDeriv, bool fDoSmoothing) const {
        return m_AreaDist.GetDifferential(rvdDeriv, fDoSmoothing);
    }
    bool GetLogDifferentialArea(CNumVector<double> &rvdDeriv, bool fDoSmoothing) const {
        return m_AreaDist.GetLogDifferential(rvdDeriv, fDoSmoothing);
    }

    // One report column over the reported intervals (boundary columns 10 and 11 one row longer),
    // or, with fFixedPoreTable and a fixed table of at least two diameters, over the table's
    // intervals. Empty after a failure, for ceBJHColNone, and where a differential cannot be
    // formed.
    CNumVector<double> GetColumnData(EBJHColumn eDataType, bool fDoSmoothing, bool fLarger,
                                     bool fFixedPoreTable) const;

    // 2 × (-APF / ln P + t(P)): the widest pore a single relative pressure fills.
    static double GetSinglePointPoreWidth(double dPress, double dAPF, const CThicknessFunction &crThickness);

    // The pore geometry of the calculation's method and constants.
    // P clamped into [1e-10, 0.9998].
    static double LimitRelPress(double p);
    // The Kelvin radius at a relative pressure (0 below 1e-30): for BJH divided by pore
    // fraction + 1, plus 3 Å with the Kruk-Jaroniec-Sayari correction.
    double KelvinRad(double p) const;
    // The relative pressure at which a core of diameter D empties: 0.9998 for D below 1e-30
    // (after the BJH corrections), 99999 where the exponent reaches 11.51292.
    double WgtAvgRelPress(double D) const;
    // The diameter of a core between two Kelvin radii; 0 when both are about 0.
    static double WgtAvgCapDiam(double r1, double r2);
    // Cross-sections in cm² of a core of diameter D and of the annulus of width δ around it.
    static double XSectAreaCapl(double D);
    static double XSectAreaAnnl(double D, double dDelta);
    // Volume (cm³/g) and wall area (m²/g) of a pore length L (cm/g) of diameter D.
    static double IncrPoreVol(double L, double D);
    static double IncrSurfArea(double L, double D);

private:
    void Calculate(const std::vector<double> &cvdPress, const std::vector<double> &cvdQuantAds);
    bool PrepIsotherm(const std::vector<double> &cvdPress, const std::vector<double> &cvdQuantAds);
    void InvertAdsPoints();
    void PrepDesPoints();
    // ceSuccess when the curve has a finite thickness at every prepared point and a value (not
    // -1) at one of them at least; else the refusal.
    EResult CheckThicknesses() const;
    size_t DollimoreHeal();
    size_t StandardBJH();
    size_t FaasBJH();
    // Records interval c once its boundaries are set. One whose length or average diameter is not
    // finite gets length 0; a diameter that is not finite is replaced by the boundaries' midpoint.
    void SetInterval(size_t c, double dLength, double dAvgDia);
    void Report(size_t uiIntervals);
    CNumVector<double> FixedTableColumn(EBJHColumn eDataType, bool fDoSmoothing, bool fLarger) const;
    double T(double p) const { return m_cpThickness->EvalAt(p); }

    const ECorrection m_ceCorrection;
    const bool m_cfIsBJH;
    const bool m_cfIsAdsorption;
    const double m_cdAPF;
    const double m_cdDCF;
    const double m_cdMaxPoreDiameter;
    const double m_cdMinPoreDiameter;
    const double m_cdPoreFraction;
    const CThicknessFunction *const m_cpThickness;
    const std::vector<double> m_cvdFixedPore;

    double m_dTotalSurfArea = -1;
    double m_dTotalPoreVol = -1;
    EResult m_eResult = ceUninitialized;
    uint16_t m_uiTot = 0;
    uint16_t m_uiRpt = 0;
    uint16_t m_uiFirst = 0;
    uint16_t m_uiEnd = 0;
    std::vector<double> m_vdPress;
    std::vector<double> m_vdQuantAds;
    std::vector<double> m_adPoreDia;
    std::vector<double> m_adPoreRelPr;
    std::vector<double> m_adAvgDia;
    std::vector<double> m_adPoreLen;
    CBJHPoreDistribution m_AreaDist;
    CBJHPoreDistribution m_VolDist;
};
