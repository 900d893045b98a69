#pragma once
// NRSGraphCurveData: the enumerations of a graph curve, and the palettes from which result pages
// take the colour and symbol of their n-th curve.

#include "report/colorref.h"

#include <cstdint>

namespace NRSGraphCurveData {

enum EType : int32_t { ceHistogram = 0, ceCurve = 1, cePoints = 2, ceCurveAndPoints = 3, ceTypeNum = 4 };

enum ESymbol : int32_t {
    ceSymLeftTriangle = 0,
    ceSymRightTriangle = 1,
    ceSymUpTriangle = 2,
    ceSymDnTriangle = 3,
    ceSymCircle = 4,
    ceSymSquare = 5,
    ceSymDiamond = 6,
    ceSymPlus = 7,
    ceSymCross = 8,
    ceSymHourGlass = 9,
    ceSymHorzHourGlass = 10,
    ceSymNone = 11,
    ceSymbolNum = 12
};

enum EInterp : int32_t { ceLinear = 0, ceAkimaSpline = 1, ceInterpNum = 2 };

// Where a point label sits relative to its point.
enum ELabelLoc : int32_t {
    ceTopLeft = 0,
    ceTop = 1,
    ceTopRight = 2,
    ceLeft = 3,
    ceCenter = 4,
    ceRight = 5,
    ceBottomLeft = 6,
    ceBottom = 7,
    ceBottomRight = 8
};

// The data slots of a curve.
enum EAxis : int32_t { ceHorz = 0, ceVert = 1, ceDepth = 2, ceLabel = 3, ceFillFlag = 4, ceAxisNum = 5 };

// Entry uiIndex mod 10 of the ten-colour palette.
COLORREF ColorPalette(uint16_t uiIndex);
// The symbol uiIndex mod 11: every symbol but ceSymNone.
ESymbol SymbolPalette(uint16_t uiIndex);
// Each of red, green and blue moved from the colour's grey by dFactor: below 1 toward the grey,
// above 1 away from it, clamped to 0..255; bits 24-31 are dropped.
COLORREF SaturateColor(COLORREF ulColor, float dFactor);
// ceCurveAndPoints, cePoints, or ceCurve (also when neither is set).
EType TypeFromPointsCurve(bool fPoints, bool fCurve);

} // namespace NRSGraphCurveData
