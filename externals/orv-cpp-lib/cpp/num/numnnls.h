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
#include <new>
#include <utility>
#include <vector>

// An allocator that leaves new doubles unset: large work arrays are then touched only where used.
template <typename T> struct SUnsetAllocator : std::allocator<T> {
    template <typename U> struct rebind { using other = SUnsetAllocator<U>; };
    SUnsetAllocator() = default;
    template <typename U> SUnsetAllocator(const SUnsetAllocator<U> &) {}
    template <typename U> void construct(U *p) { ::new (static_cast<void *>(p)) U; }
    template <typename U, typename... TArgs> void construct(U *p, TArgs &&...args) {
        ::new (static_cast<void *>(p)) U(std::forward<TArgs>(args)...);
    }
};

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
    size_t Replay(size_t co, size_t cDiag, double &rdHMax);
    void WriteStage(size_t s, size_t c, size_t co);
    bool AddToStage(size_t s, size_t c, size_t nNew);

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
    // Work arrays of one run, sized once when it starts.
    std::vector<double> m_vdA;       // A, column after column, for the gradient
    std::vector<double> m_vdARows;   // A, row after row
    std::vector<double> m_vdColNorm; // squared norm of each column of A
    std::vector<double> m_vdDot;     // scalar product of each column with the residual
    // The free columns of A and then b, row after row (leading dimension: A's columns + 1),
    // triangularised in place: a reflection then runs along rows, across neighbouring columns.
    std::vector<double> r;
    std::vector<double> m_u;    // the current reflection, contiguous
    std::vector<double> m_h;    // column norms, then the reflections' scalars
    std::vector<double> g;      // scalars of the reflections that fold a rank-deficient triangle
    std::vector<double> Zint;   // solution of the subproblem, in pivoted order
    std::vector<size_t> Lookup; // free column of each subproblem column
    // The previous subproblem's triangularisation, replayed by the next one: as long as the next
    // one picks the same pivots (its column norms decide, exactly as in a fresh run), its
    // reflections are the same, so it restarts from the last stored stage before the first
    // pivot that differs, with the columns it adds brought up to that stage.
    std::vector<double> m_vdRPrev; // its r, before the fold
    std::vector<size_t> m_viPos;   // column of A at each position of r
    std::vector<size_t> m_viPosPrev;
    std::vector<size_t> m_viPosOfPrev;         // position of each column of A in m_vdRPrev, or npos
    std::vector<size_t> m_viPivot;             // column of A pivoted at each step
    std::vector<double> m_vdRefH;              // reflection scalar of each step
    std::vector<unsigned char> m_vfRecomputed; // whether a step summed the column norms afresh
    std::vector<double, SUnsetAllocator<double>> m_vdNormAt; // those sums: step * columns of A + column
    size_t m_coPrev = 0, m_cDiagPrev = 0;
    bool m_fPrev = false;
    // At every m_uiStageStep-th step, the remaining columns (rows from the step on, row after row,
    // one slot per column) and b.
    struct SStage {
        size_t uiOffset = 0, uiCap = 0, uiUsed = 0;
        bool fValid = false;
    };
    size_t m_uiStageStep = 0;
    std::vector<SStage> m_vStage;
    std::vector<double, SUnsetAllocator<double>> m_vdStage;
    std::vector<double> m_vdStageB;
    std::vector<size_t> m_viSlotCol; // column in each slot, per stage
    std::vector<long> m_viColSlot;   // slot of each column of A, per stage, or -1
    std::vector<double> m_vdNew;     // the added columns, reflected up to the current step
    std::vector<size_t> m_viNew, m_viNewOf;
    std::vector<size_t> m_viPosSave;
    std::vector<double> m_vdHSave, m_vdFold;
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
