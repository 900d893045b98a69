#pragma once
// A peak-shaped curve of the given type with its parameters (the fourth also sets the shape).
#include "num/numparamcurve.h"

#include <cstddef>
#include <vector>

inline CNumParamCurve MakeCurve(CNumParamCurve::ECurveType eType, std::vector<double> vdParam) {
    CNumParamCurve c;
    c.ChangeCurve(eType, vdParam.size() > 3 ? vdParam[3] : 0.0);
    for (std::size_t i = 0; i < vdParam.size(); ++i)
        c.Param(static_cast<int>(i)) = vdParam[i];
    return c;
}
