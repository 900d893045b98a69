#pragma once
// CNumNNLS: min |A x - b| subject to x >= 0, by the active-set method with relative zero tests
// and a Householder least-squares solver with column interchanges and a pseudo-rank, so that
// rank-deficient subproblems give the minimum-length solution. Each outer iteration is one step.
//
// CNumD2RegNNLS solves the normal equations of a problem regularised by a second-difference
// penalty.
//
// A and b are read through stored pointers during the whole run: they must outlive it and stay
// unchanged.

#include "num/numlongfunction.h"
#include "num/nummatrix.h"

#include <cstdint>
#include <vector>

class CNumNNLS : public CNumLongFunction {
public:
    enum EInitCond { ceNone = 0, ceAll = 1 };
    enum EWMaxType { ceSteepestDescent = 0, ceLargestStep = 1, ceMostDecrease = 2, m_ceNumber = 3 };

    CNumNNLS() = default;
    CNumNNLS(const CNumMatrix<double> &A, const CNumVector<double> &b) { Set(A, b); }

    void SetDefault();
    // b must have as many values as A has rows.
    void Set(const CNumMatrix<double> &A, const CNumVector<double> &b);
    void Tau(double d);
    void MaxIter(size_t n);
    void InitCond(EInitCond e);
    void Cutoff(double d);
    // NormX, when not null, is a caller-owned array of one weight per column used by
    // ceLargestStep; it must outlive the runs.
    void WMaxType(EWMaxType eType, const double *NormX = nullptr);
    // Remembers the last uiRepeat zero sets and ends a run once one repeats; 0 turns this off.
    void RepeatCheck(uint16_t uiRepeat);

    const CNumVector<double> &X() const { return m_x; }

protected:
    void InitExec() override;
    void StopExec() override;
    bool NextStep() override;

private:
    enum ESolverState { ceStart = 0, ceInitLoop = 1, ceLoop = 2, ceEnd = 3 };

    bool IsSet() const;
    void SizeZeroHist();
    bool Loop();
    bool RepeatedZeroSet();
    bool RemClass();
    void FreeVariable(size_t j);
    void FixVariable(size_t j);
    long WMax();
    size_t ls();

    ESolverState m_eState = ceStart;
    double m_dTau = 1e-6;
    size_t m_uiMaxIter = 500;
    EInitCond m_eInitCond = ceNone;
    double m_dCutoff = 1e-6;
    EWMaxType m_eWMaxType = ceSteepestDescent;
    const double *m_adNormX = nullptr;
    uint16_t m_uiRepeatCheck = 0;
    const CNumMatrix<double> *m_a = nullptr;
    const CNumVector<double> *m_b = nullptr;
    CNumVector<double> m_x;
    CNumVector<double> m_z;
    CNumVector<unsigned char> m_Zero;
    CNumVector<unsigned char> Plus;
    size_t m_uiNumIter = 0;
    CNumMatrix<unsigned char> m_muiZeroHist;
    // Work arrays of one run, sized once when it starts. Matrices are stored column after column
    // (m_a's row count is the leading dimension), so that the reflections run down contiguous
    // memory.
    std::vector<double> m_vdA;  // A
    std::vector<double> r;      // the free columns of A, triangularised in place
    std::vector<double> m_c;    // b, transformed with r
    std::vector<double> m_h;    // column norms, then the reflections' scalars
    std::vector<double> g;      // scalars of the reflections that fold a rank-deficient triangle
    std::vector<double> Zint;   // solution of the subproblem, in pivoted order
    std::vector<size_t> m_p;    // column interchanges
    std::vector<size_t> Lookup; // free column of each subproblem column
    std::vector<double> m_w;    // residual of the gradient criterion
    std::vector<double> m_dSum; // A x, summed column by column
};

class CNumD2RegNNLS {
public:
    CNumD2RegNNLS() { m_cNNLS.Set(m_aPrime, m_bPrime); }
    CNumD2RegNNLS(const CNumMatrix<double> &a0, const CNumVector<double> &b, double dGamma, double dThresh)
        : CNumD2RegNNLS() {
        Set(a0, b, dGamma, dThresh);
    }
    // The solver is bound to this object's own normal equations.
    CNumD2RegNNLS(const CNumD2RegNNLS &) = delete;
    CNumD2RegNNLS &operator=(const CNumD2RegNNLS &) = delete;

    // Forms A'A + dGamma P and A'b, P the second-difference band (2, -4, 5, -4, 2); the solver's
    // cutoff becomes dThresh |A'b| max|(A'b)_i|. b must have as many values as a0 has rows.
    void Set(const CNumMatrix<double> &a0, const CNumVector<double> &b, double dGamma, double dThresh);

    void Tau(double d) { m_cNNLS.Tau(d); }
    void MaxIter(size_t n) { m_cNNLS.MaxIter(n); }
    void InitCond(CNumNNLS::EInitCond e) { m_cNNLS.InitCond(e); }
    void WMaxType(CNumNNLS::EWMaxType eType, const double *NormX = nullptr) {
        m_cNNLS.WMaxType(eType, NormX);
    }
    void RepeatCheck(uint16_t uiRepeat) { m_cNNLS.RepeatCheck(uiRepeat); }
    void Cancel() { m_cNNLS.Cancel(); }
    void Reset() { m_cNNLS.Reset(); }
    bool IsDone() { return m_cNNLS.IsDone(); }
    void Run() { m_cNNLS.Run(); }
    const CNumVector<double> &X() const { return m_cNNLS.X(); }

private:
    CNumNNLS m_cNNLS;
    CNumMatrix<double> m_aPrime;
    CNumVector<double> m_bPrime;
};
