#pragma once
// CRSGraphSurfaceData: the data of a surface or density plot: one x column, a list of y columns,
// one z column, and contour polylines with their levels. The columns are shared with whoever
// else holds them.

#include "report/rsdataset.h"

#include <utility>
#include <vector>

class CRSGraphSurfaceData {
public:
    using VPolygonVertex = std::vector<std::pair<double, double>>;

    CRSGraphSurfaceData(int iXAxisID, int iYAxisID, int iZAxisID)
        : m_iXAxisID(iXAxisID), m_iYAxisID(iYAxisID), m_iZAxisID(iZAxisID) {}

    int GetXAxisID() const { return m_iXAxisID; }
    int GetYAxisID() const { return m_iYAxisID; }
    int GetZAxisID() const { return m_iZAxisID; }

    void SetHorzDataSet(PCDataSetColumn pColumn) { m_pXDataSet = std::move(pColumn); }
    void SetDepthDataSet(PCDataSetColumn pColumn) { m_pZDataSet = std::move(pColumn); }
    PCDataSetColumn GetHorzDataSet() { return m_pXDataSet; }
    std::shared_ptr<const CDataSetColumn> GetHorzDataSet() const { return m_pXDataSet; }
    PCDataSetColumn GetDepthDataSet() { return m_pZDataSet; }
    std::shared_ptr<const CDataSetColumn> GetDepthDataSet() const { return m_pZDataSet; }

    void AppendVertDataSet(PCDataSetColumn pColumn) { m_apYDataSet.push_back(std::move(pColumn)); }
    void ClearVertData() { m_apYDataSet.clear(); }
    int GetVertDataSetNum() const { return static_cast<int>(m_apYDataSet.size()); }
    // The i-th y column; null for an index outside the list.
    PCDataSetColumn GetVertDataSet(int i);
    std::shared_ptr<const CDataSetColumn> GetVertDataSet(int i) const;

    // Stores the line and its level; a line of three or fewer vertices is ignored.
    void AddContour(double dLevel, const VPolygonVertex &cLine);
    void ClearContours();
    bool HasContours() const { return !m_vContour.empty(); }
    const std::vector<double> &GetContourLayers() const { return m_vdLayer; }
    const std::vector<VPolygonVertex> &GetContours() const { return m_vContour; }

private:
    int m_iXAxisID;
    int m_iYAxisID;
    int m_iZAxisID;
    PCDataSetColumn m_pXDataSet;
    std::vector<PCDataSetColumn> m_apYDataSet;
    PCDataSetColumn m_pZDataSet;
    std::vector<VPolygonVertex> m_vContour;
    std::vector<double> m_vdLayer; // the level of each contour line, same index
};
