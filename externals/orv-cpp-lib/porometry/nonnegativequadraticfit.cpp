#include "porometry/nonnegativequadraticfit.h"

#include "num/allfinite.h"
#include "num/numnnls.h"

#include <algorithm>
#include <cmath>

CNonNegativeQuadraticFit::CNonNegativeQuadraticFit(std::vector<double> vdX, std::vector<double> vdY) {
    if (vdY.size() != vdX.size())
        return;
    // A point that is no number would carry into both coefficients: it is left out.
    size_t n = 0;
    for (size_t i = 0; i < vdX.size(); ++i) {
        if (std::isfinite(vdX[i]) && std::isfinite(vdY[i])) {
            vdX[n] = vdX[i];
            vdY[n] = vdY[i];
            ++n;
        }
    }
    vdX.resize(n);
    vdY.resize(n);
    if (n == 0)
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
    double dSum = 0;
    for (size_t i = 0; i < n; ++i) {
        const double dResidual = vdY[i] - (m_dLinear * vdX[i] + m_dQuadratic * vdX[i] * vdX[i]);
        dSum += dResidual * dResidual;
    }
    m_dRMSResidual = std::sqrt(dSum / double(n));
    // Values too large or too small for the solver to square give a fit that is no number.
    m_fValid = NNumUtil::AllFinite({m_dLinear, m_dQuadratic, m_dRMSResidual});
    if (!m_fValid)
        m_dLinear = m_dQuadratic = m_dRMSResidual = 0;
}
