#pragma once
// CRSPointMarker: the polygon of one point symbol of a graph curve, scaled to the text size of the
// surface (a scale of 5 makes the unit shapes twice as large). A symbol outside the known ones
// draws the plus.

#include "report/rsgeometry.h"
#include "report/rsgraphcurvetypes.h"
#include "view/rsdisplay.h"

#include <array>
#include <cstddef>

class CRSPointMarker {
public:
    CRSPointMarker(NRSGraphCurveData::ESymbol eSymbol, int iScaleX, int iScaleY);

    // Centred on (x, y) with the current pen and brush.
    void Paint(CReportDisplay &rDisp, int x, int y) const;

    NRSGraphCurveData::ESymbol m_eSymbol;
    // Corners, relative to the centre; a circle keeps the two corners of its box.
    std::array<SPoint, 12> m_asPoint;
    size_t m_uiNumPoint = 0;
};
