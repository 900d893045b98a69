/*
 * Builds the outline of a graph symbol once and then paints it at as many points as needed. The
 * constructor picks a unit shape from static tables, scales it and stores the corners around the
 * centre; Paint only shifts them to the given position. Coordinates are computed in 64 bits and
 * passed through ClampCoord, so large scales or positions do not overflow int on the way.
 */
#include "view/rspointmarker.h"

#include "view/rsconvert.h"

#include <cstdint>
#include <initializer_list>

using NRSConvert::ClampCoord;

CRSPointMarker::CRSPointMarker(NRSGraphCurveData::ESymbol eSymbol, int iScaleX, int iScaleY)
    : m_eSymbol(eSymbol) {
    using P = std::initializer_list<SPoint>;
    // Unit shapes, x to the right, y downwards.
    static const P s_asLeftTri{{-4, 0}, {4, -4}, {4, 4}};
    static const P s_asRightTri{{4, 0}, {-4, 4}, {-4, -4}};
    static const P s_asUpTri{{-4, 4}, {0, -4}, {4, 4}};
    static const P s_asDnTri{{-4, -4}, {0, 4}, {4, -4}};
    // Not a polygon: these are two opposite corners of the box that Paint hands to Ellipse.
    static const P s_asCircle{{-4, -4}, {4, 4}};
    static const P s_asSquare{{-4, -4}, {-4, 4}, {4, 4}, {4, -4}};
    static const P s_asDiamond{{0, 4}, {4, 0}, {0, -4}, {-4, 0}};
    // Twelve corners, as many as m_asPoint can hold; a longer table would write past its end.
    static const P s_asPlus{{-5, 2}, {-2, 2}, {-2, 5}, {2, 5},   {2, 2},   {5, 2},
                            {5, -2}, {2, -2}, {2, -5}, {-2, -5}, {-2, -2}, {-5, -2}};
    static const P s_asCross{{-3, 0}, {-6, 3}, {-3, 6}, {0, 3},  {3, 6},   {6, 3},
                             {3, 0},  {6, -3}, {3, -6}, {0, -3}, {-3, -6}, {-6, -3}};
    // The order of the corners matters: the two slanting edges cross at the centre, which makes
    // two triangles, one above the other. Listed around the edge, the same corners would give a
    // square.
    static const P s_asHour{{-4, 4}, {4, 4}, {-4, -4}, {4, -4}};
    static const P s_asSide{{-4, 4}, {-4, -4}, {4, 4}, {4, -4}};
    static const P s_asNone{};

    // Stays in force for the plus and for a value that no case below names.
    const P *pTable = &s_asPlus;
    switch (eSymbol) {
    case NRSGraphCurveData::ceSymLeftTriangle:
        pTable = &s_asLeftTri;
        break;
    case NRSGraphCurveData::ceSymRightTriangle:
        pTable = &s_asRightTri;
        break;
    case NRSGraphCurveData::ceSymUpTriangle:
        pTable = &s_asUpTri;
        break;
    case NRSGraphCurveData::ceSymDnTriangle:
        pTable = &s_asDnTri;
        break;
    case NRSGraphCurveData::ceSymCircle:
        pTable = &s_asCircle;
        break;
    case NRSGraphCurveData::ceSymSquare:
        pTable = &s_asSquare;
        break;
    case NRSGraphCurveData::ceSymDiamond:
        pTable = &s_asDiamond;
        break;
    case NRSGraphCurveData::ceSymCross:
        pTable = &s_asCross;
        break;
    case NRSGraphCurveData::ceSymHourGlass:
        pTable = &s_asHour;
        break;
    case NRSGraphCurveData::ceSymHorzHourGlass:
        pTable = &s_asSide;
        break;
    case NRSGraphCurveData::ceSymNone:
        pTable = &s_asNone;
        break;
    default:
        break;
    }
    // A quarter of the scale, rounded up: 4 gives 1, 8 gives 2 and 9 gives 3. Widening before the
    // addition keeps the largest int from overflowing.
    const int64_t fx = (int64_t(iScaleX) + 3) / 4;
    const int64_t fy = (int64_t(iScaleY) + 3) / 4;
    for (const SPoint &cPoint : *pTable)
        m_asPoint[m_uiNumPoint++] = SPoint(ClampCoord(cPoint.x * fx), ClampCoord(cPoint.y * fy));
}

void CRSPointMarker::Paint(CReportDisplay &rDisp, int x, int y) const {
    if (m_uiNumPoint == 0)
        return;
    if (m_eSymbol == NRSGraphCurveData::ceSymCircle) {
        // The right and bottom sides get one more than the stored corner. At factor 1 and centre
        // (10, 10) the box runs from (6, 6) to (15, 15).
        rDisp.Ellipse(ClampCoord(int64_t(m_asPoint[0].x) + x), ClampCoord(int64_t(m_asPoint[0].y) + y),
                      ClampCoord(int64_t(m_asPoint[1].x) + 1 + x),
                      ClampCoord(int64_t(m_asPoint[1].y) + 1 + y));
        return;
    }
    // The corners are moved in a copy, so the marker stays centred on the origin and can be
    // painted again elsewhere.
    std::array<SPoint, 12> asMoved;
    for (size_t i = 0; i < m_uiNumPoint; ++i)
        asMoved[i] = SPoint(ClampCoord(int64_t(m_asPoint[i].x) + x), ClampCoord(int64_t(m_asPoint[i].y) + y));
    rDisp.Polygon(asMoved.data(), static_cast<int>(m_uiNumPoint));
}
