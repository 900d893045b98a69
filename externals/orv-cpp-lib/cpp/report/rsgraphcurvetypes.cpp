#include "report/rsgraphcurvetypes.h"

#include <algorithm>
#include <cmath>

namespace NRSGraphCurveData {

namespace {

constexpr COLORREF s_aulColors[] = {RgbColor(31, 119, 180),  RgbColor(255, 127, 14),  RgbColor(44, 160, 44),
                                    RgbColor(214, 39, 41),   RgbColor(148, 103, 189), RgbColor(140, 86, 75),
                                    RgbColor(227, 119, 194), RgbColor(127, 127, 127), RgbColor(188, 189, 34),
                                    RgbColor(23, 190, 207)};
constexpr uint16_t s_uiColors = sizeof(s_aulColors) / sizeof(s_aulColors[0]);

// (c - grey) * factor + grey in single precision, rounded half away from zero, clamped. A factor
// that is not a number, or an infinite one on a component equal to the grey, gives the grey.
uint8_t Saturate(int iComponent, int iGrey, float dFactor) {
    const float fl = std::fmaf(static_cast<float>(iComponent - iGrey), dFactor, static_cast<float>(iGrey));
    if (std::isnan(fl))
        return static_cast<uint8_t>(iGrey);
    return static_cast<uint8_t>(std::clamp(std::round(fl), 0.0f, 255.0f));
}

} // namespace

COLORREF ColorPalette(uint16_t uiIndex) { return s_aulColors[uiIndex % s_uiColors]; }

ESymbol SymbolPalette(uint16_t uiIndex) { return static_cast<ESymbol>(uiIndex % ceSymNone); }

COLORREF SaturateColor(COLORREF ulColor, float dFactor) {
    const int r = RedOf(ulColor), g = GreenOf(ulColor), b = BlueOf(ulColor);
    const int iGrey = (r + g + b) / 3;
    return RgbColor(Saturate(r, iGrey, dFactor), Saturate(g, iGrey, dFactor), Saturate(b, iGrey, dFactor));
}

EType TypeFromPointsCurve(bool fPoints, bool fCurve) {
    if (fPoints)
        return fCurve ? ceCurveAndPoints : cePoints;
    return ceCurve;
}

} // namespace NRSGraphCurveData
