/*
 * Checks the Python text that ToMatplotlibPython writes for a report graph, by comparing whole
 * scripts or chosen lines with expected text, so that a change in the writer's wording shows here.
 * Most tests fill an SGraph, turn it into text with Script() and pick the lines they are about
 * with LinesWith(); some call the helpers SetupAxis, Colorref and CjkFontStatement directly. The
 * header, figure and legend strings are shared by several tests and must follow the writer. The
 * scripts are compared, not executed: the last test has python3 parse one.
 */
#include "num/numpolynomial.h"
#include "num/numpolynomialextrap.h"
#include "report/pythonliteral.h"
#include "report/rsgraphdata.h"
#include "report/rsmatplotlib.h"
#include "report/runpython.h"

#include "renderpaths.h"
#include "testsupport.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <vector>

using namespace NRSGraphCurveData;

namespace {

// Axis ids, by which curves and overlay lines name their axes. Tests that add more axes number
// them from 4, and use 9 for an id that no axis has.
constexpr int ciX = 1, ciLeft = 2, ciRight = 3;

// A graph 650 by 650 hundredths of an inch with a bottom, a left and a right axis.
struct SGraph {
    CReportGraphData g;
    SGraph() {
        // The right and bottom edges belong to the frame, so 0 to 649 is 650 units and gives the
        // 6.5 of figsize.
        g.SetFrameRect(SRect(0, 0, 649, 649), false);
        g.AddAxis(CRSGraphAxisData::ceBottom, ciX, CStr("Cycle"));
        g.AddAxis(CRSGraphAxisData::ceLeft, ciLeft, CStr("Volume"));
        g.AddAxis(CRSGraphAxisData::ceRight, ciRight, CStr("Pressure"));
    }
    // Adds a curve on the bottom axis and the given vertical axis, without a depth axis (the last
    // 0). Tests rely on the defaults it leaves: an Akima spline drawn as a solid black line
    // without markers. A test that wants the data points plotted directly sets ceLinear or gives a
    // single point.
    CRSGraphCurveData *Curve(const char *cszTitle, const std::vector<double> &cvdX,
                             const std::vector<double> &cvdY, int iYAxis = ciLeft) {
        CRSGraphCurveData *p = g.AddCurve(CStr(cszTitle), ciX, iYAxis, 0);
        // The shorter vector sets the number of points, so a test can cut a curve short by its x
        // values alone.
        p->SetData(cvdX.data(), cvdY.data(), std::min(cvdX.size(), cvdY.size()));
        return p;
    }
    // Writes the script afresh on each call, so a test can change the graph or the locale between
    // two calls and compare the results.
    std::string Script(const char *cszFormat = "svg") const {
        std::ostringstream os;
        ToMatplotlibPython(g, os, cszFormat);
        return os.str();
    }
};

// The lines of szScript that contain cszPart (with fStart, that begin with it), each with its
// line end.
std::string LinesWith(const std::string &szScript, const char *cszPart, bool fStart = false) {
    // Lines keep the order of the script within one call. Tests that join several calls get the
    // lines grouped by the part searched for, not in script order. Without a match the result is
    // empty, which is how tests state that a statement is not written.
    std::istringstream is(szScript);
    std::string szLine, sz;
    while (std::getline(is, szLine)) {
        const size_t uiAt = szLine.find(cszPart);
        if (fStart ? uiAt == 0 : uiAt != std::string::npos)
            sz += szLine + "\n";
    }
    return sz;
}

// What each script begins with, whatever its format. The style name is chosen when the script
// runs, because matplotlib renamed its seaborn style and an installation may know just one of the
// two names.
const char *const cszHeader = "import orv_cpp.cpp as cpp\n"
                              "import matplotlib.pyplot as plt\n"
                              "import matplotlib as mpl\n"
                              "import numpy as np\n"
                              "mpl.style.use('seaborn-v0_8' if 'seaborn-v0_8' in mpl.style.available else "
                              "'seaborn')\n"
                              "plt.rcParams['axes.formatter.useoffset'] = False\n"
                              "plt.rcParams['text.usetex'] = False\n";
// Follows the header in SVG scripts for the 650 by 650 frame of SGraph. The fonttype 'none' makes
// matplotlib write text as text and not as outlines. Other formats leave that line out and use
// dpi=300.
const char *const cszSvgFigure = "plt.rcParams['svg.fonttype'] = 'none'\n"
                                 "fig, ax1 = plt.subplots(dpi=100, figsize=(6.5, 6.5))\n"
                                 "\n";
// The colour tuple of a pen or title whose colour was not set.
const char *const cszBlack = "(0.000000, 0.000000, 0.000000)";
// The legend above, made from the lines that carry a title, whatever their axes, with each title
// set after the legend was made.
const char *const cszLegend =
    "if legend_lines:\n"
    "    legend = plt.legend(legend_lines, [' '] * legend_lines.__len__(), loc='upper left')\n"
    "    for text, line in zip(legend.get_texts(), legend_lines):\n"
    "        text.set_text(line.get_label())\n"
    "\n";

} // namespace

// Two curves on the left axis (an Akima curve on a straight line, so that its samples can be
// told by hand, and a dashed linear curve with point labels), a point curve on the right axis, a
// shown flat overlay line of the left axis and the legend above, which shows the curves of both
// axes.
TEST(GraphScript, GoldenScriptOfASmallGraph) {
    SGraph s;
    // Both ends are fixed, so set_ylim(0, 10) is written although Run 2 reaches far beyond 10. The
    // right axis stays automatic and gets no limits.
    s.g.GetAxis(ciLeft)->SetAutoscale(false, false);
    s.g.GetAxis(ciLeft)->SetScale(0, 10);
    // The spline is sampled at 11 points per interval, both ends included. From 1 to 3 that makes
    // 22 samples, with x = 2 appearing twice, once as the end of the first interval and once as
    // the start of the second. On this straight line each sample is y = 2x.
    s.Curve("Run 1", {1, 2, 3}, {2, 4, 6});
    CRSGraphCurveData *pB = s.g.AddCurve(CStr("Run 2"), ciX, ciLeft, 0);
    pB->SetInterp(ceLinear);
    pB->SetPenStyle(1);
    pB->SetPenColor(0x00B4771F);
    // Numbers are written with six significant digits: 1234567 becomes 1.23457e+06 while 101.325
    // stays whole. The point with the empty label gets no annotate statement.
    pB->AppendData(1, 101.325, CUnitsStr(CStr("first")));
    pB->AppendData(2, 1e-05, CUnitsStr(CStr("")));
    pB->AppendData(4, 1234567, CUnitsStr(CStr("last")));
    // With this curve the graph has seven points and still gets integer ticks, since the limit of
    // five counts the points of one curve and not of the graph.
    CRSGraphCurveData *pC = s.Curve("Mean", {2}, {14.5}, ciRight);
    pC->SetType(cePoints);
    pC->SetSymbol(ceSymUpTriangle, false);
    // The arguments are slope and value at x = 0, so this is the flat line y = 2.5.
    s.g.AddOverlayLine(0, 2.5, ciX, ciLeft);

    EXPECT_EQ(
        s.Script(),
        std::string(cszHeader) + cszSvgFigure + "legend_lines = []\n" +
            "ax1.set_xlabel('Cycle')\n"
            "ax1.set_xticks(range(1, 5))\n"
            "ax1.xaxis.label.set_color((0.000000, 0.000000, 0.000000))\n"
            "ax1.set_ylabel('Volume')\n"
            "ax1.set_ylim(0, 10)\n"
            "ax1.yaxis.label.set_color((0.000000, 0.000000, 0.000000))\n"
            "ax2 = ax1.twinx()\n"
            "ax2.grid(False)\n"
            "ax2.tick_params(axis='y', direction='in', length=3, width=1)\n"
            "ax2.set_ylabel('Pressure')\n"
            "ax2.yaxis.label.set_color((0.000000, 0.000000, 0.000000))\n"
            "xpoints = np.array([1,2,3,], dtype=np.float64)\n"
            "ypoints = np.array([2,4,6,], dtype=np.float64)\n"
            "sx = "
            "np.array([1,1.1,1.2,1.3,1.4,1.5,1.6,1.7,1.8,1.9,2,2,2.1,2.2,2.3,2.4,2.5,2.6,2.7,2.8,2.9,3,], "
            "dtype=np.float64)\n"
            "sy = np.array([2,2.2,2.4,2.6,2.8,3,3.2,3.4,3.6,3.8,4,4,4.2,4.4,4.6,4.8,5,5.2,5.4,5.6,5.8,6,], "
            "dtype=np.float64)\n"
            "legend_lines += ax1.plot(sx, sy, label='Run 1', marker='', linestyle='-', color=(0.000000, "
            "0.000000, 0.000000))\n"
            "xpoints = np.array([1,2,4,], dtype=np.float64)\n"
            "ypoints = np.array([101.325,1e-05,1.23457e+06,], dtype=np.float64)\n"
            "legend_lines += ax1.plot(xpoints, ypoints, label='Run 2', marker='', linestyle='--', "
            "color=(0.121569, 0.466667, 0.705882))\n"
            "ax1.annotate('first', (1, 101.325))\n"
            "ax1.annotate('last', (4, 1.23457e+06))\n"
            "xpoints = np.array([2,], dtype=np.float64)\n"
            "ypoints = np.array([14.5,], dtype=np.float64)\n"
            "legend_lines += ax2.plot(xpoints, ypoints, label='Mean', marker='^', linestyle='', "
            "color=(0.000000, 0.000000, 0.000000))\n"
            "ax1.axhline(y=2.5, color=(0.000000, 0.000000, 0.000000), linestyle='-')\n" +
            cszLegend);
}

// Axes are set up for the curves that use them. Without curves there are no axis titles and no
// ax2, and an overlay line of the right axis is drawn on ax1. The figure size comes from the
// frame's extent and not its position: 399 - 100 + 1 = 300 units is 3 inches, 349 - 200 + 1 = 150
// is 1.5.
TEST(GraphScript, AGraphWithoutCurvesStillHasItsFigureOverlaysAndLegend) {
    SGraph s;
    s.g.SetFrameRect(SRect(100, 200, 399, 349), false);
    s.g.AddOverlayLine(0, -1.5, ciX, ciRight)->SetPenStyle(1);
    EXPECT_EQ(s.Script(), std::string(cszHeader) +
                              "plt.rcParams['svg.fonttype'] = 'none'\n"
                              "fig, ax1 = plt.subplots(dpi=100, figsize=(3, 1.5))\n"
                              "\n"
                              "legend_lines = []\n"
                              "ax1.axhline(y=-1.5, color=(0.000000, 0.000000, 0.000000), linestyle='--')\n" +
                              cszLegend);
}

// Red is the lowest byte of a COLORREF and blue the third, the reverse of the usual hexadecimal
// notation. In 0x00B4771F red is 0x1F = 31, and 31 / 255 = 0.121569.
TEST(GraphScript, Colorref) {
    // Each component / 255 to six decimals, as python3's "%f" % (c / 255) writes it.
    const struct {
        COLORREF ulColor;
        const char *cszTuple;
    } acCases[] = {
        {0x00B4771F, "(0.121569, 0.466667, 0.705882)"},
        {0x00000000, "(0.000000, 0.000000, 0.000000)"},
        {0x00FFFFFF, "(1.000000, 1.000000, 1.000000)"},
        {0xFF0000FF, "(1.000000, 0.000000, 0.000000)"}, // red in the low byte, bits 24-31 unused
        {0x00010203, "(0.011765, 0.007843, 0.003922)"},
    };
    for (const auto &c : acCases)
        EXPECT_EQ(std::string(Colorref(c.ulColor)), c.cszTuple) << std::hex << c.ulColor;
}

// Ticks at whole numbers are set when the x values are whole, lie from 0 to 10 and no curve has
// more than five points. They run from the smallest to the largest value over the curves, in
// whatever order the points come. Python's range leaves out its end, so the largest is written
// plus one: 10 and 0 give range(0, 11).
TEST(GraphScript, IntegerTicksOnlyForFewWholeXValuesFrom0To10) {
    const double cdNaN = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char *cszCase;
        std::vector<double> vdX;
        // Left empty for a case with one curve: the second curve is then not added.
        std::vector<double> vdOtherX; // a second curve's x values, on a depth axis when fDepth
        bool fDepth;
        const char *cszTicks;
    } acCases[] = {
        {"cycles 1 to 5", {1, 2, 3, 4, 5}, {}, false, "ax1.set_xticks(range(1, 6))\n"},
        {"the ends 0 and 10", {10, 0}, {}, false, "ax1.set_xticks(range(0, 11))\n"},
        {"over two curves", {3, 4}, {7}, false, "ax1.set_xticks(range(3, 8))\n"},
        {"a sixth point", {1, 2, 3, 4, 5, 6}, {}, false, ""},
        {"10.5", {1, 10.5}, {}, false, ""},
        {"-1", {-1, 2}, {}, false, ""},
        {"not a number", {1, cdNaN}, {}, false, ""},
        {"a sixth point on a depth curve", {1, 2}, {1, 2, 3, 4, 5, 6}, true, ""},
        {"a depth curve's x values count", {1, 2}, {9}, true, "ax1.set_xticks(range(1, 10))\n"},
    };
    for (const auto &c : acCases) {
        SGraph s;
        s.Curve("c", c.vdX, c.vdX);
        if (!c.vdOtherX.empty()) {
            // The last argument is the depth axis, with 0 for none. A curve with a depth axis is
            // not plotted as a line, yet its x values and its number of points still count for the
            // ticks.
            CRSGraphCurveData *p = s.g.AddCurve(CStr("o"), ciX, ciLeft, c.fDepth ? ciRight : 0);
            p->SetData(c.vdOtherX.data(), c.vdOtherX.data(), c.vdOtherX.size());
        }
        EXPECT_EQ(LinesWith(s.Script(), "ticks"), c.cszTicks) << c.cszCase;
    }
}

// Samples of the spline are plotted when the interpolation is Akima, the type has a line and there
// are at least two points; otherwise the data points are plotted directly. A sampled curve that
// also shows points takes two statements, since markers belong at the data points and not at the
// samples. The first of them carries the title and the second none, so the legend has one entry
// for the curve.
TEST(GraphScript, PlotStatementsByInterpolationTypeAndPointCount) {
    const std::string szP = "legend_lines += ax1.plot(xpoints, ypoints, label='c', ";
    // The second string is built from the first, so their order in this declaration matters.
    const std::string szS = "ax1.plot(sx, sy", szTitledS = "legend_lines += " + szS;
    const std::string szColor = std::string(", color=") + cszBlack + ")\n";
    const struct {
        EInterp eInterp;
        EType eType;
        size_t uiPoints;
        std::string szPlots;
    } acCases[] = {
        {ceLinear, ceHistogram, 3, szP + "marker='', linestyle=''" + szColor},
        {ceLinear, ceCurve, 3, szP + "marker='', linestyle='-'" + szColor},
        {ceLinear, cePoints, 3, szP + "marker='>', linestyle=''" + szColor},
        {ceLinear, ceCurveAndPoints, 3, szP + "marker='>', linestyle='-'" + szColor},
        {ceAkimaSpline, ceHistogram, 3, szP + "marker='', linestyle=''" + szColor},
        {ceAkimaSpline, cePoints, 3, szP + "marker='>', linestyle=''" + szColor},
        {ceAkimaSpline, ceCurve, 1, szP + "marker='', linestyle='-'" + szColor},
        {ceAkimaSpline, ceCurve, 0, szP + "marker='', linestyle='-'" + szColor},
        {ceAkimaSpline, ceCurveAndPoints, 1, szP + "marker='>', linestyle='-'" + szColor},
        {ceAkimaSpline, ceCurve, 2, szTitledS + ", label='c', marker='', linestyle='-'" + szColor},
        {ceAkimaSpline, ceCurveAndPoints, 3,
         szP + "marker='>', linestyle=''" + szColor + szS + ", marker='', linestyle='-'" + szColor},
    };
    for (const auto &c : acCases) {
        SGraph s;
        const std::vector<double> vd{0, 1, 2};
        // Cutting the x values sets the number of points. With none, empty arrays are still
        // plotted and the curve keeps its legend entry.
        CRSGraphCurveData *p = s.Curve("c", std::vector<double>(vd.begin(), vd.begin() + c.uiPoints), vd);
        p->SetType(c.eType);
        p->SetInterp(c.eInterp);
        // Set for each type, to show that histograms and plain curves write an empty marker
        // although they have a symbol.
        p->SetSymbol(ceSymRightTriangle, false);
        EXPECT_EQ(LinesWith(s.Script(), ".plot("), c.szPlots)
            << c.eInterp << " " << c.eType << " " << c.uiPoints;
    }
}

// The four triangles have markers of their own; circle, square and no symbol all give 'o' when the
// type shows points. Pen style 1 gives dashes, while style 2 is drawn solid like 0.
TEST(GraphScript, SymbolMarkersAndDashes) {
    const struct {
        ESymbol eSymbol;
        int iPenStyle;
        const char *cszStyle;
    } acCases[] = {
        {ceSymLeftTriangle, 0, "marker='<', linestyle='-'"},
        {ceSymRightTriangle, 1, "marker='>', linestyle='--'"},
        {ceSymUpTriangle, 2, "marker='^', linestyle='-'"},
        {ceSymDnTriangle, 0, "marker='v', linestyle='-'"},
        {ceSymCircle, 0, "marker='o', linestyle='-'"},
        {ceSymSquare, 0, "marker='o', linestyle='-'"},
        {ceSymNone, 0, "marker='o', linestyle='-'"},
    };
    for (const auto &c : acCases) {
        SGraph s;
        CRSGraphCurveData *p = s.Curve("c", {0, 1}, {0, 1});
        // Linear interpolation puts marker and line style into one statement. As a spline, these
        // two points would be written as a marker statement and a line statement, and the expected
        // text would not be found.
        p->SetInterp(ceLinear);
        p->SetType(ceCurveAndPoints);
        p->SetSymbol(c.eSymbol, false);
        p->SetPenStyle(c.iPenStyle);
        EXPECT_NE(s.Script().find(c.cszStyle), std::string::npos) << c.eSymbol;
    }
}

// Hidden curves take no part either: no plot, no axis, no say in the ticks.
TEST(GraphScript, AxesComeFromTheFirstCurvesThatTakePart) {
    SGraph s;
    // Without a legend the plot statements have no "legend_lines +=" before them. They then begin
    // with "ax", which the search at the end of the test needs.
    s.g.AddLegend(CRSGraphLegendData::ceNone);
    s.g.AddAxis(CRSGraphAxisData::ceBottom, 4, CStr("Time"));
    s.g.AddAxis(CRSGraphAxisData::ceLeft, 5, CStr("Other"));
    s.g.AddAxis(CRSGraphAxisData::ceBottom, 6, CStr("Hidden x"));
    s.g.AddAxis(CRSGraphAxisData::ceLeft, 7, CStr("Hidden y"));
    // Added first, so that its axes 6 and 7 and its x value 7 would appear in the script if hidden
    // curves were counted.
    CRSGraphCurveData *pHidden = s.g.AddCurve(CStr("hidden"), 6, 7, 0);
    pHidden->AppendData(7, 7);
    pHidden->SetHide();
    s.Curve("on a depth axis", {1}, {1})->SetDepthDataSet(CDataSetColumn::Create(), ciRight);
    s.g.AddCurve(CStr("unknown axis"), 9, ciLeft, 0)->AppendData(1, 1);
    // The first curve that is drawn. It brings in ax2 with the title Pressure and gives the x axis
    // its title Cycle. The next curve gives the left axis its title Other, but its own x axis,
    // Time, comes too late and is not written. The last curve finds both its axes set up and adds
    // just its plot.
    s.Curve("right", {1}, {2}, ciRight);
    s.g.AddCurve(CStr("left on other axes"), 4, 5, 0)->AppendData(1, 3);
    s.Curve("left", {1}, {4});
    EXPECT_EQ(LinesWith(s.Script(), "ax", true),
              "ax2 = ax1.twinx()\n"
              "ax2.grid(False)\n"
              "ax2.tick_params(axis='y', direction='in', length=3, width=1)\n"
              "ax2.set_ylabel('Pressure')\n"
              "ax2.yaxis.label.set_color((0.000000, 0.000000, 0.000000))\n"
              "ax1.set_xlabel('Cycle')\n"
              "ax1.set_xticks(range(1, 2))\n"
              "ax1.xaxis.label.set_color((0.000000, 0.000000, 0.000000))\n"
              "ax1.set_ylabel('Other')\n"
              "ax1.yaxis.label.set_color((0.000000, 0.000000, 0.000000))\n"
              "ax2.plot(xpoints, ypoints, label='right', marker='', linestyle='-', "
              "color=(0.000000, 0.000000, 0.000000))\n"
              "ax1.plot(xpoints, ypoints, label='left on other axes', marker='', "
              "linestyle='-', color=(0.000000, 0.000000, 0.000000))\n"
              "ax1.plot(xpoints, ypoints, label='left', marker='', linestyle='-', "
              "color=(0.000000, 0.000000, 0.000000))\n");
}

// A fixed minimum with an automatic maximum is written as limits when the data are narrower than
// the minimum separation; the upper limit is then minimum plus separation, 2 + 0.5 = 2.5. Data as
// wide as the separation, 1 to 1.5, leave the scale to matplotlib, as does an automatic minimum.
TEST(GraphScript, AxisLimitsFollowTheAutomaticScaleFlags) {
    const struct {
        const char *cszCase;
        bool fMinAuto, fMaxAuto;
        // A range without data is given with its ends reversed, the largest double as the lower
        // one. Its width is negative and so counts as narrower than the separation.
        double dLo, dHi; // the data range
        const char *cszLimits;
    } acCases[] = {
        {"both automatic", true, true, 0, 1, ""},
        {"minimum automatic", true, false, 0, 1, ""},
        {"both fixed", false, false, 0, 100, "ax1.set_xlim(2, 8)\n"},
        {"maximum automatic, data narrower than the separation", false, true, 1, 1.4,
         "ax1.set_xlim(2, 2.5)\n"},
        {"maximum automatic, data as wide as the separation", false, true, 1, 1.5, ""},
        {"maximum automatic, no data", false, true, std::numeric_limits<double>::max(),
         -std::numeric_limits<double>::max(), "ax1.set_xlim(2, 2.5)\n"},
    };
    for (const auto &c : acCases) {
        CRSGraphAxisData axis(CRSGraphAxisData::ceBottom, 1);
        axis.SetTitleText(CUnitsStr(CStr("T")));
        axis.SetTitleColor(0x00B4771F);
        axis.SetAutoscale(c.fMinAuto, c.fMaxAuto);
        axis.SetScale(2, 8);
        axis.SetMinSeparation(0.5);
        std::ostringstream os;
        SetupAxis("ax1", "x", axis, os, {c.dLo, c.dHi}, false, 1, 1);
        EXPECT_EQ(os.str(), std::string("ax1.set_xlabel('T')\n") + c.cszLimits +
                                "ax1.xaxis.label.set_color((0.121569, 0.466667, 0.705882))\n")
            << c.cszCase;
    }
    CRSGraphAxisData axis(CRSGraphAxisData::ceLeft, 2);
    std::ostringstream os;
    // The flag asks for integer ticks and the last two arguments are the first and last of them,
    // so 3 and 7 give range(3, 8). The axis is used as constructed: it writes an empty title in
    // black, and no limits because its scale is automatic.
    SetupAxis("ax2", "y", axis, os, {0, 1}, true, 3, 7);
    EXPECT_EQ(os.str(), "ax2.set_ylabel('')\nax2.set_xticks(range(3, 8))\nax2.yaxis.label.set_color(" +
                            std::string(cszBlack) + ")\n");
}

// A logarithmic axis is set logarithmic before its limits, of which it takes only those above 0;
// an inverted one is turned after them.
TEST(GraphScript, LogarithmicAndInvertedAxes) {
    // One limit at 0 drops the whole set_xlim statement, the valid limit of 100 included, because
    // a logarithmic scale cannot show 0. The inversion has to come last, since a later set_xlim
    // with ascending limits would turn the axis back.
    const struct {
        const char *cszCase;
        bool fLog, fInverted;
        double dMin, dMax;
        const char *cszStatements;
    } acCases[] = {
        {"logarithmic", true, false, 0.1, 100, "ax1.set_xscale('log')\nax1.set_xlim(0.1, 100)\n"},
        {"logarithmic, a limit at 0", true, false, 0, 100, "ax1.set_xscale('log')\n"},
        {"inverted", false, true, 0, 100, "ax1.set_xlim(0, 100)\nax1.invert_xaxis()\n"},
        {"both", true, true, 1, 10, "ax1.set_xscale('log')\nax1.set_xlim(1, 10)\nax1.invert_xaxis()\n"},
    };
    for (const auto &c : acCases) {
        CRSGraphAxisData axis(CRSGraphAxisData::ceBottom, 1);
        if (c.fLog)
            axis.SetLogarithmic();
        axis.SetScaleInverted(c.fInverted);
        // Both ends are fixed because an automatic scale would write no limits, and their place
        // among the statements could not be checked.
        axis.SetAutoscale(false, false);
        axis.SetScale(c.dMin, c.dMax);
        std::ostringstream os;
        SetupAxis("ax1", "x", axis, os, {1, 2}, false, 1, 1);
        EXPECT_EQ(os.str(), std::string("ax1.set_xlabel('')\n") + c.cszStatements +
                                "ax1.xaxis.label.set_color(" + cszBlack + ")\n")
            << c.cszCase;
    }
}

// Report texts go in as matplotlib is to draw them as given: "$" escaped (no math), U+FFFD for
// characters that XML does not admit and for bytes that are not UTF-8. Only a titled curve's line
// goes into the legend, whatever its title begins with.
TEST(GraphScript, ReportTextsAreWrittenToBeDrawnAsGiven) {
    SGraph s;
    s.g.GetAxis(ciX)->SetTitleText(CUnitsStr(CStr("cost $5 and $6")));
    // The literal is split after the hexadecimal escapes because b, c and d are hexadecimal digits
    // and would be read as part of them. It holds two control characters, a tab, U+FFFE and a lone
    // byte 0xE9. The tab is kept and written as an escape; the others each become U+FFFD.
    s.g.GetAxis(ciLeft)->SetTitleText(CUnitsStr(CStr("a\x01"
                                                     "b\x0c"
                                                     "c\t\xef\xbf\xbe"
                                                     "d\xe9")));
    // matplotlib leaves lines whose label begins with an underscore out of a legend. The script
    // therefore makes the legend with blank texts and sets the titles afterwards, and this curve
    // must still be added to legend_lines.
    CRSGraphCurveData *p = s.Curve("_hidden", {1, 2}, {3, 4});
    p->SetInterp(ceLinear);
    PCDataSetColumn pLabels = CDataSetColumn::Create();
    // Each "$" gets one backslash whatever stands before it, and the literal then doubles each
    // backslash. The leading backslash and "$" thus come out as four backslashes and a "$" in the
    // script.
    pLabels->AppendItem(CStr("\\$\\frac{$"));
    p->SetLabelDataSet(pLabels);
    s.Curve("", {1, 2}, {3, 4})->SetInterp(ceLinear);
    const std::string szScript = s.Script();
    EXPECT_EQ(LinesWith(szScript, "label('") + LinesWith(szScript, "annotate") +
                  LinesWith(szScript, ".plot("),
              "ax1.set_xlabel('cost \\\\$5 and \\\\$6')\n"
              "ax1.set_ylabel('a\xef\xbf\xbd"
              "b\xef\xbf\xbd"
              "c\\x09\xef\xbf\xbd"
              "d\xef\xbf\xbd')\n"
              "ax1.annotate('\\\\\\\\$\\\\frac{\\\\$', (1, 3))\n"
              "legend_lines += ax1.plot(xpoints, ypoints, label='_hidden', marker='', linestyle='-', color=" +
                  std::string(cszBlack) +
                  ")\n"
                  "ax1.plot(xpoints, ypoints, label='', marker='', linestyle='-', color=" +
                  cszBlack + ")\n");
}

// The first label is written at its point, the second is empty and the third has no point to stand
// at, as the curve has two.
TEST(GraphScript, PointLabelsNeedATextAndAPoint) {
    SGraph s;
    CRSGraphCurveData *p = s.Curve("c", {1, 2}, {3, 4});
    p->SetInterp(ceLinear);
    PCDataSetColumn pLabels = CDataSetColumn::Create();
    pLabels->AppendItem(CStr("a"));
    pLabels->AppendItem(CStr(""));
    pLabels->AppendItem(CStr("no point"));
    p->SetLabelDataSet(pLabels);
    EXPECT_EQ(LinesWith(s.Script(), "annotate"), "ax1.annotate('a', (1, 3))\n");
    p->SetLabelDataSet(nullptr); // the slot unused
    EXPECT_EQ(LinesWith(s.Script(), "annotate"), "");
}

// Shown straight overlay lines, on the axes of their vertical axis: a flat one as a horizontal
// line, a sloped one through its values from well before to well after the x range shown (0 to 1
// without curves), at the points where its extrapolation begins as well.
TEST(GraphScript, OnlyShownStraightOverlayLinesAreDrawn) {
    // The sloped lines are drawn far beyond the range shown. With scalex and scaley off they do
    // not widen the axes' automatic scales.
    const std::string szStyle = std::string("color=") + cszBlack + ", linestyle='-'";
    const std::string szSloped = ", " + szStyle + ", scalex=False, scaley=False)\n";
    const struct {
        const char *cszCase;
        std::function<void(SGraph &)> fnAdd;
        std::string szLine;
    } acCases[] = {
        {"flat and shown", [](SGraph &s) { s.g.AddOverlayLine(0, 2.5, ciX, ciLeft); },
         "ax1.axhline(y=2.5, " + szStyle + ")\n"},
        {"dashed, coloured",
         [](SGraph &s) {
             CRSGraphOverlayData *p = s.g.AddOverlayLine(0, 7, ciX, ciLeft);
             p->SetPenStyle(1);
             p->SetPenColor(0x00B4771F);
         },
         "ax1.axhline(y=7, color=(0.121569, 0.466667, 0.705882), linestyle='--')\n"},
        {"flat, of the right axis, with a right axis",
         [](SGraph &s) {
             // A curve on the right axis is what creates ax2; without one the overlay line would
             // be drawn on ax1.
             s.Curve("r", {1}, {1}, ciRight);
             s.g.AddOverlayLine(0, 3, ciX, ciRight);
         },
         "ax2.axhline(y=3, " + szStyle + ")\n"},
        {"sloped", [](SGraph &s) { s.g.AddOverlayLine(3, -4, ciX, ciLeft); },
         "ax1.plot([-1,0,1,2,], [-7,-4,-1,2,]" + szSloped},
        {"sloped, over the curves' x values",
         [](SGraph &s) {
             // The line extends past the curves by the width of their range on both sides: 2 to 5
             // is 3 wide, so x runs from -1 to 8. At x = -1 the value is 1 - (-1) = 2.
             s.Curve("c", {2, 5}, {0, 0})->SetInterp(ceLinear);
             s.g.AddOverlayLine(-1, 1, ciX, ciLeft);
         },
         "ax1.plot([-1,2,5,8,], [2,-1,-4,-7,]" + szSloped},
        {"sloped, constant beyond 1 and 3",
         [](SGraph &s) {
             s.Curve("c", {0, 4}, {0, 0})->SetInterp(ceLinear);
             // This is y = x between 1 and 3 and constant outside, with the upper bound given
             // first. The bounds join the x values as corners: below 1 the line stays at 1, above
             // 3 at 3. Without them it would be drawn slanted from 0 to 4.
             s.g.AddOverlayPolynomial(CNumPolynomialExtrap(CNumPolynomial(0.0, 1.0), 3,
                                                           CNumPolynomialExtrap::ceConstant, 1,
                                                           CNumPolynomialExtrap::ceConstant),
                                      ciX, ciLeft);
         },
         "ax1.plot([-4,0,1,3,4,8,], [1,1,1,3,3,3,]" + szSloped},
        {"hidden", [](SGraph &s) { s.g.AddOverlayLine(0, 1, ciX, ciLeft)->SetShow(false); }, ""},
        {"vertical", [](SGraph &s) { s.g.AddOverlayVerticalLine(1, ciX, ciLeft); }, ""},
        {"quadratic",
         [](SGraph &s) {
             s.g.AddOverlayPolynomial(CNumPolynomialExtrap(CNumPolynomial(1.0, 2.0, 3.0)), ciX, ciLeft);
         },
         ""},
        {"no such axis", [](SGraph &s) { s.g.AddOverlayLine(0, 1, ciX, 9); }, ""},
        {"sloped, no such x axis", [](SGraph &s) { s.g.AddOverlayLine(1, 1, 9, ciLeft); }, ""},
    };
    for (const auto &c : acCases) {
        SGraph s;
        c.fnAdd(s);
        // Flat lines are found by axhline and sloped ones by scalex, which the plots of the curves
        // do not contain. A case therefore sees its overlay line and not the curve it may have
        // added.
        EXPECT_EQ(LinesWith(s.Script(), "axhline") + LinesWith(s.Script(), "scalex"), c.szLine) << c.cszCase;
    }
}

// On a logarithmic axis, what a straight line is: closely spaced points, evenly in the logarithm,
// from a decade before to a decade after the range of the curves.
TEST(GraphScript, ASlopedOverlayLineOnALogarithmicAxisIsCurved) {
    SGraph s;
    s.g.GetAxis(ciX)->SetLogarithmic();
    s.Curve("c", {1, 10}, {1, 1})->SetInterp(ceLinear);
    s.g.AddOverlayLine(2, 0, ciX, ciLeft);
    // The curves span 1 to 10, so the line runs from 0.1 to 100. The second x value, 0.107152, is
    // 0.03 decades above the first, which makes 100 even steps over the three decades. The y
    // values are 2x, from 0.2 to 200.
    const std::string szLine = LinesWith(s.Script(), "scalex");
    ASSERT_EQ(szLine.rfind("ax1.plot([0.1,0.107152,", 0), 0u) << szLine;
    EXPECT_NE(szLine.find(",100,], [0.2,0.214304,"), std::string::npos) << szLine;
    EXPECT_NE(szLine.find(",200,]"), std::string::npos) << szLine;
}

// The type given to AddLegend takes the place of the legend above that a graph has by default. For
// the other types neither the legend nor the legend_lines list is written, and a graph without
// curves ends after its figure.
TEST(GraphScript, OnlyTheLegendAboveIsWritten) {
    for (auto eType :
         {CRSGraphLegendData::ceNone, CRSGraphLegendData::ceAboveHorz, CRSGraphLegendData::ceLeft,
          CRSGraphLegendData::ceRight, CRSGraphLegendData::ceBottom}) {
        SGraph s;
        s.g.AddLegend(eType);
        const bool fAbove = eType == CRSGraphLegendData::ceAboveHorz;
        EXPECT_EQ(s.Script(), std::string(cszHeader) + cszSvgFigure +
                                  (fAbove ? std::string("legend_lines = []\n") + cszLegend : ""))
            << eType;
    }
}

// German and French locales write a decimal comma and may group thousands, and either would break
// the Python program. The frame is 100000 units high so that the figure size has a number of four
// digits, 1000. The curve adds NaN and both infinities, which have to be written as numpy's names.
TEST(GraphScript, NumbersDoNotDependOnTheLocale) {
    const double cdInf = std::numeric_limits<double>::infinity();
    SGraph s;
    s.g.SetFrameRect(SRect(0, 0, 1249, 99999), false);
    s.Curve("c", {0.5, 1.25, 2e6, 1.5}, {-3.75, std::nan(""), cdInf, -cdInf})->SetInterp(ceLinear);
    s.g.AddOverlayLine(0, 1234.5, ciX, ciLeft)->SetPenColor(0x00B4771F);
    const char *const cszNumbers =
        "fig, ax1 = plt.subplots(dpi=100, figsize=(12.5, 1000))\n"
        "xpoints = np.array([0.5,1.25,2e+06,1.5,], dtype=np.float64)\n"
        "ypoints = np.array([-3.75,np.nan,np.inf,-np.inf,], dtype=np.float64)\n"
        "ax1.axhline(y=1234.5, color=(0.121569, 0.466667, 0.705882), linestyle='-')\n";
    // Written before a locale is set. The scripts made under the locales must equal this one,
    // whose numbers are then checked against the expected text.
    const std::string szC = s.Script();
    for (const char *cszLocale : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        CScopedLocale locale(cszLocale);
        // The test fails, and does not skip, on a system where one of these locales is not
        // installed.
        ASSERT_TRUE(locale.Set()) << cszLocale;
        EXPECT_EQ(s.Script(), szC) << cszLocale;
    }
    EXPECT_EQ(LinesWith(szC, "figsize") + LinesWith(szC, "points =") + LinesWith(szC, "axhline"), cszNumbers);
}

// A font is chosen by language and territory together, and the name must end there or go on with
// "." or "@". So "ja" is too short, "ja_JPX" does not match, and the list of categories that
// setlocale can return for mixed settings is not searched. Null gives no statement.
TEST(GraphScript, OtherFormatsTakeTheFontOfCJKLocales) {
    const struct {
        const char *cszLocale;
        const char *cszFont;
    } acCases[] = {
        {"ja_JP.UTF-8", "plt.rcParams['font.family'] = ['Source Han Sans JP']\n"},
        {"ja_JP.eucJP", "plt.rcParams['font.family'] = ['Source Han Sans JP']\n"},
        {"ko_KR", "plt.rcParams['font.family'] = ['Source Han Sans KR']\n"},
        {"zh_CN@pinyin", "plt.rcParams['font.family'] = ['Source Han Sans CN']\n"},
        {"zh_TW.UTF-8", ""},
        {"ja", ""},
        {"ja_JPX", ""},
        {"C", ""},
        {"LC_CTYPE=ja_JP.UTF-8;LC_NUMERIC=C", ""},
        {nullptr, ""},
    };
    for (const auto &c : acCases)
        EXPECT_EQ(CjkFontStatement(c.cszLocale), c.cszFont) << (c.cszLocale ? c.cszLocale : "null");

    SGraph s;
    // With no legend and no curves, a script is just its header, the font line if there is one,
    // and the figure.
    s.g.AddLegend(CRSGraphLegendData::ceNone);
    const std::string szFigure = "fig, ax1 = plt.subplots(dpi=300, figsize=(6.5, 6.5))\n\n";
    EXPECT_EQ(s.Script("png"), cszHeader + szFigure);
    CScopedLocale locale("ja_JP.UTF-8");
    ASSERT_TRUE(locale.Set());
    // Under the same Japanese locale PDF gets the font line and SVG does not.
    EXPECT_EQ(s.Script("pdf"), cszHeader + std::string(acCases[0].cszFont) + szFigure);
    EXPECT_EQ(s.Script("svg"), std::string(cszHeader) + cszSvgFigure);
}

// Titles and labels that would end their literal or the statement: the program still parses
// (python3's own parser is the judge), and each text is one escaped literal.
TEST(GraphScript, TextsCannotChangeTheProgram) {
    // Would close the string and the call and run a command if its quotes were written unescaped.
    const std::string szInjection = "x');import os;os.system('touch pwned');#";
    const std::string aszTexts[] = {"It's",
                                    "back\\slash\\",
                                    "two\nlines\r",
                                    szInjection,
                                    "tab\there",
                                    "\xe2\x82\xac 5 \xc2\xb0"
                                    "C"};
    SGraph s;
    s.g.GetAxis(ciX)->SetTitleText(CUnitsStr(CStr(aszTexts[0])));
    s.g.GetAxis(ciLeft)->SetTitleText(CUnitsStr(CStr(aszTexts[1])));
    CRSGraphCurveData *p = s.Curve(aszTexts[2].c_str(), {1, 2, 3, 4}, {1, 2, 3, 4});
    p->SetType(ceCurveAndPoints);
    PCDataSetColumn pLabels = CDataSetColumn::Create();
    // The last three texts become the labels of the first three points; the fourth point has none.
    for (size_t i = 3; i < 6; ++i)
        pLabels->AppendItem(CStr(aszTexts[i]));
    p->SetLabelDataSet(pLabels);
    const std::string szScript = s.Script();
    for (const std::string &sz : aszTexts)
        EXPECT_NE(szScript.find(NPython::StringLiteral(sz)), std::string::npos) << sz;
    // The title is in the statement that plots the markers, since a spline with points is written
    // as two statements.
    EXPECT_NE(szScript.find("label='two\\nlines\\r', marker='o'"), std::string::npos);
    EXPECT_NE(szScript.find("ax1.annotate('x\\');import os;os.system(\\'touch pwned\\');#', (1, 1))"),
              std::string::npos);

    // python3 parses the program, finds each text as one string constant, and no import but the
    // header's; the texts reach it as raw UTF-8 in a file of their own. (In the child's namespace
    // len is the block's length.)
    CRenderPaths paths(NTest::Python3());
    const std::string szScriptFile = paths.Root() + "/script.py", szTextFile = paths.Root() + "/texts";
    NTest::WriteFile(szScriptFile, szScript);
    // The texts are separated by NUL, which none of them contains, whereas they do contain line
    // breaks.
    std::string szTexts;
    for (const std::string &sz : aszTexts)
        szTexts += sz + '\0';
    // The last NUL is left out; otherwise split would return a seventh, empty text and the check
    // for six would fail.
    NTest::WriteFile(szTextFile, szTexts.substr(0, szTexts.size() - 1));
    // A failed assert is to make the run return false. The list of imports is compared whole and
    // in order, so an "import os" that got out of its string would be noticed even though each
    // text was found. The program is parsed and not executed, which needs no matplotlib.
    EXPECT_TRUE(CRunPython::Run(
        "import ast\n"
        "tree = ast.parse(open(" +
        NPython::StringLiteral(szScriptFile) +
        ", 'rb').read())\n"
        "texts = open(" +
        NPython::StringLiteral(szTextFile) +
        ", 'rb').read().decode('utf-8').split('\\0')\n"
        "strings = [n.value for n in ast.walk(tree) if isinstance(n, ast.Constant) and isinstance(n.value, "
        "str)]\n"
        "assert texts.__len__() == 6 and all(t in strings for t in texts)\n"
        "imports = [a.name for n in ast.walk(tree) if isinstance(n, (ast.Import, ast.ImportFrom)) for a in "
        "n.names]\n"
        "assert imports == ['orv_cpp.cpp', 'matplotlib.pyplot', 'matplotlib', 'numpy'], imports\n"));
}
