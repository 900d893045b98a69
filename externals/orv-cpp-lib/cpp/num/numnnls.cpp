/*
 * Solves least-squares problems whose unknowns must not be negative, by freeing variables one at a
 * time and fixing again those that would fall to zero. In each step WMax picks a column by the
 * gradient, ls solves the unconstrained problem over the free columns, and Loop moves from the old
 * point towards that solution as far as the signs allow. ls keeps its pivoted triangularisation,
 * and Replay finds how much of it the next subproblem shares. InitExec must size the work arrays
 * before NextStep runs; StopExec frees them but leaves the solution. CNumD2RegNNLS builds
 * regularised normal equations for the same solver.
 */
#include "num/numnnls.h"

#include "base/orvdebug.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {
// At most this many columns new to a subproblem are brought up to a stored stage; with more the
// triangularisation starts afresh.
constexpr size_t cStageNewMax = 8;
// Steps between stored stages: nearer stages save more steps of a restart and cost more copying.
constexpr size_t cStageStep = 8;
} // namespace

// Also drops A and b, so Set has to be called again before a run; without it InitExec ends at once
// with an empty solution.
void CNumNNLS::SetDefault() {
    Reset();
    m_dTau = 1e-6;
    m_uiMaxIter = 500;
    m_eInitCond = ceNone;
    m_dCutoff = 1e-6;
    m_eWMaxType = ceSteepestDescent;
    m_adNormX = nullptr;
    m_uiRepeatCheck = 0;
    m_a = nullptr;
    m_b = nullptr;
}

// Stores only the addresses. On a size mismatch both pointers become null, so that IsSet fails and
// a later run cannot mix the new matrix with an old right-hand side.
void CNumNNLS::Set(const CNumMatrix<double> &A, const CNumVector<double> &b) {
    Reset();
    if (b.Dim() != A.Rows()) {
        OrvAssertFailed(10, __FILE__, __LINE__);
        m_a = nullptr;
        m_b = nullptr;
        return;
    }
    m_a = &A;
    m_b = &b;
    SizeZeroHist();
}

// One tolerance serves two tests: Loop and RemClass scale it by the sum of the free values to
// decide what counts as zero, and ls scales it by the first diagonal element to find the
// pseudo-rank.
void CNumNNLS::Tau(double d) {
    Reset();
    m_dTau = d;
}

void CNumNNLS::MaxIter(size_t n) {
    Reset();
    m_uiMaxIter = n;
}

void CNumNNLS::InitCond(EInitCond e) {
    Reset();
    m_eInitCond = e;
}

void CNumNNLS::Cutoff(double d) {
    Reset();
    m_dCutoff = d;
}

void CNumNNLS::WMaxType(EWMaxType eType, const double *NormX) {
    Reset();
    m_eWMaxType = eType;
    m_adNormX = NormX;
}

void CNumNNLS::RepeatCheck(uint16_t uiRepeat) {
    m_uiRepeatCheck = uiRepeat;
    SizeZeroHist();
}

bool CNumNNLS::IsSet() const { return m_a && m_b && m_b->Dim() == m_a->Rows(); }

void CNumNNLS::SizeZeroHist() {
    if (m_uiRepeatCheck > 0 && m_a)
        m_muiZeroHist.SetDim(m_uiRepeatCheck, m_a->Columns());
}

void CNumNNLS::InitExec() {
    if (!IsSet()) {
        OrvAssertFailed(10, __FILE__, __LINE__);
        m_x.SetDim(0);
        m_eState = ceEnd;
        return;
    }
    const size_t cm = m_a->Rows(), cn = m_a->Columns();
    m_x.SetDim(cn);
    m_x.Zero();
    m_z.SetDim(cn);
    m_Zero.SetDim(cn);
    Plus.SetDim(cn);
    m_vdA.resize(cm * cn);
    m_vdARows.resize(cm * cn);
    // The same values in both orders: WMax sums A x down columns and the scalar products along
    // rows, and ls gathers the free columns row by row, so each inner loop reads neighbouring
    // memory.
    for (size_t i = 0; i < cm; ++i)
        for (size_t j = 0; j < cn; ++j)
            m_vdA[j * cm + i] = m_vdARows[i * cn + j] = (*m_a)(i, j);
    m_vdColNorm.assign(cn, 0.0);
    for (size_t j = 0; j < cn; ++j)
        for (size_t i = 0; i < cm; ++i)
            m_vdColNorm[j] += m_vdA[j * cm + i] * m_vdA[j * cm + i];
    m_vdDot.resize(cn);
    r.resize(cm * (cn + 1));
    m_vdRPrev.resize(cm * (cn + 1));
    m_u.resize(cm);
    m_h.resize(cn);
    g.resize(cn);
    Zint.resize(cn);
    Lookup.resize(cn);
    m_w.resize(cm);
    m_dSum.resize(cm);
    const size_t cDiagMax = std::min(cm, cn);
    m_viPos.resize(cn);
    m_viPosPrev.resize(cn);
    m_viPosOfPrev.assign(cn, SIZE_MAX);
    m_viPivot.resize(cDiagMax);
    m_vdRefH.resize(cDiagMax);
    m_vfRecomputed.assign(cDiagMax, 0);
    m_vdNormAt.resize(cDiagMax * cn);
    m_coPrev = m_cDiagPrev = 0;
    // A or b may differ from the last run, so the first call of ls must not replay an old
    // triangularisation.
    m_fPrev = false;
    // Stages at every cStageStep-th step; wider apart when they would take more than 16 MB.
    const auto StageDoubles = [cm, cn, cDiagMax](size_t uiStep) {
        size_t n = 0;
        for (size_t c = uiStep; c < cDiagMax; c += uiStep)
            n += (cn - c) * (cm - c);
        return n;
    };
    // The limit is 2^21 doubles of 8 bytes. Doubling the step ends in any case, because a step of
    // cDiagMax or more leaves no stage and the sum is 0.
    m_uiStageStep = cStageStep;
    while (StageDoubles(m_uiStageStep) > (size_t{1} << 21))
        m_uiStageStep *= 2;
    // Stage st belongs to step st * m_uiStageStep. Entry 0 stays unused, since step 0 is A itself.
    // With cDiagMax = 20 and a step of 8 there are 19 / 8 + 1 = 3 entries, the used ones at steps
    // 8 and 16.
    m_vStage.assign(cDiagMax > 0 ? (cDiagMax - 1) / m_uiStageStep + 1 : 0, SStage());
    size_t uiOffset = 0;
    for (size_t st = 1; st < m_vStage.size(); ++st) {
        const size_t c = st * m_uiStageStep;
        m_vStage[st].uiOffset = uiOffset;
        // At step c, c columns are already pivoted, so at most cn - c remain and each of them can
        // have a slot.
        m_vStage[st].uiCap = cn - c;
        uiOffset += (cn - c) * (cm - c);
    }
    m_vdStage.resize(uiOffset);
    m_vdStageB.resize(m_vStage.size() * cm);
    m_viSlotCol.resize(m_vStage.size() * cn);
    m_viColSlot.assign(m_vStage.size() * cn, -1);
    m_vdNew.resize(cStageNewMax * cm);
    m_viNew.resize(cStageNewMax);
    m_viNewOf.resize(cn);
    m_viPosSave.resize(cn);
    m_vdHSave.resize(cn);
    m_vdFold.resize(cDiagMax * (cn + 1));
    // The caller may have re-shaped A since the history was sized.
    SizeZeroHist();
    m_uiNumIter = 0;
    m_eState = ceStart;
}

// Swapping with an empty vector gives the memory back, which clear() need not do. m_x is left
// alone because X() hands it out after the run.
void CNumNNLS::StopExec() {
    m_z.SetDim(0);
    m_Zero.SetDim(0);
    Plus.SetDim(0);
    for (std::vector<double> *pvd :
         {&m_vdA, &m_vdARows, &m_vdColNorm, &m_vdDot, &r, &m_u, &m_h, &g, &Zint, &m_w, &m_dSum, &m_vdRPrev,
          &m_vdRefH, &m_vdStageB, &m_vdNew, &m_vdHSave, &m_vdFold})
        std::vector<double>().swap(*pvd);
    for (std::vector<size_t> *pvi : {&Lookup, &m_viPos, &m_viPosPrev, &m_viPosOfPrev, &m_viPivot,
                                     &m_viSlotCol, &m_viNew, &m_viNewOf, &m_viPosSave})
        std::vector<size_t>().swap(*pvi);
    std::vector<unsigned char>().swap(m_vfRecomputed);
    std::vector<long>().swap(m_viColSlot);
    std::vector<SStage>().swap(m_vStage);
    decltype(m_vdNormAt)().swap(m_vdNormAt);
    decltype(m_vdStage)().swap(m_vdStage);
    m_fPrev = false;
    m_uiNumIter = 0;
}

// One call is one transition of the state machine; false means the run is over. With ceAll every
// variable starts free and ceInitLoop solves and fixes until RemClass finds nothing more to fix;
// otherwise every variable starts at zero and the main loop begins directly.
bool CNumNNLS::NextStep() {
    switch (m_eState) {
    case ceStart: {
        const bool cfAllFree = m_eInitCond == ceAll;
        std::fill(m_Zero.begin(), m_Zero.end(), cfAllFree ? 0 : 1);
        std::fill(Plus.begin(), Plus.end(), cfAllFree ? 1 : 0);
        m_eState = cfAllFree ? ceInitLoop : ceLoop;
        return true;
    }
    case ceInitLoop:
        ls();
        if (!RemClass()) {
            m_x = m_z;
            m_eState = ceLoop;
        }
        return true;
    case ceLoop:
        return Loop();
    case ceEnd:
        break;
    }
    return false;
}

// One outer iteration: free the best column, then solve and fix until the subproblem's solution is
// acceptable. m_x keeps its last accepted value when no column qualifies or the iteration limit is
// reached.
bool CNumNNLS::Loop() {
    // Must come before the counter is raised, because m_uiNumIter is both the number of zero sets
    // stored so far and the index of the next one. A repeat does not stop this iteration; it ends
    // the run after the iteration is complete.
    const bool cfRepeated = m_uiRepeatCheck > 0 && RepeatedZeroSet();
    const long t = WMax();
    if (t < 0 || ++m_uiNumIter > m_uiMaxIter) {
        m_eState = ceEnd;
        return false;
    }
    FreeVariable(static_cast<size_t>(t));
    const size_t cn = m_x.Dim();
    for (;;) {
        ls();
        if (m_z.empty())
            break;
        double S = 0.0;
        // ls writes m_z only at free columns, so the fixed ones still hold values of earlier
        // subproblems and must be cleared before the sum and before m_z is copied to m_x.
        for (size_t j = 0; j < cn; ++j) {
            if (m_Zero[j])
                m_z[j] = 0.0;
            S += m_z[j];
        }
        // Keeps the threshold positive when the free values sum to zero or less.
        if (S <= 0.0)
            S = 1e-20;
        const double cdZero = S * m_dTau;
        double dAlpha = DBL_MAX;
        bool fBlocked = false;
        for (size_t j = 0; j < cn; ++j) {
            if (Plus[j] && m_z[j] <= cdZero) {
                fBlocked = true;
                // The fraction of the way from x to z at which this variable reaches zero; the
                // smallest one wins. With x = (2, 1) and z = (-2, -3) the fractions are 0.5 and
                // 0.25, so the step is 0.25 and x becomes (1, 0).
                const double cdStep = m_x[j] / (m_x[j] - m_z[j]);
                if (cdStep < dAlpha)
                    dAlpha = cdStep;
            }
        }
        if (!fBlocked) {
            m_x = m_z;
            break;
        }
        for (size_t j = 0; j < cn; ++j)
            m_x[j] += dAlpha * (m_z[j] - m_x[j]);
        // Several variables may reach the threshold together. They are set to exactly 0, so that
        // rounding residue does not stay in x, and the smaller subproblem is solved next.
        for (size_t j = 0; j < cn; ++j) {
            if (Plus[j] && m_x[j] <= cdZero) {
                m_x[j] = 0.0;
                FixVariable(j);
            }
        }
    }
    if (cfRepeated)
        m_eState = ceEnd;
    return !cfRepeated;
}

// The history is a ring of m_uiRepeatCheck rows. With 3 rows and m_uiNumIter = 5, all three rows
// are compared and then row 5 % 3 = 2, the oldest, is overwritten. The comparison has to come
// first, or the current set would match itself.
bool CNumNNLS::RepeatedZeroSet() {
    const size_t cuiRows = std::min<size_t>(m_uiNumIter, m_uiRepeatCheck);
    bool fRepeated = false;
    for (size_t i = 0; i < cuiRows && !fRepeated; ++i)
        fRepeated = m_muiZeroHist[i] == m_Zero;
    m_muiZeroHist[m_uiNumIter % m_uiRepeatCheck] = m_Zero;
    return fRepeated;
}

// Fixes every free variable below the relative threshold at once, without the partial step of
// Loop, since there is no earlier feasible point to start from. Returns whether the free set
// changed, in which case the caller must solve again.
bool CNumNNLS::RemClass() {
    double S = 0.0;
    for (size_t j = 0; j < m_z.Dim(); ++j)
        if (Plus[j])
            S += m_z[j];
    const double cdZero = S * m_dTau;
    bool fFixed = false;
    for (size_t j = 0; j < m_z.Dim(); ++j) {
        if (Plus[j] && m_z[j] < cdZero) {
            FixVariable(j);
            m_z[j] = 0.0;
            fFixed = true;
        }
    }
    return fFixed;
}

// m_Zero and Plus are complements and must change together: ls and WMax select columns by m_Zero,
// while Loop and RemClass test Plus.
void CNumNNLS::FreeVariable(size_t j) {
    m_Zero[j] = 0;
    Plus[j] = 1;
}

void CNumNNLS::FixVariable(size_t j) {
    m_Zero[j] = 1;
    Plus[j] = 0;
}

// Returns the fixed column most worth freeing, or -1 when none reaches the cutoff. The cutoff is
// compared with the value of the chosen rule, so its scale depends on that rule.
long CNumNNLS::WMax() {
    const size_t cm = m_a->Rows(), cn = m_a->Columns();
    // The residual b - A x over the free columns; each row's sum runs over the columns in order.
    std::fill(m_dSum.begin(), m_dSum.end(), 0.0);
    for (size_t k = 0; k < cn; ++k) {
        if (m_Zero[k])
            continue;
        const double *pdA = m_vdA.data() + k * cm, cdX = m_x[k];
        for (size_t i = 0; i < cm; ++i)
            m_dSum[i] += pdA[i] * cdX;
    }
    for (size_t i = 0; i < cm; ++i)
        m_w[i] = (*m_b)[i] - m_dSum[i];
    // Each column's scalar product with the residual, row after row: every sum keeps its order.
    double *__restrict pdDot = m_vdDot.data();
    std::fill(pdDot, pdDot + cn, 0.0);
    for (size_t i = 0; i < cm; ++i) {
        const double *__restrict pdRow = m_vdARows.data() + i * cn;
        const double cdW = m_w[i];
        for (size_t j = 0; j < cn; ++j)
            pdDot[j] += pdRow[j] * cdW;
    }
    long t = -1;
    double dBest = 0.0;
    for (size_t j = 0; j < cn; ++j) {
        if (!m_Zero[j])
            continue;
        const double dDot = pdDot[j];
        double dNorm = m_vdColNorm[j];
        double dValue;
        // For a column a and residual w, a.w / |a|^2 is the best step along a alone and (a.w)^2 /
        // |a|^2 the decrease it brings. With a.w = 6 and |a|^2 = 4 these are 1.5 and 9; a weight
        // of 2 in m_adNormX doubles the step value to 3.
        switch (m_eWMaxType) {
        case ceLargestStep:
            if (m_adNormX)
                dNorm /= m_adNormX[j];
            dValue = dDot / dNorm;
            break;
        case ceMostDecrease:
            // Only a positive gradient promises a decrease: freeing a variable against its
            // gradient would fix it again at once, and the run would cycle.
            dValue = dDot > 0.0 ? dDot * dDot / dNorm : 0.0;
            break;
        default:
            dValue = dDot;
            break;
        }
        // The strict comparison keeps the lowest index on a tie. It also passes over an all-zero
        // column under ceLargestStep, whose 0 / 0 is not a number and compares false.
        if (dValue > dBest) {
            dBest = dValue;
            t = static_cast<long>(j);
        }
    }
    return dBest < m_dCutoff ? -1 : t;
}

namespace {

// A vector inside a row-major array: element e at p[e * stride]. A row has stride 1, a column
// the leading dimension.
struct SStrided {
    double *p;
    size_t stride;
    double &operator[](size_t e) const { return p[e * stride]; }
};

// Applies the reflection (u, h), pivot u[p], other elements u[l .. end-1], to each target.
template <typename TTargets>
void ApplyReflection(size_t p, size_t l, size_t end, SStrided u, double h, TTargets targets, size_t nu) {
    // MakeReflection leaves the new diagonal d in u[p] and returns h, the pivot element of the
    // reflecting vector v, so b = h d equals -|v|^2 / 2. For u = (3, 4), d = -5, h = 8 and b =
    // -40; the target (1, 2) gives s = 16 / -40 = -0.4 and becomes (-2.2, 0.4), of unchanged
    // length. b = 0 stands for no reflection.
    const double b = h * u[p];
    if (b == 0.0 || nu == 0)
        return;
    for (size_t q = 0; q < nu; ++q) {
        const SStrided c = targets(q);
        double &tp = c[p];
        double s = tp * h;
        for (size_t i = l; i < end; ++i)
            s += c[i] * u[i];
        s /= b;
        tp += s * h;
        for (size_t i = l; i < end; ++i)
            c[i] += s * u[i];
    }
}

// ApplyReflection for cuiWidth neighbouring columns of a row-major array, starting at C (leading
// dimension ld); the reflection's elements u[p .. end-1] are contiguous and b = h u[p] is not 0.
// Every column keeps its own sum in its own order (no sum is split or reordered); the columns
// only share the instructions, and their sums stay in registers while the rows go by.
template <typename TLanes, size_t cuiWidth>
inline void ApplyToBlock(size_t p, size_t end, const double *__restrict u, double h, double b,
                         double *__restrict C, size_t ld) {
    constexpr size_t cuiLanes = sizeof(TLanes) / sizeof(double), cuiVectors = cuiWidth / cuiLanes;
    static_assert(cuiVectors * cuiLanes == cuiWidth, "whole vectors");
    TLanes s[cuiVectors], c;
    for (size_t v = 0; v < cuiVectors; ++v) {
        // memcpy loads and stores whole vectors without requiring C to be aligned to the vector
        // size.
        std::memcpy(&c, C + p * ld + v * cuiLanes, sizeof c);
        s[v] = c * h;
    }
    // The first pass over the rows only gathers the sums, the second only updates, because each
    // update needs the complete sum of its column.
    for (size_t i = p + 1; i < end; ++i) {
        const double *pdRow = C + i * ld;
        const double cdU = u[i];
        for (size_t v = 0; v < cuiVectors; ++v) {
            std::memcpy(&c, pdRow + v * cuiLanes, sizeof c);
            s[v] += c * cdU;
        }
    }
    for (size_t v = 0; v < cuiVectors; ++v) {
        s[v] /= b;
        std::memcpy(&c, C + p * ld + v * cuiLanes, sizeof c);
        c += s[v] * h;
        std::memcpy(C + p * ld + v * cuiLanes, &c, sizeof c);
    }
    for (size_t i = p + 1; i < end; ++i) {
        double *pdRow = C + i * ld;
        const double cdU = u[i];
        for (size_t v = 0; v < cuiVectors; ++v) {
            std::memcpy(&c, pdRow + v * cuiLanes, sizeof c);
            c += s[v] * cdU;
            std::memcpy(pdRow + v * cuiLanes, &c, sizeof c);
        }
    }
}

#if defined(__GNUC__)
typedef double TLanes4 __attribute__((vector_size(4 * sizeof(double))));
#else
// With one lane per vector, ApplyToBlock runs the same code on 16 or 4 single doubles.
typedef double TLanes4;
#endif

// ApplyToBlock for the columns first .. last-1 of R. Only the width of the instructions depends
// on the processor, never the arithmetic: AVX2 brings no fused multiply-add, and the build keeps
// products and sums apart anyway.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__OPTIMIZE__)
__attribute__((target_clones("avx2", "default")))
#endif
void ApplyToColumns(size_t p, size_t end, const double *u, double h, double b, double *R, size_t ld,
                    size_t first, size_t last) {
    // Wide blocks first, then fours, then single columns: 23 columns are handled as 16 + 4 + 3.
    constexpr size_t cuiWidth = 16;
    size_t q = first;
    for (; q + cuiWidth <= last; q += cuiWidth)
        ApplyToBlock<TLanes4, cuiWidth>(p, end, u, h, b, R + q, ld);
    for (; q + 4 <= last; q += 4)
        ApplyToBlock<TLanes4, 4>(p, end, u, h, b, R + q, ld);
    for (; q < last; ++q)
        ApplyToBlock<double, 1>(p, end, u, h, b, R + q, ld);
}

// ApplyToBlock for one contiguous column.
void ApplyToColumn(size_t p, size_t end, const double *u, double h, double b, double *pdCol) {
    ApplyToBlock<double, 1>(p, end, u, h, b, pdCol, 1);
}

// Turns u into the reflection that zeroes u[l .. end-1] against its pivot u[p]; returns h.
double MakeReflection(size_t p, size_t l, size_t end, SStrided u) {
    const double cdPivot = u[p];
    double s = cdPivot * cdPivot;
    for (size_t i = l; i < end; ++i)
        s += u[i] * u[i];
    // d takes the sign opposite to the pivot, so that cdPivot - d adds magnitudes and loses no
    // digits. A column of zeros gives h = 0, which the callers' test of b turns into no
    // reflection.
    const double d = cdPivot >= 0.0 ? -std::sqrt(s) : std::sqrt(s);
    u[p] = d;
    return cdPivot - d;
}

} // namespace

// Saves the unfinished part of r before step c: rows and positions from c on, and b. The old
// column-to-slot entries are cleared first, or columns no longer present would still seem to have
// a slot. Rows are uiCap apart, not co - c, to leave room for columns that AddToStage brings in
// later.
void CNumNNLS::WriteStage(size_t st, size_t c, size_t co) {
    const size_t cm = m_a->Rows(), cn = m_a->Columns(), ld = cn + 1;
    SStage &stage = m_vStage[st];
    size_t *const piSlotCol = m_viSlotCol.data() + st * cn;
    long *const piColSlot = m_viColSlot.data() + st * cn;
    for (size_t q = 0; q < stage.uiUsed; ++q)
        piColSlot[piSlotCol[q]] = -1;
    stage.uiUsed = co - c;
    for (size_t l = c; l < co; ++l) {
        piSlotCol[l - c] = m_viPos[l];
        piColSlot[m_viPos[l]] = static_cast<long>(l - c);
    }
    double *const pdStage = m_vdStage.data() + stage.uiOffset;
    for (size_t i = c; i < cm; ++i) {
        const double *pdRow = r.data() + i * ld;
        std::copy(pdRow + c, pdRow + co, pdStage + (i - c) * stage.uiCap);
        m_vdStageB[st * cm + i] = pdRow[co];
    }
    stage.fValid = true;
}

// Gives the stage the columns it lacks, already reflected through step c - 1 in m_vdNew. A column
// that still has a slot is rewritten there, so none gets two; otherwise an unused slot is taken,
// then that of a fixed column. On false the stage may be partly changed, and the caller has to
// invalidate it.
bool CNumNNLS::AddToStage(size_t st, size_t c, size_t nNew) {
    const size_t cm = m_a->Rows(), cn = m_a->Columns();
    SStage &stage = m_vStage[st];
    size_t *const piSlotCol = m_viSlotCol.data() + st * cn;
    long *const piColSlot = m_viColSlot.data() + st * cn;
    double *const pdStage = m_vdStage.data() + stage.uiOffset;
    for (size_t n = 0; n < nNew; ++n) {
        const size_t col = m_viNew[n];
        size_t slot = SIZE_MAX;
        if (piColSlot[col] >= 0)
            slot = static_cast<size_t>(piColSlot[col]);
        else if (stage.uiUsed < stage.uiCap)
            slot = stage.uiUsed++;
        else {
            // The slot of a column no longer free.
            for (size_t q = 0; q < stage.uiUsed && slot == SIZE_MAX; ++q)
                if (m_Zero[piSlotCol[q]])
                    slot = q;
            if (slot == SIZE_MAX)
                return false;
            piColSlot[piSlotCol[slot]] = -1;
        }
        piSlotCol[slot] = col;
        piColSlot[col] = static_cast<long>(slot);
        const double *pdCol = m_vdNew.data() + n * cm;
        for (size_t i = c; i < cm; ++i)
            pdStage[(i - c) * stage.uiCap + slot] = pdCol[i];
    }
    return true;
}

// Repeats the pivot choice of ls on norms alone, reading the previous r instead of reflecting the
// old columns again. Returns the last usable stage's step, with m_viPos, m_h and rdHMax as they
// stood before that step, or 0 for a fresh start with the columns in Lookup order.
size_t CNumNNLS::Replay(size_t co, size_t cDiag, double &rdHMax) {
    const size_t cm = m_a->Rows(), cn = m_a->Columns(), ld = cn + 1, cuiStep = m_uiStageStep;
    const double *const P = m_vdRPrev.data();
    size_t *const pos = m_viPos.data();
    double *const pdH = m_h.data();
    size_t nNew = 0;
    for (size_t q = 0; q < co; ++q) {
        const size_t col = pos[q];
        if (m_viPosOfPrev[col] != SIZE_MAX)
            continue;
        if (nNew == cStageNewMax)
            return 0;
        m_viNew[nNew] = col;
        m_viNewOf[col] = nNew;
        for (size_t i = 0; i < cm; ++i)
            m_vdNew[nNew * cm + i] = m_vdARows[i * cn + col];
        ++nNew;
    }
    size_t cRestart = 0;
    double dHMax = 0.0, dHMaxSave = 0.0;
    const size_t cSteps = std::min(cDiag, m_cDiagPrev);
    for (size_t j = 0; j < cSteps; ++j) {
        // Getting here means that all pivots before j agree, so the stored remainder fits this
        // subproblem once the new columns are in it. The state is saved now because the steps
        // after j permute pos and change the norms.
        if (j > 0 && j % cuiStep == 0) {
            SStage &stage = m_vStage[j / cuiStep];
            if (stage.fValid && AddToStage(j / cuiStep, j, nNew)) {
                cRestart = j;
                std::copy(pos, pos + co, m_viPosSave.data());
                std::copy(pdH + j, pdH + co, m_vdHSave.data() + j);
                dHMaxSave = dHMax;
            } else
                stage.fValid = false;
        }
        size_t lmax = j;
        bool fRecompute = j == 0;
        if (!fRecompute) {
            for (size_t l = j; l < co; ++l) {
                const size_t col = pos[l], pp = m_viPosOfPrev[col];
                // Row j - 1 is final after step j - 1, so its element squared is what the column's
                // remaining norm lost. Old columns have it in the previous r, new ones in m_vdNew.
                const double x = pp == SIZE_MAX ? m_vdNew[m_viNewOf[col] * cm + j - 1] : P[(j - 1) * ld + pp];
                pdH[l] -= x * x;
                if (pdH[l] > pdH[lmax])
                    lmax = l;
            }
            fRecompute = dHMax + 0.001 * pdH[lmax] == dHMax;
        }
        if (fRecompute) {
            // The earlier run kept no fresh sums for this step, so the norms of the old columns
            // cannot be had here and the replay stops.
            if (!m_vfRecomputed[j])
                break;
            for (size_t l = j; l < co; ++l) {
                const size_t col = pos[l];
                if (m_viPosOfPrev[col] == SIZE_MAX) {
                    const double *pdCol = m_vdNew.data() + m_viNewOf[col] * cm;
                    double dSum = 0.0;
                    for (size_t i = j; i < cm; ++i)
                        dSum += pdCol[i] * pdCol[i];
                    pdH[l] = dSum;
                    m_vdNormAt[j * cn + col] = dSum;
                } else
                    pdH[l] = m_vdNormAt[j * cn + col];
            }
            lmax = j;
            for (size_t l = j; l < co; ++l)
                if (pdH[l] > pdH[lmax])
                    lmax = l;
            dHMax = pdH[lmax];
        }
        if (pos[lmax] != m_viPivot[j])
            break;
        // If this step did not sum afresh, m_vdNormAt lacks the new columns, and the flag must be
        // cleared so that no later replay reads them.
        m_vfRecomputed[j] = fRecompute;
        if (lmax != j) {
            std::swap(pos[j], pos[lmax]);
            pdH[lmax] = pdH[j];
        }
        const double h = m_vdRefH[j];
        pdH[j] = h;
        if (nNew > 0) {
            // The previous r still holds the reflecting vector in its pivot column, from the
            // diagonal down. Applying it keeps the new columns level with the old ones.
            const size_t pp = m_viPosOfPrev[pos[j]];
            for (size_t i = j; i < cm; ++i)
                m_u[i] = P[i * ld + pp];
            const double cdB = h * m_u[j];
            if (cdB != 0.0)
                for (size_t n = 0; n < nNew; ++n)
                    ApplyToColumn(j, cm, m_u.data(), h, cdB, m_vdNew.data() + n * cm);
        }
    }
    if (cRestart == 0) {
        std::copy(Lookup.data(), Lookup.data() + co, pos);
        rdHMax = 0.0;
        return 0;
    }
    // The replay usually runs on past the restart step, so the positions and norms must go back to
    // what they were there.
    std::copy(m_viPosSave.data(), m_viPosSave.data() + co, pos);
    std::copy(m_vdHSave.data() + cRestart, m_vdHSave.data() + co, pdH + cRestart);
    rdHMax = dHMaxSave;
    return cRestart;
}

// Solves min |A z - b| over the free columns, writes their values to m_z and returns the
// pseudo-rank. Entries of m_z for fixed columns are not touched.
size_t CNumNNLS::ls() {
    const size_t cm = m_a->Rows(), cn = m_a->Columns(), ld = cn + 1, cuiStep = m_uiStageStep;
    size_t co = 0;
    for (size_t j = 0; j < cn; ++j)
        if (!m_Zero[j])
            Lookup[co++] = j;
    const size_t cDiag = std::min(co, cm);
    size_t *const pos = m_viPos.data();
    std::copy(Lookup.data(), Lookup.data() + co, pos);
    double dHMax = 0.0;
    const size_t c = m_fPrev ? Replay(co, cDiag, dHMax) : 0;

    // r at step c, row by row: the columns in their positions, then b in column co, which every
    // reflection meets too.
    double *const R = r.data();
    const double *const P = m_vdRPrev.data();
    if (c == 0) {
        for (size_t i = 0; i < cm; ++i) {
            const double *pdA = m_vdARows.data() + i * cn;
            double *pdR = R + i * ld;
            for (size_t q = 0; q < co; ++q)
                pdR[q] = pdA[pos[q]];
            pdR[co] = (*m_b)[i];
        }
    } else {
        const size_t st = c / cuiStep;
        const SStage &stage = m_vStage[st];
        const double *const pdStage = m_vdStage.data() + stage.uiOffset;
        const long *const piColSlot = m_viColSlot.data() + st * cn;
        size_t *const piSlot = m_viPosSave.data(); // the stage's slot of each remaining position
        for (size_t q = c; q < co; ++q)
            piSlot[q] = static_cast<size_t>(piColSlot[pos[q]]);
        // Rows above c are no longer changed by later reflections, so they come from the previous
        // r, or from m_vdNew for added columns. Below them the previous r is final only in the c
        // pivot columns; the rest has been reflected further and must come from the stage.
        for (size_t i = 0; i < cm; ++i) {
            double *pdR = R + i * ld;
            const double *pdP = P + i * ld;
            const size_t cFinal = i < c ? co : c; // rows above c are final in every column
            for (size_t q = 0; q < cFinal; ++q) {
                const size_t pp = m_viPosOfPrev[pos[q]];
                pdR[q] = pp == SIZE_MAX ? m_vdNew[m_viNewOf[pos[q]] * cm + i] : pdP[pp];
            }
            if (i >= c) {
                const double *pdS = pdStage + (i - c) * stage.uiCap;
                for (size_t q = c; q < co; ++q)
                    pdR[q] = pdS[piSlot[q]];
                pdR[co] = m_vdStageB[st * cm + i];
            } else
                pdR[co] = pdP[m_coPrev];
        }
    }
    const auto Column = [R, ld](size_t q) { return SStrided{R + q, ld}; };
    double *const pdU = m_u.data();

    // Householder triangularisation with the largest remaining column first.
    for (size_t j = c; j < cDiag; ++j) {
        // The stage at c itself is skipped, since it was just read and is already complete.
        if (j > c && j % cuiStep == 0)
            WriteStage(j / cuiStep, j, co);
        size_t lmax = j;
        bool fRecompute = j == 0;
        if (!fRecompute) {
            const double *pdRow = R + (j - 1) * ld;
            for (size_t l = j; l < co; ++l) {
                m_h[l] -= pdRow[l] * pdRow[l];
                if (m_h[l] > m_h[lmax])
                    lmax = l;
            }
            // Repeated subtraction wears the norms down to rounding error. They are summed afresh
            // once 0.001 of the largest no longer changes dHMax in double arithmetic: with dHMax =
            // 1, a norm of 1e-14 triggers this and 1e-10 does not.
            fRecompute = dHMax + 0.001 * m_h[lmax] == dHMax;
        }
        m_vfRecomputed[j] = fRecompute;
        if (fRecompute) {
            double *__restrict pdH = m_h.data();
            for (size_t l = j; l < co; ++l)
                pdH[l] = 0.0;
            for (size_t i = j; i < cm; ++i) {
                const double *__restrict pdRow = R + i * ld;
                for (size_t l = j; l < co; ++l)
                    pdH[l] += pdRow[l] * pdRow[l];
            }
            lmax = j;
            for (size_t l = j; l < co; ++l) {
                // Filed under the column of A, not its position, because the next subproblem may
                // have the columns in another order.
                m_vdNormAt[j * cn + pos[l]] = m_h[l];
                if (m_h[l] > m_h[lmax])
                    lmax = l;
            }
            dHMax = m_h[lmax];
        }
        if (lmax != j) {
            for (size_t i = 0; i < cm; ++i)
                std::swap(R[i * ld + j], R[i * ld + lmax]);
            m_h[lmax] = m_h[j];
            std::swap(pos[j], pos[lmax]);
        }
        m_viPivot[j] = pos[j];
        // The elements below the diagonal keep the reflecting vector instead of zeros; Replay
        // needs them, and the solution steps below read only the upper triangle.
        m_h[j] = MakeReflection(j, j + 1, cm, Column(j));
        m_vdRefH[j] = m_h[j];
        const double cdB = m_h[j] * R[j * ld + j];
        if (cdB != 0.0) {
            for (size_t i = j; i < cm; ++i)
                pdU[i] = R[i * ld + j];
            ApplyToColumns(j, cm, pdU, m_h[j], cdB, R, ld, j + 1, co + 1);
        }
    }
    // These stages lie at steps this run did not reach, so their contents belong to an older
    // subproblem. With cDiag = 20 and a step of 8 they start at index 3.
    for (size_t st = (cDiag + cuiStep - 1) / cuiStep; st < m_vStage.size(); ++st)
        m_vStage[st].fValid = false;

    // Pseudo-rank, relative to the first diagonal element.
    size_t k = 0;
    if (cDiag > 0) {
        const double cdLimit = m_dTau * std::fabs(R[0]);
        // With diagonal 10, 3, 4e-6 and a tolerance of 1e-6 the limit is 1e-5 and k = 2. If all
        // free columns are zero, k = 0 and the solution is zero.
        while (k < cDiag && std::fabs(R[k * ld + k]) > cdLimit)
            ++k;
    }
    // Rank deficient: fold the trailing columns into the leading triangle for the minimum length,
    // in a copy, so that r stays as the next subproblem replays it.
    double *T = R;
    if (k < co) {
        T = m_vdFold.data();
        std::copy(R, R + k * ld, T);
        const auto Row = [T, ld](size_t i) { return SStrided{T + i * ld, 1}; };
        // Bottom row first: each reflection mixes column i with columns k to co - 1, where the
        // rows below are already zero, so only the i rows above need it. Column co is left out
        // because b does not take part in a change of unknowns.
        for (size_t i = k; i-- > 0;) {
            g[i] = MakeReflection(i, k, co, Row(i));
            ApplyReflection(i, k, co, Row(i), g[i], Row, i);
        }
    }

    for (size_t i = k; i-- > 0;) {
        const double *pdRow = T + i * ld;
        double s = pdRow[co];
        for (size_t j = i + 1; j < k; ++j)
            s -= pdRow[j] * Zint[j];
        // The divisor is not zero, because every diagonal element up to k exceeded the limit and
        // folding does not make it smaller.
        Zint[i] = s / pdRow[i];
    }
    for (size_t i = k; i < co; ++i)
        Zint[i] = 0.0;
    if (k < co) {
        const auto Row = [T, ld](size_t i) { return SStrided{T + i * ld, 1}; };
        const SStrided z{Zint.data(), 1};
        // The fold changed the unknowns, so its reflections are applied to the solution in the
        // opposite order to bring it back to the pivoted columns.
        for (size_t i = 0; i < k; ++i)
            ApplyReflection(
                i, k, co, Row(i), g[i], [z](size_t) { return z; }, 1);
    }
    for (size_t q = 0; q < co; ++q)
        m_z[pos[q]] = Zint[q];

    // Kept for the next subproblem.
    for (size_t q = 0; q < m_coPrev; ++q)
        m_viPosOfPrev[m_viPosPrev[q]] = SIZE_MAX;
    for (size_t q = 0; q < co; ++q) {
        m_viPosPrev[q] = pos[q];
        m_viPosOfPrev[pos[q]] = q;
    }
    m_coPrev = co;
    m_cDiagPrev = cDiag;
    m_fPrev = true;
    // Hands over the triangularisation without copying. The array that comes back holds old data,
    // but ls fills the part it uses before reading it.
    r.swap(m_vdRPrev);
    return k;
}

// Refills m_aPrime and m_bPrime in place, since the constructor has bound the solver to these two
// objects. On a size mismatch both are emptied, so no equations of an earlier problem remain.
void CNumD2RegNNLS::Set(const CNumMatrix<double> &a0, const CNumVector<double> &b, double dGamma,
                        double dThresh) {
    if (b.Dim() != a0.Rows()) {
        OrvAssertFailed(10, __FILE__, __LINE__);
        m_aPrime.SetDim(0, 0);
        m_bPrime.SetDim(0);
        m_cNNLS.Reset();
        return;
    }
    const size_t cm = a0.Rows(), cn = a0.Columns();
    m_bPrime.SetDim(cn);
    m_aPrime.SetDim(cn, cn);
    for (size_t j = 0; j < cn; ++j) {
        m_bPrime[j] = 0.0;
        for (size_t i = 0; i < cm; ++i)
            m_bPrime[j] += a0(i, j) * b[i];
        for (size_t k = 0; k < cn; ++k) {
            double dSum = 0.0;
            for (size_t i = 0; i < cm; ++i)
                dSum += a0(i, j) * a0(i, k);
            const size_t cDist = j > k ? j - k : k - j;
            // The band is the same in every row, the first and last included. With dGamma = 0.1
            // the diagonal gains 0.5, its neighbours -0.4 and the next ones 0.2.
            const double cdPenalty = cDist == 0 ? 5.0 : cDist == 1 ? -4.0 : cDist == 2 ? 2.0 : 0.0;
            m_aPrime(j, k) = dSum + dGamma * cdPenalty;
        }
    }
    double dNormSq = 0.0, dMax = 0.0;
    for (double d : m_bPrime) {
        dNormSq += d * d;
        dMax = std::max(dMax, std::fabs(d));
    }
    // The cutoff follows the size of the data: for A'b = (3, 4) and dThresh = 0.01 it is 0.01 * 5
    // * 4 = 0.2. It replaces the cutoff set by an earlier call, so it has to be computed anew for
    // each problem.
    m_cNNLS.Cutoff(dThresh * std::sqrt(dNormSq) * dMax);
}
