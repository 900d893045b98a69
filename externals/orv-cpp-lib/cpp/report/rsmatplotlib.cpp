#include "report/rsmatplotlib.h"

#include "base/unitscontext.h"
#include "report/pythonliteral.h"
#include "report/rsgraphcurveinterpolate.h"
#include "report/rsgraphdata.h"
#include "report/runpython.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <vector>

namespace {

using NPython::StringLiteral;
using NRSGraphCurveData::ceAkimaSpline;

// The way a default output stream writes a double ("%g"), in the C locale; numpy's names for what
// is not a number, which a plain "%g" would write as undefined python3 names.
std::string Number(double d) {
    if (std::isnan(d))
        return "np.nan";
    if (std::isinf(d))
        return d > 0 ? "np.inf" : "-np.inf";
    char ac[32];
    const std::to_chars_result r = std::to_chars(ac, ac + sizeof ac, d, std::chars_format::general, 6);
    return std::string(ac, r.ptr);
}

std::string Fixed6(double d) {
    char ac[32];
    const std::to_chars_result r = std::to_chars(ac, ac + sizeof ac, d, std::chars_format::fixed, 6);
    return std::string(ac, r.ptr);
}

// The smallest and largest value added; with none, the largest finite double and its negative.
struct SRange {
    double dLo = std::numeric_limits<double>::max();
    double dHi = -std::numeric_limits<double>::max();
    void Add(const std::vector<double> &cvd) {
        for (double d : cvd) {
            if (d < dLo)
                dLo = d;
            if (d > dHi)
                dHi = d;
        }
    }
    std::pair<double, double> Pair() const { return {dLo, dHi}; }
};

// A curve that takes part, with its axes and its number lists.
struct SPlotCurve {
    const CRSGraphCurveData *pCurve;
    const CRSGraphAxisData *pXAxis;
    const CRSGraphAxisData *pYAxis;
    const std::vector<double> *pvdX;
    const std::vector<double> *pvdY;
    bool fRight;
    const char *Axes() const { return fRight ? "ax2" : "ax1"; }
};

std::vector<SPlotCurve> PlotCurves(const CReportGraphData &cData) {
    std::vector<SPlotCurve> vCurves;
    for (const auto &pCurve : cData.GetCurves()) {
        const auto pX = pCurve->GetHorzDataSet();
        const auto pY = pCurve->GetVertDataSet();
        const CRSGraphAxisData *pXAxis = cData.GetAxis(pCurve->GetHorzAxisID());
        const CRSGraphAxisData *pYAxis = cData.GetAxis(pCurve->GetVertAxisID());
        if (pCurve->GetDepthAxisID() != 0 || !pX || !pY || !pXAxis || !pYAxis)
            continue;
        vCurves.push_back({pCurve.get(), pXAxis, pYAxis, &pX->GetFloatList(), &pY->GetFloatList(),
                           pYAxis->GetType() == CRSGraphAxisData::ceRight});
    }
    return vCurves;
}

// Whole-number x ticks: every curve has at most 5 x values, each a whole number from 0 to 10.
bool IntegerTicks(const CReportGraphData &cData, int &riMin, int &riMax) {
    riMin = 10;
    riMax = 0;
    for (const auto &pCurve : cData.GetCurves()) {
        const auto pX = pCurve->GetHorzDataSet();
        if (!pX)
            continue;
        const std::vector<double> &cvdX = pX->GetFloatList();
        if (cvdX.size() > 5)
            return false;
        for (double d : cvdX) {
            if (!(d >= 0 && d <= 10 && d == std::floor(d)))
                return false;
            riMin = std::min(riMin, static_cast<int>(d));
            riMax = std::max(riMax, static_cast<int>(d));
        }
    }
    return true;
}

// "name = np.array([v,v,...,], dtype=np.float64)" with the values through the axis's display
// conversion.
void WriteArray(std::ostream &os, const char *cszName, const std::vector<double> &cvd,
                const CRSGraphAxisData &cAxis) {
    os << cszName << " = np.array([";
    for (double d : cvd)
        os << Number(cAxis.DisplayValue(d)) << ",";
    os << "], dtype=np.float64)\n";
}

const char *SymbolMarker(NRSGraphCurveData::ESymbol eSymbol) {
    switch (eSymbol) {
    case NRSGraphCurveData::ceSymLeftTriangle:
        return "'<'";
    case NRSGraphCurveData::ceSymRightTriangle:
        return "'>'";
    case NRSGraphCurveData::ceSymUpTriangle:
        return "'^'";
    case NRSGraphCurveData::ceSymDnTriangle:
        return "'v'";
    default:
        return "'o'";
    }
}

const char *Dash(int iPenStyle) { return iPenStyle == 1 ? "'--'" : "'-'"; }

void WriteCurve(std::ostream &os, const SPlotCurve &c) {
    const CRSGraphCurveData &cCurve = *c.pCurve;
    const std::string szTitle = StringLiteral(cCurve.GetTitleText());
    const std::string szColor = std::string(Colorref(cCurve.GetPenColor()));
    const char *cszDash = Dash(cCurve.GetPenStyle());
    WriteArray(os, "xpoints", *c.pvdX, *c.pXAxis);
    WriteArray(os, "ypoints", *c.pvdY, *c.pYAxis);
    const auto fnPoints = [&](const char *cszMarker, const char *cszLine) {
        os << c.Axes() << ".plot(xpoints, ypoints, label=" << szTitle << ", marker=" << cszMarker
           << ", linestyle=" << cszLine << ", color=" << szColor << ")\n";
    };
    const auto fnSpline = [&](bool fLabel) {
        const auto line = NRSGraphCurveView::InterpolateCurve(cCurve);
        WriteArray(os, "sx", line.first, *c.pXAxis);
        WriteArray(os, "sy", line.second, *c.pYAxis);
        os << c.Axes() << ".plot(sx, sy";
        if (fLabel)
            os << ", label=" << szTitle;
        os << ", marker=''"
           << ", linestyle=" << cszDash << ", color=" << szColor << ")\n";
    };
    const bool fSpline = cCurve.GetInterp() == ceAkimaSpline && c.pvdX->size() >= 2;
    const char *cszSymbol = SymbolMarker(cCurve.GetSymbol());
    switch (cCurve.GetType()) {
    case NRSGraphCurveData::ceHistogram:
        fnPoints("''", "''");
        break;
    case NRSGraphCurveData::cePoints:
        fnPoints(cszSymbol, "''");
        break;
    case NRSGraphCurveData::ceCurveAndPoints:
        if (fSpline) {
            fnPoints(cszSymbol, "''");
            fnSpline(false);
        } else {
            fnPoints(cszSymbol, cszDash);
        }
        break;
    default:
        if (fSpline)
            fnSpline(true);
        else
            fnPoints("''", cszDash);
    }
}

// One annotation per label that expands to a text, at the point of the same index.
void WriteLabels(std::ostream &os, const SPlotCurve &c) {
    const auto pLabels = c.pCurve->GetLabelDataSet();
    if (!c.pCurve->IsUsed(NRSGraphCurveData::ceLabel) || !pLabels || !pLabels->IsTypeString())
        return;
    const auto pContext = CUnitsContext::GetDefault();
    const auto &cvLabels = pLabels->GetStringList();
    for (size_t i = 0; i < cvLabels.size(); ++i) {
        const std::string szText = pContext->ConvertString(cvLabels[i]);
        if (szText.empty() || i >= c.pvdX->size() || i >= c.pvdY->size())
            continue;
        os << c.Axes() << ".annotate(" << StringLiteral(szText) << ", ("
           << Number(c.pXAxis->DisplayValue((*c.pvdX)[i])) << ", "
           << Number(c.pYAxis->DisplayValue((*c.pvdY)[i])) << "))\n";
    }
}

void WriteOverlays(std::ostream &os, const CReportGraphData &cData) {
    for (const auto &pOverlay : cData.GetOverlays()) {
        const CRSGraphAxisData *pAxis = cData.GetAxis(pOverlay->GetVertAxisID());
        if (pOverlay->GetType() != CRSGraphOverlayData::cePolynomial || !pOverlay->IsShown() ||
            pOverlay->GetPolynomial().Degree() != 1 || !pAxis)
            continue;
        os << "plt.axhline(y=" << Number(pAxis->DisplayValue(pOverlay->GetPolynomial().Eval(0.0)))
           << ", color=" << Colorref(pOverlay->GetPenColor())
           << ", linestyle=" << Dash(pOverlay->GetPenStyle()) << ")\n";
    }
}

} // namespace

CStr Colorref(COLORREF uiColor) {
    return CStr("(" + Fixed6(RedOf(uiColor) / 255.0) + ", " + Fixed6(GreenOf(uiColor) / 255.0) + ", " +
                Fixed6(BlueOf(uiColor) / 255.0) + ")");
}

std::string CjkLocaleLanguage(const char *cszLocale) {
    const std::string szName = cszLocale ? cszLocale : "";
    const std::string szLanguage = szName.substr(0, szName.find_first_of(".@"));
    for (const char *csz : {"ja_JP", "ko_KR", "zh_CN"})
        if (szLanguage == csz)
            return szLanguage;
    return "";
}

std::string CjkFontStatement(const char *cszLocale) {
    const std::string szLanguage = CjkLocaleLanguage(cszLocale);
    if (szLanguage.empty())
        return "";
    return "plt.rcParams['font.family'] = ['Source Han Sans " + szLanguage.substr(3) + "']\n";
}

void SetupAxis(const char *cszMainOrDual, const char *cszWhich, const CRSGraphAxisData &cAxis,
               std::ostream &os, std::pair<double, double> dMinMaxPair, bool fTicks, int iMinTick,
               int iMaxTick) {
    const std::string szSet = std::string(cszMainOrDual) + ".set_" + cszWhich;
    os << szSet << "label(" << StringLiteral(cAxis.GetTitleText(true)) << ")\n";
    if (!cAxis.IsMinAutoscale()) {
        if (!cAxis.IsMaxAutoscale())
            os << szSet << "lim(" << Number(cAxis.GetMinScale()) << ", " << Number(cAxis.GetMaxScale())
               << ")\n";
        else if (dMinMaxPair.second - dMinMaxPair.first < cAxis.GetMinSeparation())
            os << szSet << "lim(" << Number(cAxis.GetMinScale()) << ", "
               << Number(cAxis.GetMinScale() + cAxis.DisplayValue(cAxis.GetMinSeparation())) << ")\n";
    }
    if (fTicks)
        os << cszMainOrDual << ".set_xticks(range(" << std::to_string(iMinTick) << ", "
           << std::to_string(iMaxTick + 1) << "))\n";
    os << cszMainOrDual << "." << cszWhich << "axis.label.set_color(" << Colorref(cAxis.GetTitleColor())
       << ")\n";
}

void ToMatplotlibPython(const CReportGraphData &cData, std::ostream &os, const char *cszFormat) {
    os << "import orv_cpp.cpp as cpp\n"
          "import matplotlib.pyplot as plt\n"
          "import matplotlib as mpl\n"
          "import numpy as np\n"
          "mpl.style.use('seaborn')\n"
          "plt.rcParams['axes.formatter.useoffset'] = False\n";
    const SRect &crcFrame = cData.GetFrameRect();
    const std::string szFigSize =
        "figsize=(" + Number(crcFrame.Width() / 100.0) + ", " + Number(crcFrame.Height() / 100.0) + "))\n";
    if (cszFormat && std::strcmp(cszFormat, "svg") == 0) {
        os << "plt.rcParams['svg.fonttype'] = 'none'\n"
           << "fig, ax1 = plt.subplots(dpi=100, " << szFigSize;
    } else {
        os << CjkFontStatement(setlocale(LC_ALL, nullptr)) << "fig, ax1 = plt.subplots(dpi=300, "
           << szFigSize;
    }
    os << "\n";

    int iMinTick = 10, iMaxTick = 0;
    const bool fTicks = IntegerTicks(cData, iMinTick, iMaxTick);
    const std::vector<SPlotCurve> vCurves = PlotCurves(cData);
    SRange sX, sLeft, sRight;
    for (const SPlotCurve &c : vCurves) {
        sX.Add(*c.pvdX);
        (c.fRight ? sRight : sLeft).Add(*c.pvdY);
    }

    bool fXSet = false, fLeftSet = false, fRightSet = false;
    for (const SPlotCurve &c : vCurves) {
        if (c.fRight && !fRightSet) {
            os << "ax2 = ax1.twinx()\n"
                  "ax2.grid(False)\n"
                  "ax2.tick_params(axis='y', direction='in', length=3, width=1)\n";
            SetupAxis("ax2", "y", *c.pYAxis, os, sRight.Pair(), false, 1, 1);
            fRightSet = true;
        }
        if (!fXSet) {
            SetupAxis("ax1", "x", *c.pXAxis, os, sX.Pair(), fTicks, iMinTick, iMaxTick);
            fXSet = true;
        }
        if (!c.fRight && !fLeftSet) {
            SetupAxis("ax1", "y", *c.pYAxis, os, sLeft.Pair(), false, 1, 1);
            fLeftSet = true;
        }
    }

    for (const SPlotCurve &c : vCurves) {
        WriteCurve(os, c);
        WriteLabels(os, c);
    }
    WriteOverlays(os, cData);
    if (cData.GetLegend().GetType() == CRSGraphLegendData::ceAboveHorz)
        os << "plt.legend(loc='upper left')\n\n";
}

bool Matplotlib(const CReportGraphData &cData, const char *cszFilename, const char *cszFormat) {
    if (!cszFilename || !cszFormat)
        return false;
    std::ostringstream os;
    ToMatplotlibPython(cData, os, cszFormat);
    os << "plt.savefig(" << NPython::StringLiteral(cszFilename)
       << ", format=" << NPython::StringLiteral(cszFormat) << ", bbox_inches='tight')\n"
       << "plt.close()\n";
    return CRunPython::Run(os.str());
}
