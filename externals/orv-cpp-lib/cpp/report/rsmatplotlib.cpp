#include "report/rsmatplotlib.h"

#include "base/unitscontext.h"
#include "base/utf8convert.h"
#include "report/pythonliteral.h"
#include "report/rsgraphcurveinterpolate.h"
#include "report/rsgraphdata.h"
#include "report/runpython.h"

#include <algorithm>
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
    void Add(double d) {
        if (d < dLo)
            dLo = d;
        if (d > dHi)
            dHi = d;
    }
    void Add(const std::vector<double> &cvd) {
        for (double d : cvd)
            Add(d);
    }
    bool IsEmpty() const { return dLo > dHi; }
    std::pair<double, double> Pair() const { return {dLo, dHi}; }
};

// A report text as matplotlib is to draw it, as a string literal: bytes that are not UTF-8 and
// the characters that XML does not admit (control characters but tab, line feed and carriage
// return; U+FFFE, U+FFFF), which would leave the SVG no XML, as U+FFFD; every "$" escaped, so
// that matplotlib draws the text as it is instead of reading math between two of them.
std::string TextLiteral(const std::string &csz) {
    static const char cszReplacement[] = "\xEF\xBF\xBD";
    const std::string szValid = NUtf8::ReplaceInvalid(csz);
    std::string sz;
    sz.reserve(szValid.size());
    for (size_t i = 0; i < szValid.size(); ++i) {
        const char c = szValid[i];
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            sz += cszReplacement;
        } else if (szValid.compare(i, 3, "\xEF\xBF\xBE") == 0 || szValid.compare(i, 3, "\xEF\xBF\xBF") == 0) {
            sz += cszReplacement;
            i += 2;
        } else {
            if (c == '$')
                sz += '\\';
            sz += c;
        }
    }
    return StringLiteral(sz);
}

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
        if (!pCurve->IsShown() || pCurve->GetDepthAxisID() != 0 || !pX || !pY || !pXAxis || !pYAxis)
            continue;
        vCurves.push_back({pCurve.get(), pXAxis, pYAxis, &pX->GetFloatList(), &pY->GetFloatList(),
                           pYAxis->GetType() == CRSGraphAxisData::ceRight});
    }
    return vCurves;
}

// Whole-number x ticks: every shown curve has at most 5 x values, each a whole number from 0 to
// 10.
bool IntegerTicks(const CReportGraphData &cData, int &riMin, int &riMax) {
    riMin = 10;
    riMax = 0;
    for (const auto &pCurve : cData.GetCurves()) {
        const auto pX = pCurve->GetHorzDataSet();
        if (!pX || !pCurve->IsShown())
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

// Writes the curve's plot statements; with fLegend, the statement that carries its title (when it
// has one) adds its line to legend_lines.
void WriteCurve(std::ostream &os, const SPlotCurve &c, bool fLegend) {
    const CRSGraphCurveData &cCurve = *c.pCurve;
    const std::string szTitle = TextLiteral(cCurve.GetTitleText());
    const char *cszLegend = fLegend && !cCurve.GetTitleText().IsEmpty() ? "legend_lines += " : "";
    const std::string szColor = std::string(Colorref(cCurve.GetPenColor()));
    const char *cszDash = Dash(cCurve.GetPenStyle());
    WriteArray(os, "xpoints", *c.pvdX, *c.pXAxis);
    WriteArray(os, "ypoints", *c.pvdY, *c.pYAxis);
    const auto fnPoints = [&](const char *cszMarker, const char *cszLine) {
        os << cszLegend << c.Axes() << ".plot(xpoints, ypoints, label=" << szTitle << ", marker=" << cszMarker
           << ", linestyle=" << cszLine << ", color=" << szColor << ")\n";
    };
    const auto fnSpline = [&](bool fLabel) {
        const auto line = NRSGraphCurveView::InterpolateCurve(cCurve);
        WriteArray(os, "sx", line.first, *c.pXAxis);
        WriteArray(os, "sy", line.second, *c.pYAxis);
        os << (fLabel ? cszLegend : "") << c.Axes() << ".plot(sx, sy";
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
        os << c.Axes() << ".annotate(" << TextLiteral(szText) << ", ("
           << Number(c.pXAxis->DisplayValue((*c.pvdX)[i])) << ", "
           << Number(c.pYAxis->DisplayValue((*c.pvdY)[i])) << "))\n";
    }
}

// The x range, in displayed units, that the plot shows at least: the curves' x values and the
// limits that SetupAxis sets.
SRange ShownX(const CRSGraphAxisData &cX, const SRange &csData) {
    SRange s;
    if (!csData.IsEmpty()) {
        s.Add(cX.DisplayValue(csData.dLo));
        s.Add(cX.DisplayValue(csData.dHi));
    }
    if (!cX.IsMinAutoscale()) {
        s.Add(cX.GetMinScale());
        s.Add(cX.IsMaxAutoscale() ? cX.GetMinScale() + cX.DisplayValue(cX.GetMinSeparation())
                                  : cX.GetMaxScale());
    }
    return s;
}

// The displayed x values at which a sloped overlay line is drawn: from well before to well after
// the range shown (the line does not widen the axes; matplotlib cuts it at their ends), through
// the limits where the polynomial's extrapolation begins, closely spaced where an axis is
// logarithmic, on which a straight line is curved.
std::vector<double> OverlayXs(const CRSGraphAxisData &cX, const CRSGraphAxisData &cY, const SRange &csShown,
                              const CNumPolynomialExtrap &cPoly) {
    constexpr int ciSteps = 100;
    std::vector<double> vd;
    double dFrom, dTo;
    if (cX.IsLogarithmic()) {
        const double dHi = csShown.dHi > 0 ? csShown.dHi : 10;
        const double dLo = csShown.dLo > 0 ? csShown.dLo : dHi / 10;
        const double dSpan = std::max(std::log10(dHi / dLo), 1.0);
        const double dA = std::log10(dLo) - dSpan, dB = std::log10(dHi) + dSpan;
        for (int i = 0; i <= ciSteps; ++i)
            vd.push_back(std::pow(10.0, dA + (dB - dA) * i / ciSteps));
        dFrom = vd.front();
        dTo = vd.back();
    } else {
        const double dLo = csShown.IsEmpty() ? 0 : csShown.dLo, dHi = csShown.IsEmpty() ? 1 : csShown.dHi;
        const double dSpan = dHi > dLo ? dHi - dLo : std::max(std::fabs(dLo), 1.0);
        dFrom = dLo - dSpan;
        dTo = dHi + dSpan;
        vd = {dFrom, dLo, dHi, dTo};
        if (cY.IsLogarithmic())
            for (int i = 1; i < ciSteps; ++i)
                vd.push_back(dFrom + (dTo - dFrom) * i / ciSteps);
    }
    const std::pair<CNumPolynomialExtrap::EExtrapType, double> aLimits[] = {
        {cPoly.GetLowerExtrapType(), cPoly.GetLowerLimit()},
        {cPoly.GetUpperExtrapType(), cPoly.GetUpperLimit()}};
    for (const auto &[eType, dLimit] : aLimits) {
        const double d = cX.DisplayValue(dLimit);
        if (eType != CNumPolynomialExtrap::ceNone && d > dFrom && d < dTo)
            vd.push_back(d);
    }
    std::sort(vd.begin(), vd.end());
    vd.erase(std::unique(vd.begin(), vd.end()), vd.end());
    return vd;
}

// The graph's shown straight overlay lines, on the axes of their vertical axis: a flat one as a
// horizontal line, a sloped one as the line through its values across the plot.
void WriteOverlays(std::ostream &os, const CReportGraphData &cData, const SRange &csX, bool fRightSet) {
    for (const auto &pOverlay : cData.GetOverlays()) {
        const CRSGraphAxisData *pY = cData.GetAxis(pOverlay->GetVertAxisID());
        const CNumPolynomialExtrap &cPoly = pOverlay->GetPolynomial();
        if (pOverlay->GetType() != CRSGraphOverlayData::cePolynomial || !pOverlay->IsShown() ||
            cPoly.Degree() != 1 || !pY)
            continue;
        const char *cszAxes = fRightSet && pY->GetType() == CRSGraphAxisData::ceRight ? "ax2" : "ax1";
        const std::string szStyle = ", color=" + std::string(Colorref(pOverlay->GetPenColor())) +
                                    ", linestyle=" + Dash(pOverlay->GetPenStyle());
        if (cPoly.Coefficient(1) == 0) {
            os << cszAxes << ".axhline(y=" << Number(pY->DisplayValue(cPoly.Eval(0.0))) << szStyle << ")\n";
            continue;
        }
        const CRSGraphAxisData *pX = cData.GetAxis(pOverlay->GetHorzAxisID());
        if (!pX)
            continue;
        std::string szX, szY;
        for (double d : OverlayXs(*pX, *pY, ShownX(*pX, csX), cPoly)) {
            szX += Number(d) + ",";
            szY += Number(pY->DisplayValue(cPoly.Eval(pX->ConvertToInternal(d)))) + ",";
        }
        os << cszAxes << ".plot([" << szX << "], [" << szY << "]" << szStyle
           << ", scalex=False, scaley=False)\n";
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
    os << szSet << "label(" << TextLiteral(cAxis.GetTitleText(true)) << ")\n";
    if (cAxis.IsLogarithmic())
        os << szSet << "scale('log')\n";
    const auto fnLimits = [&](double dLo, double dHi) {
        // A logarithmic axis cannot show what is not above 0.
        if (cAxis.IsLinear() || (dLo > 0 && dHi > 0))
            os << szSet << "lim(" << Number(dLo) << ", " << Number(dHi) << ")\n";
    };
    if (!cAxis.IsMinAutoscale()) {
        if (!cAxis.IsMaxAutoscale())
            fnLimits(cAxis.GetMinScale(), cAxis.GetMaxScale());
        else if (dMinMaxPair.second - dMinMaxPair.first < cAxis.GetMinSeparation())
            fnLimits(cAxis.GetMinScale(), cAxis.GetMinScale() + cAxis.DisplayValue(cAxis.GetMinSeparation()));
    }
    if (cAxis.IsScaleInverted())
        os << cszMainOrDual << ".invert_" << cszWhich << "axis()\n";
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
          "mpl.style.use('seaborn-v0_8' if 'seaborn-v0_8' in mpl.style.available else 'seaborn')\n"
          "plt.rcParams['axes.formatter.useoffset'] = False\n"
          "plt.rcParams['text.usetex'] = False\n";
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
    const bool fLegend = cData.GetLegend().GetType() == CRSGraphLegendData::ceAboveHorz;
    if (fLegend)
        os << "legend_lines = []\n";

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
        WriteCurve(os, c, fLegend);
        WriteLabels(os, c);
    }
    WriteOverlays(os, cData, sX, fRightSet);
    // The titles are set once the legend is made: matplotlib leaves out a title that begins with
    // "_" when it is given to the legend.
    if (fLegend)
        os << "if legend_lines:\n"
              "    legend = plt.legend(legend_lines, [' '] * legend_lines.__len__(), loc='upper left')\n"
              "    for text, line in zip(legend.get_texts(), legend_lines):\n"
              "        text.set_text(line.get_label())\n"
              "\n";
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
