#include "porometry/nonnegativequadraticfit.h"

#include "num/numnnls.h"

#include <algorithm>
#include <cmath>

CNonNegativeQuadraticFit::CNonNegativeQuadraticFit(std::vector<double> vdX, std::vector<double> vdY) {
    const size_t n = vdX.size();
    if (n == 0 || vdY.size() != n)
        return;
    CNumMatrix<double> A(n, 2);
    CNumVector<double> b(vdY);
    for (size_t i = 0; i < n; ++i) {
        A(i, 0) = vdX[i];
        A(i, 1) = vdX[i] * vdX[i];
    }
    CNumNNLS cNNLS(A, b);
    cNNLS.Tau(1e-07);
    cNNLS.InitCond(CNumNNLS::ceAll);
    cNNLS.Cutoff(1e-05 * *std::max_element(vdY.begin(), vdY.end()));
    cNNLS.MaxIter(100);
    cNNLS.Run();
    const CNumVector<double> &x = cNNLS.X();
    if (x.Dim() == 2) {
        m_dLinear = x[0];
        m_dQuadratic = x[1];
    }
    m_fValid = true;
    double dSum = 0;
    for (size_t i = 0; i < n; ++i) {
        const double dResidual = vdY[i] - (m_dLinear * vdX[i] + m_dQuadratic * vdX[i] * vdX[i]);
        dSum += dResidual * dResidual;
    }
    m_dRMSResidual = std::sqrt(dSum / double(n));
}
