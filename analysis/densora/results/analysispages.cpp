/*
 * Builds the report pages of a finished analysis, for results stored with pressures and for
 * results stored as volumes. Both public AddDensoraResults overloads lead to one template, which
 * picks the standard pages or the Cellumet page by eType and then adds the method page. Overloaded
 * helpers hide the differences between the two result types, so the page logic exists once. Each
 * page is created with its header before any table or graph is put on it.
 */
#include "results/analysispages.h"

#include "hardware/translatedtext.h"
#include "pycnometry/cellumetpages.h"
#include "pycnometry/densoracore.h"
#include "pycnometry/pycdataitems.h"
#include "report/rsheaderdata.h"
#include "report/rsoptionstable.h"
#include "report/rspagedata.h"
#include "report/rsreportmodel.h"
#include "report/rsstdtable.h"
#include "report/rstabledata.h"
#include "results/methodtables.h"
#include "results/resultgraphs.h"
#include "results/resultstatistics.h"
#include "results/resulttexts.h"

#include <string>

namespace {

// Shared by the summary and the cycle table, so both span the same width.
constexpr int ciLeft = 75, ciRight = 775;

// The two kinds of cycle name their temperature field differently; these overloads let
// AddCycleData read either.
double Temperature(const SExpansionPoint &s) { return s.flAnlBlockTemp; }
double Temperature(const SExpansionPointVolume &s) { return s.flTemperature; }

// A result with pressures keeps its method in sMethod, while a result stored as volumes carries
// the settings itself and is passed whole.
void AddMethodPageTable(CReportPageData &rPage, const SDensoraResult &csResult, bool fFullReport) {
    AddMethodTable(rPage, csResult.sMethod, fFullReport);
}
void AddMethodPageTable(CReportPageData &rPage, const SDensoraResultVolume &csResult, bool fFullReport) {
    AddMethodTable(rPage, csResult, fFullReport);
}

// The pages of one result, each with the header.
template <typename R> class CResultPages {
public:
    // Both are held by reference, so the model and the result must outlive this object.
    CResultPages(CReportModel &rModel, const R &csResult) : m_rModel(rModel), m_csResult(csResult) {}

    // The standard analysis: the summary with its cycles, as a table or as graphs.
    void AddStandard(bool fFullReport) {
        const auto &csData = m_csResult.sVolData;
        const double dMass = m_csResult.dMass;
        // Graphs need at least two cycles. Excluded ones count here too, so two cycles with one
        // excluded still get graphs.
        const bool fGraphs = Cycles(csData).size() > 1;
        CReportPageData &rResults = Page("Results");
        AddSummaryData(rResults, csData, dMass);
        // A full report puts the density graph here and moves the cycle table to a page of its
        // own; a short report keeps the table here and gives each graph a page. With fewer than
        // two cycles both forms end after this page, with the table on it.
        if (fFullReport && fGraphs)
            AddGraphDensityData(rResults, csData, dMass, true);
        else
            AddCycleData(rResults, csData, dMass);
        if (!fGraphs)
            return;
        if (fFullReport) {
            CReportPageData &rVolume = Page("Volume");
            AddSummaryData(rVolume, csData, dMass);
            AddGraphVolumeData(rVolume, csData, dMass, true);
            AddCycleData(Page("Table"), csData, dMass);
        } else {
            AddGraphDensityData(Page("Density"), csData, dMass, false);
            AddGraphVolumeData(Page("Volume"), csData, dMass, false);
        }
    }

    // The Cellumet technique's page, filled by the calculation library.
    void AddCellumet() {
        const R &r = m_csResult;
        const CCalcDensoraCore cCore(r.dMass);
        const NPyc::SCellumetRaw sRaw = CellumetRawFromSampleVolume(r.sVolData, r.dMass);
        CReportPageData &rPage = Page("Cellumet");
        switch (r.eType) {
        case NOperation::ceMethodA:
            NPyc::AddCellumetA(rPage, cCore, r.sCalcFoamA, sRaw);
            break;
        case NOperation::ceMethodB:
            // Method B compares two runs, so the recut run is converted as well, with the same
            // sample mass.
            NPyc::AddCellumetB(rPage, cCore, r.sCalcFoamB, sRaw,
                               CellumetRawFromSampleVolume(r.sRecutVolData, r.dMass));
            break;
        case NOperation::ceMethodC:
            NPyc::AddCellumetC(rPage, cCore, r.sCalcFoamC, sRaw);
            break;
        case NOperation::ceMethodD:
            NPyc::AddCellumetD(rPage, cCore, r.sCalcFoamD, sRaw);
            break;
        // AddResultPages calls this only for ceMethodA to ceMethodE, so no other value arrives
        // here.
        default: // ceMethodE
            NPyc::AddCellumetE(rPage, cCore, r.sCalcFoamE, sRaw);
        }
    }

    void AddMethod(bool fFullReport) { AddMethodPageTable(Page("Method"), m_csResult, fFullReport); }

private:
    // The local shared pointer ends with this call, so the returned reference relies on the model
    // still holding the page.
    CReportPageData &Page(const char *cszName) {
        const std::shared_ptr<CReportPageData> pPage = m_rModel.AddPage(TranslatedText(cszName));
        AddSimpleHeader(*pPage, DPycSampleMass(m_csResult.dMass), m_csResult.sHeader);
        return *pPage;
    }

    CReportModel &m_rModel;
    const R &m_csResult;
};

template <typename R> void AddResultPages(CReportModel &rModel, const R &csResult, bool fFullReport) {
    CResultPages<R> cPages(rModel, csResult);
    // eType may hold a value that names no enumerator: 9, for example, fails both tests and gets
    // the method page alone.
    if (csResult.eType == NOperation::ceStandardAnalysis)
        cPages.AddStandard(fFullReport);
    else if (csResult.eType <= NOperation::ceMethodE)
        cPages.AddCellumet();
    // Also for a technique that names none.
    cPages.AddMethod(fFullReport);
}

} // namespace

void AddDensoraResults(CReportModel &rModel, const SDensoraResult &csResult, bool fFullReport) {
    AddResultPages(rModel, csResult, fFullReport);
}

void AddDensoraResults(CReportModel &rModel, const SDensoraResultVolume &csResult, bool fFullReport) {
    AddResultPages(rModel, csResult, fFullReport);
}

// The value under the date is the caller's choice; the result pages pass the sample mass.
void AddSimpleHeader(CReportPageData &rPage, const TFormattedNumeric<double> &cxValue,
                     const SResultHeader &csHeader) {
    CReportHeaderData *pHeader = rPage.AddHeaderData(2);
    pHeader->SetSimpleItem(0, csHeader.szAppConfig);
    pHeader->SetSimpleItem(0, csHeader.szDescription);
    pHeader->SetSimpleItem(1, CStr(csHeader.analysisTime.GetBoth()));
    pHeader->SetSimpleItem(1, cxValue.ValueAndUnits());
}

template <typename T> void AddSummaryData(CReportPageData &rPage, const T &csData, double dMass) {
    CReportOptionsTable cTable(&rPage, CUnitsStr(CStr()), ciLeft, ciRight);
    cTable.GetTableItem()->SetTableFont(CReportDataItemBase::ceTableTitle);
    const auto [dDensity, dDensityDev] = CalcSampleDensity(csData, dMass);
    cTable.AddNumericLine<double>(TranslatedText("Density"), DPycDensity(dDensity), DPycDensity(dDensityDev),
                                  nullptr);
    const auto [dVolume, dVolumeDev] = CalcSampleVolume(csData);
    cTable.AddNumericLine<double>(TranslatedText("Volume"), DPycVolume(dVolume), DPycVolume(dVolumeDev),
                                  nullptr);
}

template <typename T> void AddCycleData(CReportPageData &rPage, const T &csData, double dMass) {
    // The enumerators serve as column indices. Their number must match the 7 given to the table,
    // and ceTemperature must stay last because the alignment loop ends at it.
    enum EColumn : uint16_t {
        ceCycle,
        ceVolume,
        ceVolumeDev,
        ceDensity,
        ceDensityDev,
        ceTime,
        ceTemperature
    };
    CReportStdTable cTable(&rPage, CUnitsStr(CStr()), 7, ciLeft, ciRight);
    cTable.SetTitle(ceVolume, TranslatedText("Volume"));
    cTable.SetTitle(ceVolumeDev, TranslatedText("Vol Dev"));
    cTable.SetTitle(ceDensity, TranslatedText("Density"));
    cTable.SetTitle(ceDensityDev, TranslatedText("Dens Dev"));
    cTable.SetTitle(ceTime, TranslatedText("Time\b(mm:ss)"));
    cTable.SetTitle(ceTemperature, TranslatedText("Temperature"));
    cTable.SetFormat(ceVolume, DPycVolume::sm_Formatter);
    cTable.SetFormat(ceVolumeDev, DPycVolume::sm_Formatter);
    cTable.SetFormat(ceDensity, DPycDensity::sm_Formatter);
    cTable.SetFormat(ceDensityDev, DPycDensity::sm_Formatter);
    cTable.SetFormat(ceTemperature, DPycTemperature::sm_Formatter);
    for (uint16_t ui = ceCycle; ui <= ceTemperature; ++ui)
        cTable.AlignRight(ui);

    // Deviations from the cycles that count, so an excluded row shows how far it lies off.
    const double dMeanVolume = CalcSampleVolume(csData).first;
    // This is the mass over the mean volume, not an average of the row densities: mass 10 with
    // volumes 4 and 6 gives 10 / 5 = 2. A mean volume of zero or less gives 0 instead of a
    // division, and each row then shows its whole density as the deviation.
    const double dMeanDensity = dMeanVolume > 0 ? dMass / dMeanVolume : 0.0;
    const CCalcDensoraCore cCore(dMass);
    const std::vector<double> vdVolumes = CycleVolumes(csData);
    // Volumes and cycles are paired by index, so CycleVolumes must return one entry per cycle,
    // excluded ones included, in the order of Cycles.
    for (size_t i = 0; i < vdVolumes.size(); ++i) {
        const auto &c = Cycles(csData)[i];
        const double dVolume = vdVolumes[i], dDensity = cCore.Density(dVolume);
        // Excluded cycles keep their number and get a star: the third row prints 3, or 3* when
        // excluded.
        cTable.AddItem(ceCycle, CStr(std::to_string(i + 1) + (c.fExclude ? "*" : "")));
        cTable.AddItem(ceVolume, dVolume);
        cTable.AddItem(ceVolumeDev, dVolume - dMeanVolume);
        cTable.AddItem(ceDensity, dDensity);
        cTable.AddItem(ceDensityDev, dDensity - dMeanDensity);
        cTable.AddItem(ceTime, ToMinSec(c.time));
        cTable.AddItem(ceTemperature, Temperature(c));
    }
}

// The template bodies stand only in this source file, so other files link against these
// instantiations. Another data type needs its own pair here.
template void AddSummaryData(CReportPageData &, const SSampleVolData &, double);
template void AddSummaryData(CReportPageData &, const SSampleVolDataVolume &, double);
template void AddCycleData(CReportPageData &, const SSampleVolData &, double);
template void AddCycleData(CReportPageData &, const SSampleVolDataVolume &, double);
