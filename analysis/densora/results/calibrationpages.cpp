/*
 * Turns a chamber-volume calibration, or a check of one, into report tables. The calibration path
 * recalculates the chamber volumes from the record whenever a table is built. The check path has
 * two stages: CalcCalCheckSummaryData works out the measured volumes, the tolerance and the
 * verdict, and the page functions print that finished structure without judging it again, so a
 * caller has to calculate before adding the check page. Nothing is kept between calls; the tables
 * are locals that write into a page of the report model.
 */
#include "results/calibrationpages.h"

#include "hardware/translatedtext.h"
#include "pycnometry/pycdataitems.h"
#include "report/rsoptionstable.h"
#include "report/rspagedata.h"
#include "report/rsreportmodel.h"
#include "results/analysispages.h"
#include "results/resultstatistics.h"

#include <cmath>

namespace {

constexpr int ciLeft = 75, ciRight = 775;

CReportPageData &AddPage(CReportModel &rModel, const char *cszName) {
    return *rModel.AddPage(TranslatedText(cszName));
}

// The table every page of this file shows: untitled options.
class CCalibrationTable : public CReportOptionsTable {
public:
    explicit CCalibrationTable(CReportPageData &rPage)
        : CReportOptionsTable(&rPage, CUnitsStr(CStr()), ciLeft, ciRight) {}

    void Text(const char *cszLabel, const CStr &szValue) { AddItem(TranslatedText(cszLabel), szValue); }
    // Value and deviation are wrapped in the same data item, so both appear as volumes in the
    // user's unit.
    void Volume(const char *cszLabel, double dValue, double dStdDev) {
        AddNumericLine<double>(TranslatedText(cszLabel), DPycVolume(dValue), DPycVolume(dStdDev), nullptr);
    }
    // Only a volume that was measured.
    void VolumeIfRun(const char *cszLabel, double dValue, double dStdDev) {
        // A direction that was not run has volume 0 and gets no line at all; a NaN also compares
        // false here and is left out.
        if (dValue > 0)
            Volume(cszLabel, dValue, dStdDev);
    }
    void Temperature(double dValue) {
        AddNumericLine<double>(TranslatedText("Temperature:"), DPycTemperature(dValue));
    }
};

// The standard measured as a sample over the cycles of one fill direction.
std::pair<double, double> MeasuredStandard(const SVolCheckCalResult &csCheck,
                                           NPyc::NP1P2P0::EFillDirection eDir,
                                           const TExpansionData &csCycles) {
    // Builds a sample record in which the standard plays the sample: the chamber volumes come from
    // the calibration under check, the cycles from the caller, and CalcSampleVolume returns mean
    // and deviation as for an ordinary analysis.
    const SVolumeCalData &csCal = csCheck.sVolCalData;
    SSampleVolData s;
    s.szGas = csCal.szGas;
    s.eFillDirection = eDir;
    s.sChamberCal = csCheck.sChamberCal;
    // A cup is passed as an insert, so that the calculation can tell its volume from the
    // standard's.
    if (csCal.fHasCup)
        s.vsInserts.push_back(csCal.sCupData);
    s.sExpansion = csCycles;
    return CalcSampleVolume(s);
}

} // namespace

void AddVolCalResults(CReportModel &rModel, const SVolCalResult &csResult) {
    CReportPageData &rPage = AddPage(rModel, "Calibration");
    AddSimpleHeader(rPage, DPycTemperature(csResult.dTemperature), csResult.sHeader);
    AddVolCalSummaryData(rPage, csResult.sVolCalData, csResult.dTemperature, csResult.szReference);
}

void AddLastVolCalResults(CReportModel &rModel, const SVolCalResult &csResult) {
    AddVolCalSummaryData(AddPage(rModel, "Last"), csResult.sVolCalData, csResult.dTemperature,
                         csResult.szReference);
}

void AddVolCalSummaryData(CReportPageData &rPage, const SVolumeCalData &csData, double,
                          const CStr &szReference) {
    const SCalcChamberCalibration s = CalcChamberVolume(csData);
    CCalibrationTable cTable(rPage);
    cTable.VolumeIfRun("Sample Chamber - Sample Filled:", s.dFSVolumeSample, s.dFSVolumeSampleStdDev);
    cTable.VolumeIfRun("Reference Chamber - Sample Filled:", s.dFSVolumeReference,
                       s.dFSVolumeReferenceStdDev);
    cTable.VolumeIfRun("Sample Chamber - Reference Filled:", s.dFRVolumeSample, s.dFRVolumeSampleStdDev);
    cTable.VolumeIfRun("Reference Chamber - Reference Filled:", s.dFRVolumeReference,
                       s.dFRVolumeReferenceStdDev);
    cTable.AddBlank();
    cTable.Text("Volume Standard:", szReference);
    cTable.Text("Gas:", csData.szGas);
    cTable.Temperature(csData.flTemperature);
}

SDensoraVolCheckResults CalcCalCheckSummaryData(const SVolCheckCalResult &csCheck) {
    const SVolumeCalData &csCal = csCheck.sVolCalData;
    const auto [dFS, dFSStdDev] =
        MeasuredStandard(csCheck, NPyc::NP1P2P0::ceFillSample, csCal.sExpansionFSRef);
    const auto [dFR, dFRStdDev] =
        MeasuredStandard(csCheck, NPyc::NP1P2P0::ceFillReference, csCal.sExpansionFRRef);

    const NPyc::NP1P2P0::SInsertCalibration &csStd = csCal.sReference;
    // The coefficient is linear, hence the factor 3 for a volume: 50 cm3 with 0.00001 per degree,
    // checked 10 degrees above its own temperature, gives 50 * 1.0003 = 50.015 cm3.
    const double dRefVol =
        csStd.dVolume * (1.0 + 3.0 * csStd.dThermalExpansion * (csCheck.dTemperature - csStd.dTemperature));
    const NPyc::NP1P2P0::SChamberCalibration &c = csCheck.sChamberCal;
    // The sample-filled pair is used when it was calibrated, otherwise the reference-filled pair.
    // The sum serves to choose the tolerance constant below.
    const double dChambers = c.dFSVolumeSample > 0 ? c.dFSVolumeSample + c.dFSVolumeReference
                                                   : c.dFRVolumeSample + c.dFRVolumeReference;
    // Half the sum is the average chamber size. Chambers of 60 cm3 together and a 50 cm3 standard
    // give (50 + 100) * 0.0002 = 0.03 cm3; chambers of 30 cm3 together and a 5 cm3 standard give
    // (5 + 10) * 0.0002 = 0.003 cm3.
    const double dTolerance = (dRefVol + (dChambers * 0.5 > 20.0 ? 100.0 : 10.0)) * 0.0002;

    SDensoraVolCheckResults s;
    s.dFSVolume = dFS;
    s.dFSVolumeStdDev = dFSStdDev;
    s.dFRVolume = dFR;
    s.dFRVolumeStdDev = dFRStdDev;
    s.runDate = csCheck.sHeader.analysisTime;
    s.szReference = csCheck.szReference;
    s.szGas = csCheck.szGas;
    s.dTemperature = csCheck.dTemperature;
    s.dRefVol = dRefVol;
    s.dTolerance = dTolerance;
    // Written so that a NaN fails.
    s.fPassed = std::fabs(dRefVol - dFS) <= dTolerance && std::fabs(dRefVol - dFR) <= dTolerance;
    return s;
}

void AddVolCheckCalResults(CReportModel &rModel, const SResultHeader &csHeader,
                           const SDensoraVolCheckResults &csResults) {
    CReportPageData &rPage = AddPage(rModel, "Check");
    AddSimpleHeader(rPage, DPycTemperature(csResults.dTemperature), csHeader);
    AddVolCalCheckSummaryData(rPage, csResults);
}

void AddVolCalCheckSummaryData(CReportPageData &rPage, const SDensoraVolCheckResults &csResults) {
    CCalibrationTable cTable(rPage);
    cTable.AddBlank();
    cTable.Text("Pass/Fail:", TranslatedText(csResults.fPassed ? "Passed" : "Failed"));
    cTable.AddBlank();
    cTable.Text("Volume Standard:", csResults.szReference);
    cTable.Temperature(csResults.dTemperature);
    cTable.Text("Gas:", csResults.szGas);
    // Label and value are both templates whose {%0%} stands for the formatted quantity, so a
    // translation of the label has to keep the placeholder.
    cTable.AddItem(
        CUnitsStr(TranslatedText("Reference V ({%0%}):"), {DPycTemperature(csResults.dTemperature)}),
        CUnitsStr(CStr("{%0%}"), {DPycVolume(csResults.dRefVol)}));
    cTable.AddNumericLine<double>(TranslatedText("Tolerance:"), DPycVolume(csResults.dTolerance));
    cTable.Volume("V (Sample Filled):", csResults.dFSVolume, csResults.dFSVolumeStdDev);
    cTable.Volume("V (Reference Filled):", csResults.dFRVolume, csResults.dFRVolumeStdDev);
}
