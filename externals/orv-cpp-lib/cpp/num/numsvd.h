#pragma once
// CNumSVD: the singular value decomposition A = U · diag(W) · Vᵀ of an m x n matrix, and the
// least-squares solution of A x = b through it with small singular values edited out.
//
// The singular values stay in the order in which the decomposition leaves them (not sorted).
// Host programs construct this class in place and call through its virtual table: it keeps the
// slot order of CNumLongFunction and adds no virtual operation.

#include "num/numlongfunction.h"
#include "num/nummatrix.h"
#include "num/numvector.h"

class CNumSVD : public CNumLongFunction {
public:
    CNumSVD() = default;
    explicit CNumSVD(const CNumMatrix<double> &A) { Set(A); }
    ~CNumSVD() override = default;

    // Takes a new matrix but keeps the computation's state: call Reset() on a finished object.
    void Set(const CNumMatrix<double> &A) { m_U = A; }

    // Valid after a run: U (m x n), the n singular values, V (n x n, not transposed).
    const CNumMatrix<double> &U() const { return m_U; }
    const CNumVector<double> &W() const { return m_W; }
    const CNumMatrix<double> &V() const { return m_V; }

    // Decomposes if needed, then sets to 0 every W[i], i >= 1, below dEps times W[0] as it stands.
    void ZeroBelowRelative(double dEps);
    // Decomposes if needed, then x = V · diag(1/W) · Uᵀ · b, where a zero W[j] drops out.
    // b holds at least m values; a shorter b gives an empty x.
    void BackSub(const CNumVector<double> &b, CNumVector<double> &x);

protected:
    void InitExec() override;
    void StopExec() override {}
    // The whole decomposition in one step.
    bool NextStep() override;

private:
    void Decompose();

    CNumMatrix<double> m_U;
    CNumVector<double> m_W;
    CNumMatrix<double> m_V;
};
