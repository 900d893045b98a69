// The PDF export of a ten-page report beside its fixed target: each page a full header, a table of
// 40 rows and a graph with two curves of 500 points and a legend, written by libharu to a file.
// The figure is the best of five exports.
#include "base/cstr.h"
#include "linux/platformpaths.h"
#include "report/rsgraphdata.h"
#include "report/rsheaderdata.h"
#include "report/rsreportmodel.h"
#include "report/rsstdtable.h"
#include "view/rssavepdf.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int ciPages = 10;
constexpr int ciRows = 40;
constexpr int ciPoints = 500;
constexpr int ciRounds = 5;
// Only printed beside the result: a slower export raises the ratio but leaves the exit status at
// 0.
constexpr double cdTargetSeconds = 0.5;

// Fills the model from loop indexes alone, with no clock or random source, so every run exports
// the same content and figures of different runs can be compared.
void BuildModel(CReportModel &rModel) {
    for (int iPage = 0; iPage < ciPages; ++iPage) {
        CReportPageData &rPage = *rModel.AddPage("Run " + std::to_string(iPage + 1));
        CReportHeaderData *pHeader = rPage.AddHeaderData();
        pHeader->SetSample(CStr("Sample:"), CStr("Quartz sand"));
        pHeader->SetPageNumber(iPage + 1);
        CReportStdTable cTable(&rPage, CStr("Runs"), 3, 75, 775);
        // Row 0 holds 1, 2.5 and 100000; row 39 holds 40, 2.539 and 100039.
        for (int i = 0; i < ciRows; ++i) {
            cTable.AddItem(0, double(i + 1));
            cTable.AddItem(1, 2.5 + i * 0.001);
            cTable.AddItem(2, 1.0e5 + i);
        }
        CReportGraphData *pGraph = rPage.AddGraphData(nullptr, 75, 775);
        pGraph->SetTitle(CUnitsStr(CStr("Volume")));
        pGraph->AddAxis(CRSGraphAxisData::ceBottom, 1, CStr("Time"));
        pGraph->AddAxis(CRSGraphAxisData::ceLeft, 2, CStr("Volume"));
        for (int iCurve = 0; iCurve < 2; ++iCurve) {
            // The 1 and 2 repeat the numbers given to AddAxis above, so change them together.
            CRSGraphCurveData *pCurve =
                pGraph->AddCurve(CStr("Curve " + std::to_string(iCurve + 1)), 1, 2, 0);
            // x runs from 0 to 49.9. The second curve is shifted in phase and raised by 1, so it
            // swings about 1 where the first swings about 0.
            for (int i = 0; i < ciPoints; ++i)
                pCurve->AppendData(i * 0.1, std::sin(i * 0.02 + iCurve) + iCurve);
            pCurve->SetType(NRSGraphCurveData::ceCurve);
        }
        pGraph->AddLegend(CRSGraphLegendData::ceBottom);
    }
}

} // namespace

int main() {
    CStr::InitStringTable(g_baselib_id_lookup);
    SPlatformPaths sPaths = PlatformPaths();
    // The platform's font file where the machine has it, Debian's otherwise.
    if (access(sPaths.szTextFontFile.c_str(), R_OK) != 0)
        sPaths.szTextFontFile = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
    // sPaths is a copy, so a replaced font file takes effect only once it is handed back here,
    // ahead of the first export.
    SetPlatformPaths(sPaths);
    // The process id keeps two runs at the same time from writing to one file; the rounds of a run
    // all reuse the name.
    const std::string szFile = sPaths.szTempFolder + "/orv-bench-report-" + std::to_string(getpid()) + ".pdf";

    CReportModel cModel("Report");
    // Built once, before the clock starts, so the figure covers the export and not the filling of
    // the model.
    BuildModel(cModel);
    double dBest = 1e9;
    for (int iRound = 0; iRound < ciRounds; ++iRound) {
        const auto t = std::chrono::steady_clock::now();
        const CStr szError = NRSSaveAs::ExportHaruPDF(cModel, CStr(szFile));
        const std::chrono::duration<double> d = std::chrono::steady_clock::now() - t;
        // The time is already taken, so this check is not part of it. A text means failure: the
        // file is removed and the run ends without a figure.
        if (!szError.IsEmpty()) {
            std::printf("PDF export failed: %s\n", szError.GetStringPtr());
            unlink(szFile.c_str());
            return 1;
        }
        dBest = std::min(dBest, d.count());
    }
    struct stat sStat;
    // The size must be read before the unlink below; it is that of the last round's file, or -1
    // when stat fails.
    const long lBytes = stat(szFile.c_str(), &sStat) == 0 ? long(sStat.st_size) : -1L;
    unlink(szFile.c_str());
    // A ratio below 1 beats the target: 0.25 s against 0.5 s prints 0.50.
    std::printf("PDF export of %d report pages (header, %d-row table, graph of 2 x %d points; %ld bytes): "
                "%.3f s, target %.3f s, ratio %.2f\n",
                ciPages, ciRows, ciPoints, lBytes, dBest, cdTargetSeconds, dBest / cdTargetSeconds);
    return 0;
}
