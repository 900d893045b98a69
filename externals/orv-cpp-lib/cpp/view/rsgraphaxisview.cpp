/*
 * Chooses the range and spacing of one graph axis, maps values to device positions and back, and
 * draws its numbers, ticks, titles, grid lines and position markers. SetDataScaleRange supplies
 * the data's range, CalcSizes measures the texts, and SetPlotRange stores the plot's edges and
 * picks a spacing that fits them, using the sizes measured before. Paint and PaintGrid then draw
 * from that state. Counting, measuring and drawing all walk the scale through ScaleIter, so they
 * agree on its values. A spacing must have been set up before positions are mapped or anything is
 * drawn.
 */
#include "view/rsgraphaxisview.h"

#include "base/quantityformatter.h"
#include "base/utf8convert.h"
#include "report/rsdefaults.h"
#include "view/rsconvert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>

namespace {

using NRSConvert::ClampCoord;

// A value within about 1e-8 of a multiple stays on that multiple.
constexpr double cdTolLow = 0.99999999;
constexpr double cdTolHigh = 1.00000001;
// Added before flooring a device position.
constexpr double cdPixelOffset = 0.50112341232;
// More decimals than any double carries.
constexpr int ciMaxDecimals = 400;
constexpr COLORREF culGridColor = 0xC0C0C0;
constexpr COLORREF culMarkerFill = 0x80FFFF;
constexpr int ciPenSolid = 0;
constexpr int ciPenDotted = 2;

// The next multiple at or above v: 12 with step 5 gives 15. The quotient is first nudged down, so
// that 0.30000000000000004 with step 0.1 stays at 0.3 and does not jump to 0.4. For a negative v
// the larger factor is the one that moves the quotient down.
double RoundUp(double v, double dInc) { return dInc * std::ceil(v / dInc * (v > 0 ? cdTolLow : cdTolHigh)); }
// The mirror of RoundUp, with the quotient nudged up: 0.3 / 0.1 comes out just below 3 in binary,
// and a plain floor would give 0.2.
double RoundDown(double v, double dInc) {
    return dInc * std::floor(v / dInc * (v > 0 ? cdTolHigh : cdTolLow));
}

// v = m x 10^e with 1 <= m < 10; e = 1, m = 1 for a value that is not positive.
struct SDecade {
    double e;
    double m;
};

// 250 has the logarithm 2.398, so e = 2 and m = 2.5.
SDecade SplitDecade(double v) {
    // Written as a negated test so that NaN also takes this way out.
    if (!(v > 0))
        return {1, 1};
    const double dLog = std::log10(v);
    const double e = std::floor(dLog);
    return {e, std::pow(10.0, dLog - e)};
}

double Pow10(double e) { return std::pow(10.0, e); }

// Callers pass dInc > 0.
double LogRoundUp(double v, double dInc) {
    if (!(v > 0))
        return 10;
    const SDecade s = SplitDecade(v);
    // A power of ten stays where it is; rounding its mantissa 1 with step 5 would turn 100 into
    // 500.
    if (s.m == 1)
        return Pow10(s.e);
    // Only the mantissa is rounded: 250 with step 2 goes from 2.5 to 4, which gives 400.
    return RoundUp(s.m, dInc) * Pow10(s.e);
}

double LogRoundDown(double v, double dInc) {
    const SDecade s = SplitDecade(v);
    const double t = RoundDown(s.m, dInc);
    // 250 with step 2 gives 200. With step 5 the mantissa rounds down to 0, which has no place on
    // a logarithmic axis, so the start of the decade, 100, is used.
    return t < 1 ? Pow10(s.e) : t * Pow10(s.e);
}

// The digits of |dValue| to the step's decimals, grouped with the formatting locale's separators.
std::string PlainNumber(double dValue, double dStep) {
    // Enough decimals to show the step: 0.2 needs 1, and 0.05 needs 2, as log10(20) = 1.3 is
    // rounded up.
    const int iDecimals =
        dStep >= 1 ? 0 : std::min(ciMaxDecimals, NRSConvert::TruncCoord(std::ceil(std::log10(1 / dStep))));
    std::string sz = dValue < 0 ? "-" : "";
    // Half a unit of the last decimal is added once, so the digits below can simply be cut off.
    // With two decimals 2.346 becomes 2.351 and prints as 2.35, and 9.996 carries over into 10.00.
    const double v = std::fabs(dValue) + 0.5 * Pow10(-iDecimals);
    uint64_t ulInt = NRSConvert::TruncUnsigned<uint64_t>(v);
    std::vector<unsigned int> vuiGroups;
    // Collects groups of three digits from the right: 1234567 leaves 1 and the groups 567 and 234,
    // which are then written in reverse order.
    for (; ulInt >= 1000; ulInt /= 1000)
        vuiGroups.push_back(static_cast<unsigned int>(ulInt % 1000));
    sz += std::to_string(ulInt);
    const std::string cszSep = static_cast<const std::string &>(CQuantityFormatter::ThousandsSep());
    for (auto it = vuiGroups.rbegin(); it != vuiGroups.rend(); ++it) {
        char achGroup[8];
        // Padded to three digits, so that 1005 keeps the zeros of its last group.
        std::snprintf(achGroup, sizeof achGroup, "%03u", *it);
        sz += cszSep + achGroup;
    }
    if (iDecimals > 0) {
        sz += static_cast<const std::string &>(CQuantityFormatter::DecimalPoint());
        double f = v - std::trunc(v);
        for (int i = 0; i < iDecimals; ++i) {
            // Each turn moves one digit in front of the point and takes it off.
            f = 10 * f;
            const int iDigit = static_cast<int>(f);
            f -= iDigit;
            sz += static_cast<char>('0' + iDigit);
        }
    }
    return sz;
}

// (mantissa text, exponent text) of a scale value; "????" for a step or value that cannot give
// digits. On a logarithmic axis the step is the one inside the value's decade.
std::pair<CStr, CStr> AutoFormat(double dValue, double dStep, bool fIsLinear, bool fShowExp, bool fShowMant) {
    // On a logarithmic axis the decimals depend on the value's own decade: 300 with step 10 gets
    // 100 and no decimals, 0.02 with step 1 gets 0.01 and two. A value of 0 makes the step 0 and a
    // negative one makes it NaN; both end in the test below.
    if (!fIsLinear)
        dStep = std::min(dStep, 1.0) * Pow10(std::floor(std::log10(dValue)));
    if (!(dStep > 0) || !std::isfinite(dStep) || !std::isfinite(dValue))
        return {CStr("????"), CStr()};
    if (!fShowExp)
        return {CStr(PlainNumber(dValue, dStep)), CStr()};
    const double eStep = std::floor(std::log10(dStep));
    // Zero has no decade of its own, so it takes the step's exponent with mantissa 0.
    SDecade s{eStep, 0};
    if (dValue != 0)
        s = SplitDecade(std::fabs(dValue));
    // Without a mantissa the text is only the base, and the exponent goes into the second string.
    CStr szMant("10");
    if (fShowMant) {
        // printf's "%.*f" as the C library would write it under the formatting locale.
        std::ostringstream os;
        os.imbue(std::locale::classic());
        // As many decimals as there are decades between value and step: 2.5e9 with step 5e8 has
        // exponents 9 and 8, so one decimal, giving 2.5 x 10 with exponent 9.
        os << std::fixed << std::setprecision(NRSConvert::TruncCoord(std::max(s.e - eStep, 0.0))) << s.m;
        std::string szDigits = os.str();
        const size_t uiPoint = szDigits.find('.');
        if (uiPoint != std::string::npos)
            szDigits.replace(uiPoint, 1,
                             static_cast<const std::string &>(CQuantityFormatter::DecimalPoint()));
        szMant = CStr((dValue < 0 ? "-" : "") + szDigits + " x 10");
    }
    return {szMant, CStr(std::to_string(NRSConvert::TruncCoord(s.e)))};
}

// The mantissa text and the exponent text, the exponent raised by half its width.
struct STextRects {
    SRect a;
    SRect b;
};

// A mantissa of 40 by 10 with an exponent of 8 by 10 puts the mantissa at (0, 4) and the exponent
// at (40, 0), 48 by 14 together. Without an exponent the mantissa is not lowered.
STextRects TextRects(CReportDisplay &rDisp, const CStr &cszText, const CStr &cszExp) {
    const CReportDisplay::TIntPair cBase = rDisp.CalcTextExtent(cszText);
    const CReportDisplay::TIntPair cExt =
        cszExp.IsEmpty() ? CReportDisplay::TIntPair{0, 0} : rDisp.CalcTextExtent(cszExp);
    return {SRect(SPoint(0, cExt.first / 2), SSize(cBase.first, cBase.second)),
            SRect(SPoint(cBase.first, 0), SSize(cExt.first, cExt.second))};
}

SSize FormatSize(CReportDisplay &rDisp, const CStr &cszText, const CStr &cszExp) {
    const STextRects r = TextRects(rDisp, cszText, cszExp);
    return (r.a | r.b).Size();
}

// The texts anchored at (x, y) on the side of the plot the axis kind faces.
void FormatPaint(CReportDisplay &rDisp, const CStr &cszText, const CStr &cszExp, int x, int y,
                 CRSGraphAxisData::EType eType) {
    STextRects r = TextRects(rDisp, cszText, cszExp);
    const SSize cSize = (r.a | r.b).Size();
    // The offset is worked out in 64 bits and applied to both rectangles, so the exponent keeps
    // its place beside the mantissa. A pair of 48 by 14 anchored at (100, 50) starts at (76, 50)
    // on a bottom axis and at (52, 43) on a left one.
    int64_t dx = x, dy = y;
    switch (eType) {
    case CRSGraphAxisData::ceBottom:
        dx -= cSize.cx / 2;
        break;
    case CRSGraphAxisData::ceTop:
        dx -= cSize.cx / 2;
        dy -= cSize.cy;
        break;
    case CRSGraphAxisData::ceLeft:
    case CRSGraphAxisData::ceDepthLeft:
        dx -= cSize.cx;
        dy -= cSize.cy / 2;
        break;
    case CRSGraphAxisData::ceRight:
    case CRSGraphAxisData::ceDepthRight:
        dy -= cSize.cy / 2;
        break;
    }
    r.a.OffsetRect(ClampCoord(dx), ClampCoord(dy));
    r.b.OffsetRect(ClampCoord(dx), ClampCoord(dy));
    rDisp.TextOut(r.a.left, r.a.top, cszText);
    rDisp.TextOut(r.b.left, r.b.top, cszExp);
}

// Strokes each line by itself, so no path is left open when the caller goes on to text or another
// pen.
void Line(CReportDisplay &rDisp, int x1, int y1, int x2, int y2) {
    rDisp.MoveTo(x1, y1);
    rDisp.LineTo(x2, y2);
    rDisp.Stroke();
}

// Division that gives 0 for a zero divisor.
int64_t Div(int64_t l, int64_t lDivisor) { return lDivisor == 0 ? 0 : l / lDivisor; }

void DrawGridLines(const CRSGraphAxisView &rView, CReportDisplay &rDisp, NRSDefaults::EGrid eGrid,
                   int iSolidWidth, double dStep) {
    if (eGrid == NRSDefaults::ceGridNone)
        return;
    const bool fSolid = eGrid == NRSDefaults::ceGridSolid;
    // The context must live until ScaleIter returns, as the callback draws with whatever pen is on
    // top.
    auto pen = rDisp.PenContext(fSolid ? ciPenSolid : ciPenDotted, fSolid ? iSolidWidth : 0, culGridColor);
    rView.ScaleIter(rView.m_dScaleFirst, rView.m_dShowMax, dStep,
                    [&](double v) { rView.DrawGridlineCallback(v, rDisp); });
}

} // namespace

// Each end is the data's or the fixed one, then made fit for use: finite, in order, above zero on
// a logarithmic axis and not of zero width.
std::pair<double, double> CRSGraphAxisView::GetShowMinMax() const {
    const CRSGraphAxisData &r = *m_pData;
    double dMin = r.IsMinAutoscale() ? r.GetDataMin() : r.GetMinScale();
    double dMax = r.IsMaxAutoscale() ? r.GetDataMax() : r.GetMaxScale();
    // The difference is tested too, because two finite ends can lie so far apart that subtracting
    // them overflows.
    if (!std::isfinite(dMin) || !std::isfinite(dMax) || !std::isfinite(dMax - dMin)) {
        dMin = IsLinear() ? 0 : 1;
        dMax = 1;
    }
    if (!IsLinear()) {
        dMin = std::max(dMin, 1e-30);
        dMax = std::max(dMax, 1e-30);
    }
    // If the ends are reversed the minimum wins: 10 and 5 give 10 and 10, which is widened below.
    dMax = std::max(dMin, dMax);
    if (dMin == 0 && dMax == 0)
        dMax = 1;
    // (|min| + |max|) x 1e-6 x 0.5 with the halving first, which rounds alike but cannot overflow
    // for ends near the largest double.
    const double dTol = (std::fabs(dMin) * 0.5 + std::fabs(dMax) * 0.5) * 1e-6;
    // Equal ends are spread a little, so that later divisions by the width have something to work
    // with: 100 and 100 have a tolerance of 0.0001 and become 99.99995 and 100.00005.
    if (dMax - dMin < dTol) {
        dMin -= dTol / 2;
        dMax += dTol / 2;
    }
    return {dMin, dMax};
}

// Applies one spacing to the axis and returns how many scale values it gives. Although the other
// overload uses it for trials, each call overwrites the shown range, first value, step and number
// format, so the spacing finally chosen must be the last one applied.
int CRSGraphAxisView::SetupSpacing(double dScaleStep, double dTickStep, double dMin, double dMax) {
    if (dScaleStep <= 0) {
        m_dShowMin = dMin;
        m_dShowMax = dMax;
        // A count above any limit, which makes the search stop at the spacing before, if that one
        // showed more than one value.
        return 30000;
    }
    const bool fMinAuto = m_pData->IsMinAutoscale();
    const bool fMaxAuto = m_pData->IsMaxAutoscale();
    if (IsLinear()) {
        if (fMinAuto && dTickStep > 0) {
            // An automatic end moves out to a tick: 3 to 97 with ticks of 5 is shown as 0 to 100.
            m_dShowMin = RoundDown(dMin, dTickStep);
            m_dShowMax = fMaxAuto ? RoundUp(dMax, dTickStep) : dMax;
            // Need not be a multiple of the scale step, since on a linear axis ScaleIter rounds
            // its start up: a shown minimum of 10 with step 20 has its first number at 20.
            m_dScaleFirst = m_dShowMin;
        } else if (fMinAuto) {
            m_dShowMin = dMin;
            m_dShowMax = dMax;
            m_dScaleFirst = dMin;
        } else {
            m_dShowMin = dMin;
            m_dShowMax = fMaxAuto && dTickStep > 0 ? RoundUp(dMax, dTickStep) : dMax;
            // A fixed minimum is kept as given and the numbers start at the next multiple: minimum
            // 3 with step 10 starts at 10.
            m_dScaleFirst = RoundUp(dMin, dScaleStep);
        }
    } else {
        m_dShowMin = fMinAuto && dTickStep > 0 ? LogRoundDown(dMin, dTickStep) : dMin;
        m_dShowMax = fMaxAuto && dTickStep > 0 ? LogRoundUp(dMax, dTickStep) : dMax;
        // Kept because MappedRange works with logarithms on this kind of axis; both ends must be
        // above zero by now.
        m_dShowLogMin = std::log10(m_dShowMin);
        m_dShowLogMax = std::log10(m_dShowMax);
        // A step above 10 jumps whole decades from wherever it starts, so with an automatic
        // minimum it starts at the lower end itself.
        m_dScaleFirst = dScaleStep > 10 && fMinAuto ? m_dShowMin : LogRoundUp(m_dShowMin, dScaleStep);
    }
    m_dScaleStep = dScaleStep;

    // Plain numbers reach from 1e-5 to below 1e9; an end at 0 counts with the step's exponent.
    const double eInc = std::floor(std::log10(dScaleStep));
    const auto fnOutside = [eInc](double x) {
        // 2e9 has exponent 9 and switches the axis to exponents, 0.00002 has -5 and stays plain.
        // One end outside is enough, so that all numbers of an axis look alike.
        const double e = x == 0 ? eInc : std::fabs(x) > 0 ? std::floor(std::log10(std::fabs(x))) : 0;
        return e < -5 || e > 8;
    };
    m_fShowExp = fnOutside(m_dShowMax) || fnOutside(m_dShowMin);
    // With whole-decade steps on a logarithmic axis the power alone is shown.
    m_fShowMant = IsLinear() || dScaleStep < 10;

    int iCount = 0;
    // Counts by the same walk that later draws the numbers, so the count cannot differ from what
    // appears.
    ScaleIter(m_dScaleFirst, m_dShowMax, m_dScaleStep, [&iCount](double) { ++iCount; });
    return iCount;
}

// Starts from a coarse spacing and refines it until the next one would show more than the limit.
// For 0 to 100 and a limit of 5, step 100 gives 2 values, 50 gives 3 and 20 gives 6, so 50 is
// applied again, with ticks of 10.
void CRSGraphAxisView::SetupSpacing(int iNumMax) {
    // A spacing of the sequence {1, 2, 5} x 10^n: decade n, step digit d.
    struct SSpacing {
        int n;
        int d;
        double dScale;
        double dTick;
    };
    // Ticks for a step of 10^n, which covers n decades: a step of 10 has ticks at every second
    // mantissa, 100 has them at 1 and 5 of each decade, and 1000 has one per decade.
    const auto fnLogTick = [](int n) { return n > 2 ? Pow10(n - 2) : n == 2 ? 5.0 : 2 * Pow10(n - 1); };
    // The tick divides the scale step evenly: 50 has ticks of 10, 20 has ticks of 5, and 10 has
    // ticks of 2.
    const auto fnDigit = [](int n, int d) -> SSpacing {
        switch (d) {
        case 5:
            return {n, 5, 5 * Pow10(n), Pow10(n)};
        case 2:
            return {n, 2, 2 * Pow10(n), 5 * Pow10(n - 1)};
        default:
            return {n, 1, Pow10(n), 2 * Pow10(n - 1)};
        }
    };
    const bool fLinear = IsLinear();
    const auto fnNext = [&](const SSpacing &c) -> SSpacing {
        // A logarithmic step above 10 shrinks by one decade at a time, 1000 to 100 to 10, and from
        // 10 on takes the order 5, 2, 1 like a linear one.
        if (!fLinear && c.n > 1)
            return {c.n - 1, 1, Pow10(c.n - 1), fnLogTick(c.n - 1)};
        return c.d == 5 ? fnDigit(c.n, 2) : c.d == 2 ? fnDigit(c.n, 1) : fnDigit(c.n - 1, 5);
    };

    // More than 15 numbers are not wanted even where there is room. The limit may be 0 when no
    // size is known; the search then stops at the first spacing with more than one value.
    const int iLimit = std::min(iNumMax, 15);
    const std::pair<double, double> cMinMax = GetShowMinMax();
    const double dMin = cMinMax.first, dMax = cMinMax.second;
    SSpacing cur{1, 1, 10, 2};
    if (!fLinear) {
        // The decades touched by the range: 3 to 5000 gives 4 - 0 = 4, so the first step is 10^4.
        const int n = NRSConvert::TruncCoord(std::ceil(std::log10(dMax)) - std::floor(std::log10(dMin)));
        cur = {n, 1, Pow10(n), fnLogTick(n)};
    } else if (dMax - dMin > 0) {
        const SDecade s = SplitDecade(dMax - dMin);
        const int n = NRSConvert::TruncCoord(s.e);
        // The first step is the largest of the sequence that is not above the span: a span of 94
        // has mantissa 9.4 and starts with 50.
        cur = fnDigit(n, s.m < 2 ? 1 : s.m < 5 ? 2 : 5);
    }
    int iCount = SetupSpacing(cur.dScale, cur.dTick, dMin, dMax);
    // Ends also when refining has made the step underflow to 0.
    while (cur.dScale > 0 && std::isfinite(cur.dScale)) {
        const SSpacing next = fnNext(cur);
        const int iNext = SetupSpacing(next.dScale, next.dTick, dMin, dMax);
        // A spacing with one value or none is not accepted while a finer one exists, even if that
        // exceeds the limit, because a single number does not show a scale.
        if (iCount > 1 && iNext > iLimit) {
            // The trial has overwritten the axis, so the kept spacing is applied again.
            SetupSpacing(cur.dScale, cur.dTick, dMin, dMax);
            break;
        }
        cur = next;
        iCount = iNext;
    }
    m_dTickStep = cur.dTick;
}

// Calls fn for the scale values from dMin to dMax in rising order, ciMaxScaleValues at most, so a
// tiny step cannot run on without end.
void CRSGraphAxisView::ScaleIter(double dMin, double dMax, double dInc,
                                 const std::function<void(double)> &fn) const {
    // Stretched slightly, so that a value equal to a positive maximum is still delivered in spite
    // of rounding.
    const double dEnd = dMax * cdTolHigh;
    const bool fStep = dInc > 0 && std::isfinite(dInc);
    if (IsLinear()) {
        // Without a usable step there is only the first value to show.
        if (!fStep) {
            if (dMin < dEnd)
                fn(dMin);
            return;
        }
        // Each value from the first, not by repeated addition.
        const double dFirst = RoundUp(dMin, dInc);
        for (int k = 0; k < ciMaxScaleValues && dFirst + k * dInc < dEnd; ++k)
            fn(dFirst + k * dInc);
        return;
    }
    // m_dScaleFirst was already chosen to suit the step and is taken as it is; any other start is
    // moved up to a multiple.
    if (dMin != m_dScaleFirst && fStep)
        dMin = LogRoundUp(dMin, dInc);
    SDecade s = SplitDecade(dMin);
    // Steps of 10 and more move by whole decades, 1000 by three. Below 10 this is 0 or less and
    // the mantissa moves instead.
    const double dDecades = fStep ? std::floor(std::log10(dInc)) : 1;
    double v = dMin;
    for (int k = 0; k < ciMaxScaleValues && v < dEnd; ++k) {
        fn(v);
        if (dDecades >= 1) {
            s.e += dDecades;
        } else {
            // Brings the mantissa onto multiples of the step after a decade's start: with step 2
            // it goes 1, 2, 4, 6, 8 and not 1, 3, 5. Steps up to 1.1 already meet the multiples
            // from 1.
            if (dInc * 0.5 + 1 > s.m && dInc > 1.1)
                s.m = 0;
            s.m += dInc;
            // Near 10 the next decade begins at mantissa 1: with step 5 the values run 1, 5, 10,
            // 50, 100.
            if (s.m > 10 - dInc * 0.5) {
                s.e += 1;
                s.m = 1;
            }
        }
        v = Pow10(s.e) * s.m;
    }
}

// Run CalcSizes first, since the room each number needs comes from m_iLowExtra and m_iHighExtra,
// and for a depth axis the height from m_iDepthHeight.
void CRSGraphAxisView::SetPlotRange(int xLow, int yLow, int xHigh, int yHigh, bool fLastIter) {
    m_iPlotXLow = xLow;
    m_iPlotYLow = yLow;
    m_iPlotXHigh = xHigh;
    m_iPlotYHigh = yHigh;
    m_fHavePlotArea = true;
    // The extras are about half a number's size. A horizontal axis 600 wide with extras of 20 has
    // room for 600 / 80 = 7 numbers, a vertical one 300 high with extras of 6 and 6 for 25 / 3 =
    // 8.
    const int64_t lExtraMax = std::max(m_iLowExtra, m_iHighExtra);
    int64_t lCount;
    if (IsHorizontal())
        lCount = Div(int64_t(xHigh) - xLow, 4 * lExtraMax);
    else if (IsVertical())
        lCount = Div(Div(int64_t(yLow) - yHigh, int64_t(m_iLowExtra) + m_iHighExtra), 3);
    else
        lCount = Div(m_iDepthHeight, 4 * lExtraMax);
    if (!IsLinear() && !IsVertical())
        lCount /= 2;
    // The last pass only stores the edges, so the spacing stays the one the sizes were measured
    // for.
    if (!fLastIter)
        SetupSpacing(ClampCoord(lCount));
}

// Widens the data's range about its middle to the least separation, but does not take the lower
// end below the fixed minimum. With separation 10 and minimum 0, data from 49 to 51 become 45 to
// 55.
void CRSGraphAxisView::SetDataScaleRange(double dDataMin, double dDataMax) {
    const double dSep = m_pData->GetMinSeparation();
    const double dMid = (dDataMin + dDataMax) / 2;
    const double dLo = dMid - dSep / 2;
    const double dHi = dMid + dSep / 2;
    const double dMinScale = m_pData->GetMinScale();
    if (dDataMin > dLo && dLo >= dMinScale)
        dDataMin = dLo;
    if (dDataMax < dHi)
        dDataMax = dHi;
    // What could not be added below goes on top: 48 to 52 with separation 10 and minimum 48 keeps
    // 48, and the upper end goes to 55 and then by 3 more to 58.
    if (dDataMax - dDataMin < dSep && dLo < dMinScale)
        dDataMax += dMinScale - dLo;
    m_pData->SetDataRange(dDataMin, dDataMax);
}

int CRSGraphAxisView::Height() const {
    // Leaves half a title height of space around the title: scale 12, title 10 and ticks 8 add up
    // to 12 + 15 + 8 = 35.
    return ClampCoord(int64_t(m_iScaleHeight) + NRSConvert::TruncCoord(1.5 * m_iTitleHeight) + m_iTickHeight);
}

// The values at the low and high plot edges, as logarithms on a logarithmic axis. Swapping them
// here is all that inverts an axis, as the mapping methods start from this pair.
std::pair<double, double> CRSGraphAxisView::MappedRange() const {
    std::pair<double, double> c =
        IsLinear() ? std::make_pair(m_dShowMin, m_dShowMax) : std::make_pair(m_dShowLogMin, m_dShowLogMax);
    if (m_pData->IsScaleInverted())
        std::swap(c.first, c.second);
    return c;
}

double CRSGraphAxisView::AxisValue(double dValue) const { return IsLinear() ? dValue : std::log10(dValue); }

// Expects a value that has been through AxisValue. With the plot from x = 100 to 500 and a range
// of 0 to 10, 2.5 lands on 200. On a vertical axis the high edge has the smaller y, so the span is
// negative and larger values lie higher.
int CRSGraphAxisView::DevicePos(double dValue) const {
    const int64_t lSpan = IsHorizontal() ? int64_t(m_iPlotXHigh) - m_iPlotXLow
                          : IsVertical() ? int64_t(m_iPlotYHigh) - m_iPlotYLow
                                         : 0;
    const int iBase = IsHorizontal() ? m_iPlotXLow : m_iPlotYLow;
    const std::pair<double, double> cAB = MappedRange();
    const double dWidth = cAB.second - cAB.first;
    if (dWidth == 0)
        return iBase;
    // The offset of about a half makes the floor below round to the nearest pixel.
    const double d = (dValue - cAB.first) * static_cast<double>(lSpan) / dWidth + iBase + cdPixelOffset;
    return std::isfinite(d) ? NRSConvert::FloorCoord(d) : iBase;
}

// When rfValid comes back false the returned 0 is no position and must not be used.
int CRSGraphAxisView::DeviceFromUser(double dValue, bool &rfValid) const {
    rfValid = dValue >= m_dShowMin && dValue <= m_dShowMax && (IsLinear() || dValue > 0);
    return rfValid ? DevicePos(AxisValue(dValue)) : 0;
}

// The inverse of DevicePos: with the plot from 100 to 500 and a range of 0 to 10, pixel 200 gives
// 2.5. Positions outside the plot are extended along the same line.
double CRSGraphAxisView::LogicalPos(int iPos) const {
    const int64_t lSpan = IsHorizontal() ? int64_t(m_iPlotXHigh) - m_iPlotXLow
                          : IsVertical() ? int64_t(m_iPlotYHigh) - m_iPlotYLow
                                         : 0;
    // Covers depth axes as well, which have no span here.
    if (lSpan == 0)
        return m_dShowMin;
    const int iBase = IsHorizontal() ? m_iPlotXLow : m_iPlotYLow;
    const std::pair<double, double> cAB = MappedRange();
    const double d = cAB.first + static_cast<double>(int64_t(iPos) - iBase) * (cAB.second - cAB.first) /
                                     static_cast<double>(lSpan);
    return IsLinear() ? d : Pow10(d);
}

// The shift along the slanted depth axis, from 0 at one end of the range to m_iDepthWidth at the
// other: the middle of the range with a width of 80 gives 40.
int CRSGraphAxisView::DepthX(double dValue) const {
    const std::pair<double, double> cAB = MappedRange();
    const double dWidth = cAB.first - cAB.second;
    if (dWidth == 0)
        return 0;
    const double d = (cAB.first - AxisValue(dValue)) * m_iDepthWidth / dWidth;
    return std::isfinite(d) ? NRSConvert::TruncCoord(d) : 0;
}

int CRSGraphAxisView::DepthY(double dValue) const {
    const std::pair<double, double> cAB = MappedRange();
    const double dWidth = cAB.first - cAB.second;
    if (dWidth == 0)
        return 0;
    const double d = (cAB.first - AxisValue(dValue)) * m_iDepthHeight / dWidth;
    // Negative because the axis rises as it goes back, and y grows downwards.
    return std::isfinite(d) ? -NRSConvert::TruncCoord(d) : 0;
}

// Measured in the font current on the display, so the tick grows with the text.
int CRSGraphAxisView::GetTickSize(CReportDisplay &rDisp) const { return rDisp.CalcTextExtent("A").first; }

// Returns the space the numbers take across the axis, then how far the first and last may stick
// out beyond the plot: for a horizontal axis the tallest text and half the widest plus 1, for a
// vertical one the widest and half the tallest plus 1.
std::tuple<int, int, int> CRSGraphAxisView::GetScaleSize(CReportDisplay &rDisp) {
    // With no plot area yet the room is unknown, so a spacing with the full number of values is
    // measured. Once SetPlotRange has run, its spacing is kept.
    if (!m_fHavePlotArea)
        SetupSpacing(25);
    int cxMax = 0, cyMax = 0;
    {
        auto font = rDisp.FontContext(CReportDataItemBase::ceGraphAxisScale, m_pData->GetScaleColor());
        // Formats the very values that DrawScaleBetween will draw, in the same font type.
        ScaleIter(m_dScaleFirst, m_dShowMax, m_dScaleStep, [&](double v) {
            const std::pair<CStr, CStr> cTexts =
                AutoFormat(v, m_dScaleStep, IsLinear(), m_fShowExp, m_fShowMant);
            const SSize cSize = FormatSize(rDisp, cTexts.first, cTexts.second);
            cxMax = std::max(cxMax, cSize.cx);
            cyMax = std::max(cyMax, cSize.cy);
        });
    }
    if (IsHorizontal() || IsDepth())
        return {cyMax, cxMax / 2 + 1, cxMax / 2 + 1};
    if (IsVertical())
        return {cxMax, cyMax / 2 + 1, cyMax / 2 + 1};
    return {-1, -1, -1};
}

// Null entries are skipped, and -1 comes back if there is no axis at all. An axis without a plot
// area gets its first spacing here.
int CRSGraphAxisView::CalcMaxScaleSize(CReportDisplay &rDisp,
                                       const std::vector<CRSGraphAxisView *> &cvpAxes) {
    int iMax = -1;
    for (CRSGraphAxisView *pAxis : cvpAxes)
        if (pAxis)
            iMax = std::max(iMax, std::get<0>(pAxis->GetScaleSize(rDisp)));
    return iMax;
}

std::tuple<int, int, int> CRSGraphAxisView::GetTitleSize(CReportDisplay &rDisp, int iAxisWidth) const {
    const int iWidth = m_iDepthWidth != 0 ? m_iDepthWidth : iAxisWidth;
    const CStr cszTitle = m_pData->GetTitleText(true);
    // No title takes no height but counts as one line.
    if (cszTitle.IsEmpty())
        return {iWidth, 0, 1};
    auto font = rDisp.FontContext(CReportDataItemBase::ceGraphAxisTitle, m_pData->GetTitleColor(),
                                  m_pData->GetTitleOrientation());
    const int iHeight = rDisp.CalcTextHeight(cszTitle, CReportDisplay::ceTextAlignCenter, iWidth);
    const int iLineHeight = rDisp.CalcTextExtent(cszTitle).second;
    // The line count is recovered from the measured height: 30 over a line height of 10 is 3
    // lines. DoDrawTitle later splits the title into that many.
    const int iLines = ClampCoord(Div(iHeight, iLineHeight));
    return {std::max(iWidth, 0), ClampCoord(int64_t(iLines) * iLineHeight), std::max(iLines, 1)};
}

void CRSGraphAxisView::CalcSizes(CReportDisplay &rDisp, int iRectX, int iRectY, int iAxisWidth) {
    std::tie(m_iTitleWidth, m_iTitleHeight, m_iNumLines) = GetTitleSize(rDisp, iAxisWidth);
    std::tie(m_iScaleHeight, m_iLowExtra, m_iHighExtra) = GetScaleSize(rDisp);
    m_iTickHeight = GetTickSize(rDisp);
    // A depth axis takes a quarter of the rectangle each way; 0 marks the other kinds.
    m_iDepthWidth = IsDepth() ? iRectX / 4 : 0;
    m_iDepthHeight = IsDepth() ? iRectY / 4 : 0;
}

void CRSGraphAxisView::Paint(CReportDisplay &rDisp, int iLow, int iHigh, bool fDrawScale,
                             int iStackedGraphNum) {
    if (!m_pData->IsShown())
        return;
    // With edges given, a horizontal axis is drawn against its band in a stack of graphs and not
    // against the whole plot.
    if (IsHorizontal() && iLow != ciNoEdge) {
        DrawTitleStacked(rDisp, iLow, iHigh);
        DrawScaleStacked(rDisp, iLow, iHigh);
        return;
    }
    if (GetType() != CRSGraphAxisData::ceDepthLeft)
        DrawTitle(rDisp, ciNoEdge, ciNoEdge, iStackedGraphNum);
    if (fDrawScale)
        DrawScale(rDisp);
}

void CRSGraphAxisView::PaintGrid(CReportDisplay &rDisp, int iLow, int iHigh) {
    if (!m_pData->IsShown())
        return;
    // The band's edges are stored before the test for an allowed grid and stay after this call, so
    // later drawing that reads the plot's y edges uses the band.
    if (iLow != ciNoEdge && IsHorizontal()) {
        m_iPlotYLow = iLow;
        m_iPlotYHigh = iHigh;
    }
    if (!m_pData->GetAllowGrid())
        return;
    // The bottom axis draws the vertical lines, the left axis the horizontal ones.
    bool fVert;
    if (GetType() == CRSGraphAxisData::ceBottom)
        fVert = false;
    else if (GetType() == CRSGraphAxisData::ceLeft)
        fVert = true;
    else
        return;
    // Minor lines first, so that the major ones lie on top where both fall on the same place.
    DrawGridLines(*this, rDisp, NRSDefaults::GetMinorGrid(fVert, IsLinear()), 1, m_dTickStep);
    DrawGridLines(*this, rDisp, NRSDefaults::GetMajorGrid(fVert, IsLinear()), 2, m_dScaleStep);
}

void CRSGraphAxisView::DrawScale(CReportDisplay &rDisp) {
    DrawScaleBetween(rDisp, m_iPlotYLow, m_iPlotYHigh, false);
}

void CRSGraphAxisView::DrawScaleStacked(CReportDisplay &rDisp, int iYLow, int iYHigh) {
    DrawScaleBetween(rDisp, iYLow, iYHigh, true);
}

// Fixes the coordinates that are the same for the whole axis and leaves the others to the
// callbacks. On a bottom axis at 400 with extra 5 and ticks of 8, the line lies at 405 and the
// numbers hang from 413.
void CRSGraphAxisView::DrawScaleBetween(CReportDisplay &rDisp, int iYLow, int iYHigh, bool fStacked) {
    auto font = rDisp.FontContext(CReportDataItemBase::ceGraphAxisScale, m_pData->GetScaleColor());
    STickData t;
    const int64_t lExtra = m_iExtraHeight, lTick = m_iTickHeight;
    switch (GetType()) {
    case CRSGraphAxisData::ceBottom: {
        const int y = ClampCoord(iYLow + lExtra);
        t.yTick = y;
        t.y = ClampCoord(y + lTick);
        Line(rDisp, m_iPlotXLow, y, m_iPlotXHigh, y);
        break;
    }
    case CRSGraphAxisData::ceTop: {
        const int y = ClampCoord(iYHigh - lExtra);
        t.yTick = y;
        t.y = ClampCoord(y - lTick);
        Line(rDisp, m_iPlotXLow, y, m_iPlotXHigh, y);
        break;
    }
    case CRSGraphAxisData::ceLeft:
    case CRSGraphAxisData::ceRight: {
        if (fStacked)
            break;
        const bool fLeft = GetType() == CRSGraphAxisData::ceLeft;
        const int x = fLeft ? ClampCoord(m_iPlotXLow - lExtra) : ClampCoord(m_iPlotXHigh + lExtra);
        t.xTick = x;
        t.x = fLeft ? ClampCoord(x - lTick) : ClampCoord(x + lTick);
        Line(rDisp, x, iYLow, x, iYHigh);
        break;
    }
    default:
        break;
    }
    ScaleIter(m_dScaleFirst, m_dShowMax, m_dScaleStep, [&](double v) { DrawNumberCallback(v, rDisp, t); });
    // Ticks start at the first tick multiple of the shown range, which may come before the first
    // number.
    double dFirstTick = m_dShowMin;
    if (m_dTickStep > 0)
        dFirstTick = IsLinear() ? RoundUp(m_dShowMin, m_dTickStep) : LogRoundUp(m_dShowMin, m_dTickStep);
    ScaleIter(dFirstTick, m_dShowMax, m_dTickStep, [&](double v) { DrawTickCallback(v, rDisp, t); });
    // Last, so that the markers cover the numbers beneath them.
    ShowPositionMarkers(rDisp);
}

// rTick already holds the coordinate across the axis; only the one along it is set here. A depth
// axis sets all four, since its numbers move both ways: with the plot's right edge at 500, ticks
// of 8 and a depth shift of 40, the number stands at x = 548 and the tick ends at 540.
void CRSGraphAxisView::DrawNumberCallback(double dValue, CReportDisplay &rDisp, STickData &rTick) const {
    if (IsHorizontal()) {
        rTick.x = rTick.xTick = DevicePos(AxisValue(dValue));
    } else if (IsVertical()) {
        rTick.y = rTick.yTick = DevicePos(AxisValue(dValue));
    } else {
        rTick.x = ClampCoord(int64_t(m_iPlotXHigh) + m_iTickHeight + DepthX(dValue));
        rTick.xTick = ClampCoord(int64_t(rTick.x) - m_iTickHeight);
        rTick.y = rTick.yTick = ClampCoord(int64_t(m_iPlotYLow) + DepthY(dValue));
    }
    const std::pair<CStr, CStr> cTexts =
        AutoFormat(dValue, m_dScaleStep, IsLinear(), m_fShowExp, m_fShowMant);
    FormatPaint(rDisp, cTexts.first, cTexts.second, rTick.x, rTick.y, GetType());
    Line(rDisp, rTick.x, rTick.y, rTick.xTick, rTick.yTick);
}

void CRSGraphAxisView::DrawTickCallback(double dValue, CReportDisplay &rDisp, STickData &rTick) const {
    if (IsHorizontal()) {
        const int p = DevicePos(AxisValue(dValue));
        rTick.x = rTick.xTick = p;
        // A plain tick is half as long as one at a number: between 413 and 405 it runs from 409 to
        // 405.
        Line(rDisp, p, ClampCoord((int64_t(rTick.y) + rTick.yTick) / 2), p, rTick.yTick);
    } else if (IsVertical()) {
        const int p = DevicePos(AxisValue(dValue));
        rTick.y = rTick.yTick = p;
        Line(rDisp, ClampCoord((int64_t(rTick.x) + rTick.xTick) / 2), p, rTick.xTick, p);
    } else {
        const int x = ClampCoord(int64_t(m_iPlotXHigh) + DepthX(dValue));
        const int y = ClampCoord(int64_t(m_iPlotYLow) + DepthY(dValue));
        rTick.x = x;
        rTick.xTick = ClampCoord(int64_t(x) + m_iTickHeight / 2);
        rTick.y = rTick.yTick = y;
        Line(rDisp, x, y, rTick.xTick, y);
    }
}

void CRSGraphAxisView::DrawGridlineCallback(double dValue, CReportDisplay &rDisp) const {
    // With a dotted pen the background mode decides how the gaps are painted. It is left
    // transparent at the end, whatever it was before.
    rDisp.SetBkModeOpaque();
    if (IsHorizontal()) {
        const int x = DevicePos(AxisValue(dValue));
        // A grid line on the plot's edge is left out, so that it does not paint over the border.
        if (x != m_iPlotXLow && x != m_iPlotXHigh)
            Line(rDisp, x, m_iPlotYHigh, x, m_iPlotYLow);
    } else if (IsVertical()) {
        const int y = DevicePos(AxisValue(dValue));
        if (y != m_iPlotYLow && y != m_iPlotYHigh)
            Line(rDisp, m_iPlotXLow, y, m_iPlotXHigh, y);
    } else {
        const int64_t dx = DepthX(dValue);
        const int x1 = ClampCoord(m_iPlotXLow + dx), x2 = ClampCoord(m_iPlotXHigh + dx);
        const int y = ClampCoord(m_iPlotYLow + int64_t(DepthY(dValue)));
        if (!(x1 == m_iPlotXLow && y == m_iPlotYLow) && !(x2 == m_iPlotXHigh && y == m_iPlotYHigh))
            Line(rDisp, x1, y, x2, y);
    }
    rDisp.SetBkModeTransparent();
}

void CRSGraphAxisView::DrawTitle(CReportDisplay &rDisp, int iLow, int iHigh, int iStackedGraphNum) {
    const int64_t E = m_iExtraHeight, T = m_iTickHeight, S = m_iScaleHeight, H = m_iTitleHeight;
    const int64_t lTitleRoom = NRSConvert::TruncCoord(1.5 * m_iTitleHeight);
    // Centred over the plot together with the overhang of the first and last numbers.
    const int64_t xMid = (int64_t(m_iPlotXLow) - m_iLowExtra + m_iPlotXHigh + m_iHighExtra) / 2;
    const int64_t yMid = (int64_t(m_iPlotYLow) + m_iLowExtra + m_iPlotYHigh - m_iHighExtra) / 2;
    int64_t x = 0, y = 0;
    switch (GetType()) {
    case CRSGraphAxisData::ceBottom:
        // Without an edge the plot's own is used; a given edge replaces the stored one.
        if (iLow == ciNoEdge)
            iLow = m_iPlotYLow;
        else
            m_iPlotYLow = iLow;
        x = xMid;
        // Below the axis line, ticks and numbers: an edge at 400 with extra 5, ticks 8 and numbers
        // 12 puts the title at 425.
        y = iLow + E + T + S;
        break;
    case CRSGraphAxisData::ceTop:
        if (iHigh == ciNoEdge)
            iHigh = m_iPlotYHigh;
        else
            m_iPlotYHigh = iHigh;
        x = xMid;
        y = iHigh - E - T - S - H;
        break;
    case CRSGraphAxisData::ceLeft:
        // Stacked bands alternate: the even ones move their title further out.
        x = m_iPlotXLow - E - T - S - lTitleRoom + 1;
        if (iStackedGraphNum >= 0 && iStackedGraphNum % 2 == 0)
            x -= 20;
        y = yMid;
        break;
    case CRSGraphAxisData::ceRight:
        x = m_iPlotXHigh + E + T + S + lTitleRoom - 1;
        y = yMid;
        break;
    case CRSGraphAxisData::ceDepthLeft:
    case CRSGraphAxisData::ceDepthRight:
        x = m_iPlotXHigh + E + T + S + 2 * H + m_iDepthWidth / 2 - 2;
        y = m_iPlotYLow - (S + m_iDepthHeight) / 3;
        break;
    }
    DoDrawTitle(rDisp, ClampCoord(x), ClampCoord(y));
}

// Same placing as in DrawTitle, but the band's edges are used without being stored.
void CRSGraphAxisView::DrawTitleStacked(CReportDisplay &rDisp, int iYLow, int iYHigh) {
    const int64_t E = m_iExtraHeight, T = m_iTickHeight, S = m_iScaleHeight, H = m_iTitleHeight;
    const int64_t xMid = (int64_t(m_iPlotXLow) - m_iLowExtra + m_iPlotXHigh + m_iHighExtra) / 2;
    int64_t x = 0, y = 0;
    if (GetType() == CRSGraphAxisData::ceBottom) {
        x = xMid;
        y = iYLow + E + T + S;
    } else if (GetType() == CRSGraphAxisData::ceTop) {
        x = xMid;
        y = iYHigh - E - T - S - H;
    }
    DoDrawTitle(rDisp, ClampCoord(x), ClampCoord(y));
}

// Splits the title into m_iNumLines lines of about equal byte length, without measuring the words,
// and centres each line by its own width.
void CRSGraphAxisView::DoDrawTitle(CReportDisplay &rDisp, int x, int y) const {
    // Also keeps the division below away from zero.
    if (m_iNumLines <= 0)
        return;
    auto font = rDisp.FontContext(CReportDataItemBase::ceGraphAxisTitle, m_pData->GetTitleColor(),
                                  m_pData->GetTitleOrientation());
    const CStr cszTitle = m_pData->GetTitleText(true);
    const std::string &csz = cszTitle;
    const int64_t lLineHeight = rDisp.CalcTextExtent(cszTitle).second;
    const size_t uiLines = static_cast<size_t>(m_iNumLines);
    const size_t uiPerLine = csz.size() / uiLines;
    std::vector<std::string> vszWords;
    for (const CStr &cszWord : NStr::Tokenize(cszTitle, " \n\b"))
        if (!cszWord.IsEmpty())
            vszWords.push_back(static_cast<const std::string &>(cszWord));
    // If one word is longer than a line's share, breaking between words cannot work and the text
    // is cut by length.
    const bool fLongWord = std::any_of(vszWords.begin(), vszWords.end(), [uiPerLine](const std::string &csz) {
        return csz.size() > uiPerLine;
    });

    std::vector<std::string> vszLines;
    if (fLongWord) {
        // Cut every uiPerLine bytes, each cut moved on to the next character boundary.
        size_t uiStart = 0;
        for (size_t i = 0; i < uiLines; ++i) {
            const size_t uiEnd = i + 1 == uiLines
                                     ? csz.size()
                                     : std::max(uiStart, NUtf8::BoundaryAtOrAfter(csz, (i + 1) * uiPerLine));
            vszLines.push_back(csz.substr(uiStart, uiEnd - uiStart));
            uiStart = uiEnd;
        }
    } else {
        size_t uiWord = 0;
        for (size_t i = 0; i < uiLines; ++i) {
            CStr szLine;
            // Fills each line with words while they fit, and the last takes all that remain so
            // that none is lost. For "Net Sales Total" in two lines the share is 7 bytes: the
            // first gets "Net", as "Sales" would make 9, and the second "Sales Total".
            while (uiWord < vszWords.size() &&
                   (i + 1 == uiLines || szLine.GetLength() + vszWords[uiWord].size() <= uiPerLine)) {
                szLine += CStr(vszWords[uiWord++] + " ");
            }
            szLine.Trim();
            vszLines.push_back(static_cast<const std::string &>(szLine));
        }
    }

    for (size_t i = 0; i < vszLines.size(); ++i) {
        const CStr cszLine(vszLines[i]);
        const int64_t w = rDisp.CalcTextExtent(cszLine).first;
        const int64_t lOffset = static_cast<int64_t>(i) * lLineHeight;
        switch (GetType()) {
        case CRSGraphAxisData::ceLeft:
            rDisp.TextOut(ClampCoord(x + lOffset), ClampCoord(y + w / 2), cszLine);
            break;
        case CRSGraphAxisData::ceRight:
            rDisp.TextOut(ClampCoord(x - lOffset), ClampCoord(y - w / 2), cszLine);
            break;
        default:
            rDisp.TextOut(ClampCoord(x - w / 2), ClampCoord(y + lOffset), cszLine);
            break;
        }
    }
}

// Only records the marker's texts and rectangle and reports the area to repaint;
// ShowPositionMarkers draws it the next time the scale is painted. m_afPosShouldShow is the wish,
// m_afPosShown tells that the marker has been painted.
void CRSGraphAxisView::ShowPosition(CReportDisplay &rDisp, size_t uiIndex, bool fShow, int x, int y,
                                    const std::function<void(const SRect &, bool)> &fnInvalidateRect) {
    if (uiIndex > 1 || IsDepth())
        return;
    const auto fnInvalidate = [&](const SRect &cRect) {
        if (fnInvalidateRect)
            fnInvalidateRect(cRect, false);
    };
    if (!fShow) {
        // Only a marker that was really painted leaves an area to clear.
        if (m_afPosShown[uiIndex]) {
            fnInvalidate(m_acPosRect[uiIndex]);
            m_afPosShown[uiIndex] = false;
        }
        m_afPosShouldShow[uiIndex] = false;
        return;
    }
    const double dValue = LogicalPos(IsHorizontal() ? x : y);
    // A tenth of the tick step gives finer readings than the scale's own numbers: ticks of 5 show
    // the position to one decimal.
    std::tie(m_acPosStr[uiIndex], m_acPosStrExp[uiIndex]) =
        AutoFormat(dValue, m_dTickStep / 10, IsLinear(), m_fShowExp, true);
    SSize cSize(0, 0);
    {
        auto font = rDisp.FontContext(CReportDataItemBase::ceGraphAxisTitle, m_pData->GetTitleColor(),
                                      m_pData->GetTitleOrientation());
        cSize = FormatSize(rDisp, m_acPosStr[uiIndex], m_acPosStrExp[uiIndex]);
    }
    // One unit of margin on every side; the marker's text is drawn 1 in from the left.
    const int64_t w = int64_t(cSize.cx) + 2, h = int64_t(cSize.cy) + 2;
    const int64_t E = m_iExtraHeight, T = m_iTickHeight;
    int64_t lLeft = 0, lTop = 0;
    switch (GetType()) {
    case CRSGraphAxisData::ceLeft:
        lLeft = m_iPlotXLow - E - T - w;
        lTop = y - h / 2;
        break;
    case CRSGraphAxisData::ceRight:
        lLeft = m_iPlotXHigh + E + T;
        lTop = y - h / 2;
        break;
    case CRSGraphAxisData::ceTop:
        lLeft = x - w / 2;
        lTop = m_iPlotYHigh - E - T - h;
        break;
    default:
        lLeft = x - w / 2;
        lTop = m_iPlotYLow + E + T;
        break;
    }
    // The old rectangle must be reported before it is overwritten, or the old marker would stay on
    // the display.
    if (m_afPosShown[uiIndex]) {
        fnInvalidate(m_acPosRect[uiIndex]);
        m_afPosShown[uiIndex] = false;
    }
    m_acPosRect[uiIndex] =
        SRect(SPoint(ClampCoord(lLeft), ClampCoord(lTop)), SSize(ClampCoord(w), ClampCoord(h)));
    m_afPosShouldShow[uiIndex] = true;
    fnInvalidate(m_acPosRect[uiIndex]);
}

void CRSGraphAxisView::ShowPositionMarkers(CReportDisplay &rDisp) {
    for (size_t i = 0; i < m_afPosShouldShow.size(); ++i) {
        if (!m_afPosShouldShow[i])
            continue;
        const SRect &cRect = m_acPosRect[i];
        {
            auto pen = rDisp.PenContext(ciPenSolid, 1, 0x000000);
            auto brush = rDisp.BrushContext(culMarkerFill);
            rDisp.Rectangle(cRect.left, cRect.top, cRect.right, cRect.bottom);
        }
        auto font = rDisp.FontContext(CReportDataItemBase::ceGraphAxisScale, 0);
        // The anchor of a right axis puts the text's left edge at x and centres it on y, which
        // suits the box on whatever side the axis lies.
        FormatPaint(rDisp, m_acPosStr[i], m_acPosStrExp[i], ClampCoord(int64_t(cRect.left) + 1),
                    ClampCoord((int64_t(cRect.top) + cRect.bottom) / 2), CRSGraphAxisData::ceRight);
        // From now on moving or hiding the marker has to repaint this rectangle.
        m_afPosShown[i] = true;
    }
}
