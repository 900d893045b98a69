// Graph rendering to SVG through the persistent python3 child, beside matplotlib's own work on the
// same figure in one python3 process. The child exists to save the interpreter's start and the
// imports on every graph, so its warm render should cost little more than matplotlib itself
// (target: at most 1.3 times). Prints the first render (start and imports included), the median
// of 20 warm renders, one render through a fresh python3, and the anchor's median.
#include "base/timetimer.h"
#include "linux/platformpaths.h"
#include "report/pythonliteral.h"
#include "report/rsgraphdata.h"
#include "report/rsgraphsvg.h"
#include "report/rsmatplotlib.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <rapidjson/document.h>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <vector>

namespace {

constexpr int ciRenders = 20;

// A result page's graph: three curves of 25 points (one an Akima spline, one with point labels),
// a mean line and the legend.
void MakeGraph(CReportGraphData &g) {
    g.SetFrameRect(SRect(0, 0, 649, 449), false);
    g.AddAxis(CRSGraphAxisData::ceBottom, 1, CStr("Pressure"));
    g.AddAxis(CRSGraphAxisData::ceLeft, 2, CStr("Volume"));
    for (int iCurve = 0; iCurve < 3; ++iCurve) {
        CRSGraphCurveData *p = g.AddCurve(CStr("Run " + std::to_string(iCurve + 1)), 1, 2, 0);
        p->SetProperties(iCurve == 0 ? NRSGraphCurveData::ceCurveAndPoints : NRSGraphCurveData::cePoints,
                         static_cast<uint16_t>(iCurve), 0);
        for (int i = 0; i < 25; ++i) {
            const double x = 5 + 4.0 * i, y = 1.2 + 0.01 * iCurve + 0.05 * std::exp(-x / 30);
            if (iCurve == 2)
                p->AppendData(x, y, CUnitsStr(CStr(i % 5 == 0 ? std::to_string(i) : "")));
            else
                p->AppendData(x, y);
        }
    }
    g.AddOverlayLine(0, 1.21, 1, 2);
}

double Milliseconds(const CTimeTimer &timer) { return static_cast<double>(timer.Elapsed().MilliSeconds()); }

// Runs szCommand; its first line of output, "" when it failed.
std::string RunCommand(const std::string &szCommand) {
    std::string sz;
    if (FILE *pipe = popen(szCommand.c_str(), "r")) {
        char ac[256];
        if (fgets(ac, sizeof ac, pipe))
            sz = ac;
        if (pclose(pipe) != 0)
            sz.clear();
    }
    return sz;
}

} // namespace

int main() {
    char acFolder[] = "/tmp/bench-render-XXXXXX";
    if (!mkdtemp(acFolder))
        return 1;
    const std::string szFolder = acFolder;
    SPlatformPaths sPaths = PlatformPaths();
    sPaths.szPython3 = ORV_PYTHON3_WITH_ORV_CPP;
    sPaths.szTempFolder = szFolder;
    SetPlatformPaths(sPaths);
    // The rendering program's style name is deprecated; the children inherit this.
    setenv("PYTHONWARNINGS", "ignore::DeprecationWarning", 1);

    CReportGraphData g;
    MakeGraph(g);
    rapidjson::Document doc;
    CTimeTimer timer;
    const bool fFirst = ToJson(doc.GetAllocator(), g)["svg"].GetStringLength() > 0;
    const double dFirst = Milliseconds(timer);
    std::vector<double> vdWarm;
    bool fWarm = true;
    for (int i = 0; i < ciRenders; ++i) {
        timer.Reset();
        fWarm = ToJson(doc.GetAllocator(), g)["svg"].GetStringLength() > 0 && fWarm;
        vdWarm.push_back(Milliseconds(timer));
    }
    std::sort(vdWarm.begin(), vdWarm.end());
    const double dWarm = (vdWarm[ciRenders / 2 - 1] + vdWarm[ciRenders / 2]) / 2;

    // The same program as one file, saving to a file of its own.
    const std::string szScript = szFolder + "/graph.py";
    {
        std::ostringstream os;
        ToMatplotlibPython(g, os, "svg");
        os << "plt.savefig(" << NPython::StringLiteral(szFolder + "/graph.svg")
           << ", format='svg', bbox_inches='tight')\nplt.close()\n";
        std::ofstream(szScript) << os.str();
    }
    timer.Reset();
    const bool fFresh =
        RunCommand(std::string(ORV_PYTHON3_WITH_ORV_CPP) + " " + szScript + " && echo ok") == "ok\n";
    const double dFresh = Milliseconds(timer);
    double dAnchor = 0, dAnchorBest = 0;
    const std::string szAnchor =
        RunCommand(std::string(ORV_PYTHON3_WITH_ORV_CPP) + " " + ORV_BENCH_DIR + "/graphrender_anchor.py " +
                   szScript + " " + std::to_string(ciRenders));
    const bool fAnchor = std::sscanf(szAnchor.c_str(), "%lf %lf", &dAnchor, &dAnchorBest) == 2;
    dAnchor *= 1000;

    std::printf("graph to SVG, first render through the persistent child (start and imports) %8.1f ms%s\n",
                dFirst, fFirst ? "" : "  FAILED");
    std::printf("graph to SVG, warm render through the persistent child, median of %d      %8.1f ms%s\n",
                ciRenders, dWarm, fWarm ? "" : "  FAILED");
    std::printf("graph to SVG, one render through a fresh python3                         %8.1f ms%s\n",
                dFresh, fFresh ? "" : "  FAILED");
    if (fAnchor)
        std::printf("matplotlib: the same figure built and saved in one python3, median of %d %8.1f ms\n"
                    "warm render / matplotlib %.2f (target at most 1.30); fresh python3 / warm render %.1f\n",
                    ciRenders, dAnchor, dWarm / dAnchor, dFresh / dWarm);
    else
        std::printf("matplotlib anchor failed\n");
    std::error_code ec;
    std::filesystem::remove_all(szFolder, ec);
    return fFirst && fWarm && fFresh && fAnchor ? 0 : 1;
}
