/*
 * Writes the stored measurements of an analysis as plain tables, one page per kind of data:
 * header, method, inserts, expansion cycles and equilibration curves. The two AddDensoraRaw
 * overloads take a result stored as pressures or one stored as volumes; the templates hold what
 * both have in common, and overloads of AddExpansionData pick the columns by cycle type. The pages
 * follow the order of the calls. Numbers go into the tables unconverted, and the formatter set on
 * a column decides how they are shown.
 */
#include "results/rawdatapages.h"

#include "hardware/densoradataitems.h"
#include "hardware/translatedtext.h"
#include "pycnometry/pycdataitems.h"
#include "report/rsoptionstable.h"
#include "report/rspagedata.h"
#include "report/rsreportmodel.h"
#include "report/rsstdtable.h"
#include "report/rstabledata.h"
#include "results/methodtables.h"
#include "results/resultstatistics.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int ciLeft = 75, ciRight = 775;

// Elapsed times are shown in whole seconds.
double WholeSeconds(const CTimeInterval &cTime) { return cTime.Seconds(); }

CReportPageData &AddPage(CReportModel &rModel, const char *cszName) {
    return *rModel.AddPage(TranslatedText(cszName));
}

// A table with a header row and a hidden title, every column aligned right; each column has its
// title and, for numbers, its format (none: the default number format).
struct SColumn {
    const char *cszTitle;
    // Null or the address of a data item's static formatter, so the pointer stays valid for as
    // long as the table needs it.
    const CQuantityFormatter *pFormat;
};

class CRawTable : public CReportStdTable {
public:
    // The list fixes both the number and the order of the columns, so the column indexes passed to
    // AddItem must follow it: inserting a column means renumbering the calls after it.
    CRawTable(CReportPageData &rPage, const CStr &szTitle, std::initializer_list<SColumn> cColumns)
        : CReportStdTable(&rPage, CUnitsStr(szTitle), static_cast<uint16_t>(cColumns.size()), ciLeft,
                          ciRight) {
        GetTableItem()->ShowTitle(false);
        uint16_t ui = 0;
        for (const SColumn &c : cColumns) {
            SetTitle(ui, TranslatedText(c.cszTitle));
            if (c.pFormat)
                SetFormat(ui, *c.pFormat);
            // The increment sits in the last use of the index, after title and format were set for
            // the same column.
            AlignRight(ui++);
        }
    }
};

void AddRawHeader(CReportPageData &rPage, const TFormattedNumeric<double> &cxMass,
                  const SResultHeader &csHeader) {
    CReportOptionsTable cTable(&rPage, CUnitsStr(CStr()), ciLeft, ciRight);
    cTable.HideTitle();
    cTable.AddItem(TranslatedText("Instrument"), csHeader.szAppConfig);
    cTable.AddItem(TranslatedText("Start Time"), CStr(csHeader.analysisTime.GetBoth()));
    cTable.AddItem(TranslatedText("Description"), csHeader.szDescription);
    cTable.AddItem(CUnitsStr(TranslatedText("Mass")), CUnitsStr(cxMass));
}

// An included cycle yields an empty text, not a missing cell. Columns fill independently, so
// leaving the cell out would move later marks up: with the second of three cycles excluded, the
// column must read empty, "*", empty.
CStr ExcludeMark(bool fExclude) { return CStr(fExclude ? "*" : ""); }

void AddExpansionData(CReportPageData &rPage, const char *cszTitle, const TExpansionData &csCycles) {
    // Without cycles no table is made, but the caller has already added the page, which then stays
    // empty.
    if (csCycles.empty())
        return;
    const CQuantityFormatter &cPressure = DPycPressureAbsExport::sm_Formatter;
    const CQuantityFormatter &cTemperature = DPycTemperatureExport::sm_Formatter;
    CRawTable cTable(rPage, TranslatedText(cszTitle),
                     {{"Time\b(s)", nullptr},
                      {"P0", &cPressure},
                      {"P1", &cPressure},
                      {"P2", &cPressure},
                      {"Analysis Block Temperature", &cTemperature},
                      {"Valve Block Temperature", &cTemperature},
                      {"Exclude", nullptr}});
    // Excluded cycles are listed as well, told apart by the mark in the last column.
    for (const SExpansionPoint &s : csCycles) {
        cTable.AddItem(0, WholeSeconds(s.time));
        cTable.AddItem(1, s.flP0);
        cTable.AddItem(2, s.flP1);
        cTable.AddItem(3, s.flP2);
        cTable.AddItem(4, s.flAnlBlockTemp);
        cTable.AddItem(5, s.flValveBlockTemp);
        cTable.AddItem(6, ExcludeMark(s.fExclude));
    }
}

void AddExpansionData(CReportPageData &rPage, const char *cszTitle, const TExpansionDataVolume &csCycles) {
    if (csCycles.empty())
        return;
    // The volume records use the gauge pressure item, while the overload above uses the absolute
    // one.
    const CQuantityFormatter &cPressure = DPycPressureGaugeExport::sm_Formatter;
    CRawTable cTable(rPage, TranslatedText(cszTitle),
                     {{"Time\b(s)", nullptr},
                      {"Volume", &DPycVolumeExport::sm_Formatter},
                      {"P1", &cPressure},
                      {"P2", &cPressure},
                      {"Temperature", &DPycTemperatureExport::sm_Formatter},
                      {"Exclude", nullptr}});
    for (const SExpansionPointVolume &s : csCycles) {
        cTable.AddItem(0, WholeSeconds(s.time));
        cTable.AddItem(1, s.flVolume);
        cTable.AddItem(2, s.flP1);
        cTable.AddItem(3, s.flP2);
        cTable.AddItem(4, s.flTemperature);
        cTable.AddItem(5, ExcludeMark(s.fExclude));
    }
}

// Names and inserts fill their columns independently: the n-th name beside the n-th insert.
void AddInserts(CReportPageData &rPage, const SSampleVolData &csData) {
    CRawTable cTable(rPage, TranslatedText("Inserts"),
                     {{"Name", nullptr},
                      {"Volume", &DPycVolumeExport::sm_Formatter},
                      {"Temperature", &DPycTemperatureExport::sm_Formatter},
                      {"Thermal Expansion", &DPycThermalExpansionInsert::sm_Formatter}});
    for (const std::string &sz : csData.vszInsertNames)
        cTable.AddItem(0, CStr(sz));
    // If there are more inserts than names, the surplus rows have numbers and no name.
    for (const NPyc::NP1P2P0::SInsertCalibration &s : csData.vsInserts) {
        cTable.AddItem(1, s.dVolume);
        cTable.AddItem(2, s.dTemperature);
        cTable.AddItem(3, s.dThermalExpansion);
    }
}

void AddEquilibration(CReportPageData &rPage, const TEquilibrationData &csCurves) {
    CRawTable cTable(rPage, CStr(),
                     {{"Cycle", nullptr},
                      {"P(x) Event", nullptr},
                      {"Time\b(s)", nullptr},
                      {"Pressure", &DPycPressureAbsExport::sm_Formatter}});
    // Flattens the curves into one row per point, repeating cycle and event so that each row can
    // be read alone.
    for (const SEquilibrationData &c : csCurves)
        for (const SEquilibrationPoint &s : c.vsEquilPoints) {
            // Cycles are stored from 0 and shown from 1, so iCycle 2 appears as 3.
            cTable.AddItem(0, static_cast<double>(c.iCycle) + 1);
            // The event column holds the number of the pressure: 1 for a P1 curve, 2 for the
            // other.
            cTable.AddItem(1, c.fIsP1 ? 1.0 : 2.0);
            cTable.AddItem(2, WholeSeconds(s.time));
            cTable.AddItem(3, s.flP);
        }
}

template <typename R> void AddHeaderPage(CReportModel &rModel, const R &csResult) {
    AddRawHeader(AddPage(rModel, "Header"), DPycSampleMass(csResult.dMass), csResult.sHeader);
}

template <typename R> void AddExpansionPages(CReportModel &rModel, const R &csResult) {
    // The type that Cycles returns selects the AddExpansionData overload, so the same template
    // serves both kinds of result.
    AddExpansionData(AddPage(rModel, "Expansion Data"), "Expansion Data", Cycles(csResult.sVolData));
    // ceMethodB has a second set of cycles, measured on the recut sample, which gets its own page
    // after the first.
    if (csResult.eType == NOperation::ceMethodB)
        AddExpansionData(AddPage(rModel, "Recut Expansion Data"), "Recut Expansion Data",
                         Cycles(csResult.sRecutVolData));
}

} // namespace

void AddDensoraRaw(CReportModel &rModel, const SDensoraResult &csResult) {
    AddHeaderPage(rModel, csResult);
    // False hides the table title, as the page itself is already named "Method".
    AddMethodTable(AddPage(rModel, "Method"), csResult.sMethod, false);
    AddInserts(AddPage(rModel, "Inserts"), csResult.sVolData);
    AddExpansionPages(rModel, csResult);
    // Tested before the page is added, so a result without stored curves gets no empty page.
    if (!csResult.sVolData.vsEquilData.empty())
        AddEquilibration(AddPage(rModel, "Equilibration"), csResult.sVolData.vsEquilData);
}

void AddDensoraRaw(CReportModel &rModel, const SDensoraResultVolume &csResult) {
    // The same order of pages as above, without inserts and equilibration curves; the method table
    // takes the result itself, which carries its own settings.
    AddHeaderPage(rModel, csResult);
    AddMethodTable(AddPage(rModel, "Method"), csResult, false);
    AddExpansionPages(rModel, csResult);
}
