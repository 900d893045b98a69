/*
 * Builds one table on a report page for each of five ways to evaluate a foam run. Each function
 * reduces the raw cycles to a mean volume, lets CCellumetTable write the lines common to all
 * methods, then appends that method's own inputs and result. The calculations stay in the method
 * and core objects, so this code picks cycles, labels and formats.
 */
#include "pycnometry/cellumetpages.h"

#include "pycnometry/pycdataitems.h"
#include "report/rsoptionstable.h"

#include <libintl.h>
#include <limits>

namespace NPyc {
namespace {

// Shared by every table here, so that the pages line up.
constexpr int ciLeft = 75, ciRight = 775;

// gettext returns the key itself when the catalogue has no translation, so such a label appears in
// English.
CStr Text(const char *cszEnglish) { return CStr(gettext(cszEnglish)); }

// The mean of the cycles that count; 0 without one.
double MeanVolume(const SCellumetRaw &csRaw) {
    return CCalcDensoraCore::Statistics(csRaw.adVol, csRaw.afExclude).Ave();
}

// Looks a cycle up by position and ignores its exclusion flag. A run of two cycles gives NaN for
// index 2 instead of reading past the end.
double VolumeOfCycle(const SCellumetRaw &csRaw, size_t uiCycle) {
    return uiCycle < csRaw.adVol.Dim() ? csRaw.adVol[uiCycle] : std::numeric_limits<double>::quiet_NaN();
}

// The table with the lines every method shows: the sample and its mean volume and density.
class CCellumetTable : public CReportOptionsTable {
public:
    CCellumetTable(CReportPageData &rPage, const char *cszTitle, const CCalcDensoraCore &cCore,
                   const CCalcCellumetCommon &cMethod, double dMeanVolume)
        : CReportOptionsTable(&rPage, CUnitsStr(Text(cszTitle)), ciLeft, ciRight) {
        // The mass shown comes from the method, while the density line divides by the core's own
        // mass; the caller must give both the same mass for the lines to agree.
        AddNumericLine<double>(Text("Sample Mass:"), DPycSampleMass(cMethod.SampleMass()));
        AddNumericLine<double>(Text("Geometric Volume:"), DPycVolume(cMethod.GeometricVolume()));
        AddNumericLine<double>(Text("Average Volume:"), DPycVolume(dMeanVolume));
        AddNumericLine<double>(Text("Average Density:"), DPycDensity(cCore.Density(dMeanVolume)));
    }
    // Takes the untranslated English key, unlike AddNumericLine, whose callers wrap the label in
    // Text themselves.
    void AddPercent(const char *cszLabel, double dPercent) {
        AddNumericLine<double>(Text(cszLabel), DCellumetPercent(dPercent));
    }
};

} // namespace

void AddCellumetA(CReportPageData &rPage, const CCalcDensoraCore &cCore, const CCalcCellumetMethodA &cMethod,
                  const SCellumetRaw &csRaw) {
    const double dMean = MeanVolume(csRaw);
    CCellumetTable cTable(rPage, "Correction using Cell Dimensions", cCore, cMethod, dMean);
    cTable.AddNumericLine<double>(Text("Active Area:"), DPycActiveArea(cMethod.ActiveArea()));
    cTable.AddNumericLine<double>(Text("Cell Diameter:"), DPycLength(cMethod.CellDiameter()));
    cTable.AddNumericLine<double>(Text("Cut Cell Volume:"), DPycVolume(cMethod.CutCellVolume()));
    // With an 8 cm3 envelope, a mean of 3 and 0.8 cm3 of cut cells, this shows (8 - 3 - 0.8) / (8
    // - 0.8) = 58.33 %.
    cTable.AddPercent("Open Cells:", cMethod.OpenCellPercent(dMean));
}

void AddCellumetB(CReportPageData &rPage, const CCalcDensoraCore &cCore, const CCalcCellumetMethodB &cMethod,
                  const SCellumetRaw &csRaw, const SCellumetRaw &csRecut) {
    // Each run is averaged with its own exclusion flags.
    const double dMean = MeanVolume(csRaw), dRecut = MeanVolume(csRecut);
    CCellumetTable cTable(rPage, "Correction by Recutting Sample", cCore, cMethod, dMean);
    cTable.AddNumericLine<double>(Text("Recut Average Volume:"), DPycVolume(dRecut));
    cTable.AddPercent("Open Cells:", cMethod.OpenCellPercent(dMean, dRecut));
}

void AddCellumetC(CReportPageData &rPage, const CCalcDensoraCore &cCore, const CCalcCellumetMethodC &cMethod,
                  const SCellumetRaw &csRaw) {
    const double dMean = MeanVolume(csRaw);
    CCellumetTable cTable(rPage, "No Correction", cCore, cMethod, dMean);
    cTable.AddNumericLine<double>(Text("Resin Density:"), DPycDensity(cMethod.ResinDensity()));
    // For 8 cm3, a mean of 3 and 0.24 g of resin at 1.2 g/cm3 (0.2 cm3 of walls), open cells are
    // 62.5 % and closed cells (3 - 0.2) / 8 = 35 %.
    cTable.AddPercent("Open Cells:", cMethod.OpenCellPercent(dMean));
    cTable.AddPercent("Closed Cells:", cMethod.ClosedCellPercent(dMean));
}

void AddCellumetD(CReportPageData &rPage, const CCalcDensoraCore &cCore, const CCalcCellumetMethodD &cMethod,
                  const SCellumetRaw &csRaw) {
    CCellumetTable cTable(rPage, "Compressibility Test", cCore, cMethod, MeanVolume(csRaw));
    // Volumes, fill pressures and flags must belong to the same cycles, index by index. Fewer than
    // two counted cycles, or a single fill pressure, give NaN. A change of -0.42 cm3 on an 8 cm3
    // envelope becomes -5.25 % below.
    const double dChange = cMethod.AverageVolumeChange(csRaw.adVol, csRaw.adP1, csRaw.afExclude);
    cTable.AddNumericLine<double>(Text("Volume Change:"), DPycVolume(dChange));
    cTable.AddPercent("Average Volume Change:", cMethod.PercentAverageVolumeChange(dChange));
}

void AddCellumetE(CReportPageData &rPage, const CCalcDensoraCore &cCore, const CCalcCellumetMethodE &cMethod,
                  const SCellumetRaw &csRaw) {
    CCellumetTable cTable(rPage, "Cell Fracture Test", cCore, cMethod, MeanVolume(csRaw));
    // Index 2 is the third cycle. Volumes of 5 and then 4 cm3 give 20 % fractured cells.
    const double dFirst = VolumeOfCycle(csRaw, 0), dThird = VolumeOfCycle(csRaw, 2);
    cTable.AddNumericLine<double>(Text("First Cycle Volume:"), DPycVolume(dFirst));
    cTable.AddNumericLine<double>(Text("Third Cycle Volume:"), DPycVolume(dThird));
    cTable.AddPercent("Fractured Cells:", cMethod.PercentFracturedCells(dFirst, dThird));
}

} // namespace NPyc
