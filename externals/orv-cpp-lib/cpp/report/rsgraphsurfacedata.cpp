/*
 * Bounds-checks access to the y columns and keeps contour lines and their levels in two lists that
 * grow and empty together.
 */
#include "report/rsgraphsurfacedata.h"

PCDataSetColumn CRSGraphSurfaceData::GetVertDataSet(int i) {
    return i >= 0 && i < GetVertDataSetNum() ? m_apYDataSet[static_cast<size_t>(i)] : nullptr;
}

std::shared_ptr<const CDataSetColumn> CRSGraphSurfaceData::GetVertDataSet(int i) const {
    // The cast only reuses the bounds check; the called overload changes nothing.
    return const_cast<CRSGraphSurfaceData *>(this)->GetVertDataSet(i);
}

void CRSGraphSurfaceData::AddContour(double dLevel, const VPolygonVertex &cLine) {
    if (cLine.size() <= 3)
        return;
    m_vdLayer.push_back(dLevel);
    m_vContour.push_back(cLine);
}

void CRSGraphSurfaceData::ClearContours() {
    m_vdLayer.clear();
    m_vContour.clear();
}
