/*
 * Lists the settings of an analysis as label and value lines, choosing the lines by technique,
 * fill direction, vacuum preparation and the way pressures settle. One AddMethodTable overload
 * reads a full method record, the other the few settings stored with a volume result; both share
 * the equilibration and Cellumet helpers, so a change there shows in both tables. Lines appear in
 * the order of the calls, which makes the call order the layout of the table. The helpers append
 * to the caller's table, except for the sample log, which becomes a second table placed below the
 * first.
 */
#include "results/methodtables.h"

#include "hardware/translatedtext.h"
#include "pycnometry/pycdataitems.h"
#include "report/rsoptionstable.h"
#include "report/rspagedata.h"
#include "report/rsstdtable.h"
#include "results/resulttexts.h"

namespace {

using NOperation::EAnalysisType;

constexpr int ciLeft = 75, ciRight = 775;

// The options table with lines under translated labels.
class CMethodTable : public CReportOptionsTable {
public:
    CMethodTable(CReportPageData &rPage, bool fFullReport)
        : CReportOptionsTable(&rPage, CUnitsStr(CStr()), ciLeft, ciRight) {
        // The base class is given an empty title, which is then either replaced or hidden.
        if (fFullReport)
            SetTitle(TranslatedText("Method"));
        else
            HideTitle();
    }

    void Text(const char *cszLabel, const CStr &szValue) { AddItem(TranslatedText(cszLabel), szValue); }
    // A whole number, with translated units when given.
    void Count(const char *cszLabel, double dValue, const char *cszUnits = nullptr) {
        Decimals(cszLabel, 0, dValue, cszUnits);
    }
    void Decimals(const char *cszLabel, int iDecimals, double dValue, const char *cszUnits) {
        // The named string keeps the translated units alive while AddNumericLine uses the pointer
        // into it; without units the pointer refers to an empty text.
        const CStr szUnits = cszUnits ? TranslatedText(cszUnits) : CStr();
        AddNumericLine(TranslatedText(cszLabel), iDecimals, dValue, szUnits.GetStringPtr());
    }
    void Quantity(const char *cszLabel, const TFormattedNumeric<double> &xValue) {
        AddNumericLine<double>(TranslatedText(cszLabel), xValue);
    }
    void YesNo(const char *cszLabel, bool f) { AddYesNoLine(TranslatedText(cszLabel), f); }
};

// How the pressures settled, and the technique.
void AddEquilibrationLines(CMethodTable &rTable, NOperation::EEndEquil eEndBy, int32_t iIntervalTime,
                           float flEquilibrationRate, EAnalysisType eTechnique) {
    // An end condition other than rate or time still gets its label, with an empty value.
    const bool fFixedInterval = eEndBy == NOperation::ceEndByFixedInterval;
    rTable.Text("Pressure Stabilization:", eEndBy == NOperation::ceEndByEquilibrate ? TranslatedText("Rate")
                                           : fFixedInterval                         ? TranslatedText("Time")
                                                                                    : CStr());
    if (fFixedInterval)
        rTable.Count("Interval:", iIntervalTime, "s");
    // Shown for a fixed interval too, where the interval line comes just before it.
    rTable.Quantity("Equilibration Rate:", DPycEquilRate(flEquilibrationRate));
    rTable.Text("Technique:", TechniqueName(eTechnique));
}

// The sample's Cellumet settings: every technique but the standard analysis.
void AddCellumetLines(CMethodTable &rTable, EAnalysisType eTechnique, double dResinDensity,
                      double dGeometricVolume, double dActiveArea, NPyc::EMeasureBy eMeasureBy,
                      double dChordLength, double dCellDiameter) {
    rTable.Quantity("Cell Wall Density:", DPycDensity(dResinDensity));
    rTable.Quantity("Geometric Volume:", DPycVolume(dGeometricVolume));
    // The techniques other than ceMethodA end here, with density and geometric volume alone; the
    // area and the cell dimension below belong to ceMethodA.
    if (eTechnique != NOperation::ceMethodA)
        return;
    rTable.Quantity("Active Area:", DPycActiveArea(dActiveArea));
    // The cell size was entered either as a chord length or as a diameter, so one of the two lines
    // appears and the other value is ignored.
    if (eMeasureBy == NPyc::ceChordLength)
        rTable.Quantity("Chord Length:", DPycLength(dChordLength));
    else
        rTable.Quantity("Cell Diameter:", DPycLength(dCellDiameter));
}

void AddSkinLines(CMethodTable &rTable, const SMethodTable &csMethod) {
    // The skin counts are kept in separate fields per shape. A rectangular sample has three, a
    // cube one, and any shape not named here falls to the cylinder's count.
    switch (csMethod.eShape) {
    case NPyc::ceRectangular:
        rTable.Count("Number of Large Skins:", csMethod.uiRectNumberLargeSkins);
        rTable.Count("Number of Small Skins:", csMethod.uiRectNumberSmallSkins);
        rTable.Count("Remaining Skins:", csMethod.uiRectNumberOtherSkins);
        break;
    case NPyc::ceCube:
        rTable.Count("Number of Skins:", csMethod.uiCubeNumberSkins);
        break;
    default:
        rTable.Count("Number of Skins:", csMethod.uiCylNumberSkins);
    }
}

void AddSampleLog(CReportPageData &rPage, const CMethodTable &cAbove,
                  const std::vector<SSampleLogItem> &cvLog) {
    CReportStdTable cTable(&rPage, CUnitsStr(TranslatedText("Sample Log")), 2, ciLeft, ciRight);
    // Ties the log to the bottom of the method table, so that it moves down as that table gets
    // more lines. The method table must therefore exist already.
    cTable.SetLayoutBottom(cAbove.GetItem());
    cTable.SetColumnWidth(0, 190);
    cTable.SetColumnWidth(1, 540);
    cTable.AlignRight(0);
    cTable.AlignLeft(1);
    // Time and message are added in pairs, which keeps the two columns level.
    for (const SSampleLogItem &s : cvLog) {
        cTable.AddItem(0, CStr(s.time.GetBoth()));
        cTable.AddItem(1, s.szMessage);
    }
}

} // namespace

void AddMethodTable(CReportPageData &rPage, const SMethodTable &csMethod, bool fFullReport) {
    const NOperation::SAnalysisParameters &p = csMethod.sAnalysisParameters;
    const EAnalysisType eTechnique = p.eAnalysisMethod;
    CMethodTable cTable(rPage, fFullReport);
    // Operator and insert are left out when blank, whereas the name, gas and cup lines stay even
    // with an empty value.
    if (!csMethod.szOperator.IsBlank())
        cTable.Text("Operator:", csMethod.szOperator);
    cTable.Text("Name:", csMethod.szMethodName);
    cTable.Text("Gas:", csMethod.szGasName);
    cTable.Quantity("Temperature:", DPycTemperature(p.flAnalysisTemperatureC));
    if (!csMethod.szInsert.IsBlank())
        cTable.Text("Insert:", csMethod.szInsert);
    cTable.Text("Cup:", csMethod.szCup);
    // A direction that is neither of the two leaves the value empty, and the chamber volumes
    // further down are then left out as well.
    cTable.Text("Fill Direction:",
                p.eFillDirection == NPyc::NP1P2P0::ceFillSample      ? TranslatedText("Sample Chamber")
                : p.eFillDirection == NPyc::NP1P2P0::ceFillReference ? TranslatedText("Reference Chamber")
                                                                     : CStr());
    cTable.YesNo("Pre-Purge While Changing Temperature:", p.fDoPrePurges);
    cTable.Count("Initial Wait Time:", p.iInitialWaitTime, "min");
    // Vacuum preparation decides two lines: with it the vacuum wait time is shown, without it the
    // purge fill pressure. The number of purges appears either way.
    cTable.YesNo("Use Vacuum Preparation:", p.fUseVacuumPrep);
    if (p.fUseVacuumPrep)
        cTable.Count("Vacuum Wait Time:", p.iVacuumWaitTime, "min");
    cTable.Count("Purges:", p.iNumberOfPurges);
    if (!p.fUseVacuumPrep)
        cTable.Quantity("Purge Fill Pressure:", DPycFillPressure(p.flPurgeFillPressureGauge));
    // ceMethodD and ceMethodE have no cycle lines; the switch below gives them their own pressures
    // instead.
    if (eTechnique != NOperation::ceMethodD && eTechnique != NOperation::ceMethodE) {
        cTable.Count("Cycles:", p.iNumberOfCycles);
        cTable.Quantity("Cycle Fill Pressure:", DPycFillPressure(p.flCycleFillPressureGauge));
    }
    AddEquilibrationLines(cTable, p.eP1_P2_EndBy, p.iIntervalTime, p.flEquilibrationRate, eTechnique);
    switch (eTechnique) {
    case NOperation::ceMethodD:
        cTable.Quantity("Initial Pressure:", DPycFillPressure(p.flInitialPressureGauge));
        cTable.Quantity("Final Pressure:", DPycFillPressure(p.flFinalPressureGauge));
        cTable.Quantity("Pressure Increment:", DPycFillPressure(p.flPressureIncrement));
        break;
    case NOperation::ceMethodE:
        cTable.Quantity("Low Pressure:", DPycFillPressure(p.flLowPressureGauge));
        cTable.Quantity("Fracture Pressure:", DPycFillPressure(p.flFracturePressureGauge));
        break;
    case NOperation::ceStandardAnalysis:
        cTable.YesNo("Use Run Precision:", p.fUseRunPrecision);
        // The tolerance means something only while run precision is on. Four decimals keep small
        // percentages visible: 0.005 appears as 0.0050.
        if (p.fUseRunPrecision)
            cTable.Decimals("Percent Full Scale:", 4, p.flRunPrecisionTolerance, "%");
        break;
    default:
        break;
    }
    const NPyc::NP1P2P0::SChamberCalibration &c = p.sChamberCal;
    // The calibration holds a pair of volumes for each fill direction; the pair shown must be that
    // of the direction the analysis ran in.
    if (p.eFillDirection == NPyc::NP1P2P0::ceFillSample) {
        cTable.Quantity("Sample Chamber Volume:", DPycVolume(c.dFSVolumeSample));
        cTable.Quantity("Expansion Chamber Volume:", DPycVolume(c.dFSVolumeReference));
    } else if (p.eFillDirection == NPyc::NP1P2P0::ceFillReference) {
        cTable.Quantity("Sample Chamber Volume:", DPycVolume(c.dFRVolumeSample));
        cTable.Quantity("Expansion Chamber Volume:", DPycVolume(c.dFRVolumeReference));
    }
    if (eTechnique != NOperation::ceStandardAnalysis) {
        AddCellumetLines(cTable, eTechnique, csMethod.dResinDensity, csMethod.dGeometricVolume,
                         csMethod.dActiveArea, csMethod.eMeasureBy, csMethod.dChordLength,
                         csMethod.dCellDiameter);
        // Skin counts matter when the geometric volume was computed from the sample's dimensions,
        // and they are listed for ceMethodA alone.
        if (eTechnique == NOperation::ceMethodA && csMethod.eComputeVolume == NPyc::ceComputed)
            AddSkinLines(cTable, csMethod);
    }
    // Comes last because the log is placed under the finished method table, which has to be still
    // in scope.
    if (!csMethod.vsLogItem.empty())
        AddSampleLog(rPage, cTable, csMethod.vsLogItem);
}

void AddMethodTable(CReportPageData &rPage, const SDensoraResultVolume &csResult, bool fFullReport) {
    CMethodTable cTable(rPage, fFullReport);
    // This record carries no gas, temperature, cycle or chamber settings for the table, so it goes
    // from the purges straight to the shared helpers.
    cTable.Count("Purges:", csResult.iNumberOfPurges);
    AddEquilibrationLines(cTable, csResult.eP1_P2_EndBy, csResult.iIntervalTime, csResult.flEquilibrationRate,
                          csResult.eType);
    if (csResult.eType != NOperation::ceStandardAnalysis)
        AddCellumetLines(cTable, csResult.eType, csResult.dResinDensity, csResult.dGeometricVolume,
                         csResult.dActiveArea, csResult.eMeasureBy, csResult.dChordLength,
                         csResult.dCellDiameter);
}
