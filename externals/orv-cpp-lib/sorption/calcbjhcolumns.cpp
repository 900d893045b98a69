// The report columns of a BJH result, over its own intervals or mapped onto a fixed table of
// diameters.

#include "sorption/calcbjh.h"

#include "num/numinterpolate.h"
#include "num/numutil.h"

namespace {

CNumVector<double> Log10Of(const CNumVector<double> &cvd) {
    CNumVector<double> vd(cvd.Dim());
    for (size_t i = 0; i < cvd.Dim(); ++i)
        vd[i] = NNumUtil::SafeLog10(cvd[i]);
    return vd;
}

// An Akima curve over log10 of the sizes (paired with the values index by index) read at log10
// of each size in cvdAt.
CNumVector<double> MapOnto(const CNumVector<double> &cvdSizes, const CNumVector<double> &cvdValues,
                           const CNumVector<double> &cvdAt) {
    const CNumInterpolate cCurve(Log10Of(cvdSizes), cvdValues, CNumInterpolate::ceAkima);
    return cCurve(Log10Of(cvdAt));
}

} // namespace

CNumVector<double> CCalcBJH::GetColumnData(EBJHColumn eDataType, bool fDoSmoothing, bool fLarger,
                                           bool fFixedPoreTable) const {
    CNumVector<double> vd;
    if (!OK() || eDataType == ceBJHColNone)
        return vd;
    if (fFixedPoreTable && !m_cvdFixedPore.empty())
        return FixedTableColumn(eDataType, fDoSmoothing, fLarger);
    switch (eDataType) {
    case ceBJHColAverageDiameter:
        GetAverageDiameters(vd);
        break;
    case ceBJHColIncrementalPoreVolume:
        GetIncrementalVolume(vd);
        break;
    case ceBJHColCumulativePoreVolume:
        GetCumulativeVolume(vd, fLarger);
        break;
    case ceBJHColPoredVdD:
        GetDifferentialVolume(vd, fDoSmoothing);
        break;
    case ceBJHColPoredVdlogD:
        GetLogDifferentialVolume(vd, fDoSmoothing);
        break;
    case ceBJHColIncrementalPoreArea:
        GetIncrementalArea(vd);
        break;
    case ceBJHColCumulativePoreArea:
        GetCumulativeArea(vd, fLarger);
        break;
    case ceBJHColPoredAdD:
        GetDifferentialArea(vd, fDoSmoothing);
        break;
    case ceBJHColPoredAdlogD:
        GetLogDifferentialArea(vd, fDoSmoothing);
        break;
    case ceBJHColRelativePressure:
        GetPoreRelativePressures(vd);
        break;
    case ceBJHColDiameterInterval:
        GetPoreDiameters(vd);
        break;
    default:
        break;
    }
    return vd;
}

// Row i stands for the table's interval between F[i] and F[i+1]. Cumulative amounts and boundary
// pressures are read at F[i+1] on a curve over the lower boundaries of the result's intervals;
// differentials at the table's midpoints on a curve over the average diameters.
CNumVector<double> CCalcBJH::FixedTableColumn(EBJHColumn eDataType, bool fDoSmoothing, bool fLarger) const {
    const CNumVector<double> vdTable(m_cvdFixedPore);
    const size_t m = vdTable.Dim();
    if (eDataType == ceBJHColDiameterInterval)
        return vdTable;
    CNumVector<double> vd;
    if (m < 2)
        return vd;
    CNumVector<double> vdMid(m - 1), vdLowerEnds(m - 1);
    for (size_t i = 0; i + 1 < m; ++i) {
        vdMid[i] = (vdTable[i] + vdTable[i + 1]) / 2;
        vdLowerEnds[i] = vdTable[i + 1];
    }
    CNumVector<double> vdBounds;
    GetPoreDiameters(vdBounds);
    const CNumVector<double> vdLower(m_uiRpt, vdBounds.Data() + 1);
    CNumVector<double> vdAvgDia;
    GetAverageDiameters(vdAvgDia);

    switch (eDataType) {
    case ceBJHColAverageDiameter:
        return vdMid;
    case ceBJHColCumulativePoreVolume:
        GetCumulativeVolume(vd, fLarger);
        return MapOnto(vdLower, vd, vdLowerEnds);
    case ceBJHColCumulativePoreArea:
        GetCumulativeArea(vd, fLarger);
        return MapOnto(vdLower, vd, vdLowerEnds);
    case ceBJHColRelativePressure:
        GetPoreRelativePressures(vd);
        return MapOnto(vdLower, vd, vdLowerEnds);
    case ceBJHColIncrementalPoreVolume:
    case ceBJHColIncrementalPoreArea: {
        if (eDataType == ceBJHColIncrementalPoreVolume)
            GetCumulativeVolume(vd, true);
        else
            GetCumulativeArea(vd, true);
        CNumVector<double> vdCuml = MapOnto(vdLower, vd, vdLowerEnds);
        for (size_t i = vdCuml.Dim(); i-- > 1;)
            vdCuml[i] -= vdCuml[i - 1];
        return vdCuml;
    }
    case ceBJHColPoredVdD:
    case ceBJHColPoredVdlogD:
    case ceBJHColPoredAdD:
    case ceBJHColPoredAdlogD: {
        const bool fVolume = eDataType == ceBJHColPoredVdD || eDataType == ceBJHColPoredVdlogD;
        const bool fLog = eDataType == ceBJHColPoredVdlogD || eDataType == ceBJHColPoredAdlogD;
        const CBJHPoreDistribution &crDist = fVolume ? m_VolDist : m_AreaDist;
        const bool fOK =
            fLog ? crDist.GetLogDifferential(vd, fDoSmoothing) : crDist.GetDifferential(vd, fDoSmoothing);
        return fOK ? MapOnto(vdAvgDia, vd, vdMid) : CNumVector<double>();
    }
    default:
        return vd;
    }
}
