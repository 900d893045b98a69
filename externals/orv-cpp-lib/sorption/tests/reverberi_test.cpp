// The Reverberi cavity-and-throat analysis: over cumulative pore-volume curves, and over DFT
// scans of one kernel each filling pores up to a larger cavity.

#include "dftcalctest.h"
#include "sorption/dftreverbericalc.h"
#include "sorption/reverbericalc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using namespace NDFTTest;

namespace {

using VD = std::vector<double>;
using TCalc = std::shared_ptr<CDFTCalc>;

// The points pair up by index, diameters first and cumulative volumes second. The curve is linear
// between them, so a value read between two diameters can be worked out by hand.
CNumInterpolate Curve(const VD &vdX, const VD &vdY) {
    return CNumInterpolate(CNumVector<double>(vdX), CNumVector<double>(vdY), CNumInterpolate::ceLinear);
}

// The rows are compared point by point, each value within 1e-12. The size check stops this helper
// before a missing point is indexed, but ASSERT_EQ leaves only the helper: the calling test goes
// on with its next set.
void ExpectPoints(const CReverberiCalc::SSet &rSet, const std::vector<std::array<double, 6>> &vExpected) {
    ASSERT_EQ(rSet.vPoint.size(), vExpected.size());
    for (size_t k = 0; k < vExpected.size(); ++k) {
        const CReverberiCalc::SPoint &p = rSet.vPoint[k];
        // The order here defines the columns of the expected rows: throat diameter, conicity,
        // cumulative, incremental, differential, log-differential. A reordering must be made in
        // each expected table too.
        const double adActual[6] = {p.dThroatDiameter,    p.dConicityRatio,      p.dCumulative,
                                    p.dIncrementalVolume, p.dDifferentialVolume, p.dLogDifferentialVolume};
        for (size_t f = 0; f < 6; ++f)
            EXPECT_NEAR(adActual[f], vExpected[k][f], 1e-12) << "point " << k << " field " << f;
    }
}

} // namespace

TEST(ReverberiCalc, SetsOfHandMadeCurves) {
    // Three scans, each reaching beyond the one before. The first set walks the first curve down
    // from 40 and stops before 10, below the second curve's smallest diameter 15; at 25 the
    // cumulative volume falls back (clamped to 0 there, carried unclamped to 20).
    const std::vector<CNumInterpolate> vCurves{Curve({10, 20, 25, 30, 40}, {50, 42, 45, 36, 34}),
                                               Curve({15, 25, 35, 50, 60}, {85, 75, 65, 50, 40}),
                                               Curve({30, 45, 70, 80}, {140, 110, 50, 30})};
    // Each set pairs a curve with the next one, so three curves give two sets, and the middle
    // curve is the high one of the first set and the low one of the second.
    const CReverberiCalc r(vCurves);
    ASSERT_TRUE(r.IsValid());
    ASSERT_EQ(r.GetSets().size(), 2u);
    // The same walk transcribed in Python over numpy.interp, under /usr/bin/python3: diameter,
    // conicity, cumulative, incremental, differential, log-differential.
    EXPECT_EQ(r.GetSets()[0].cdCavityDimension, 40);
    // At 30 the second curve has risen from 60 to 70 since diameter 40 and the first from 34 to
    // 36, so the cumulative volume is 10 - 2 = 8. Divided by the step of 10 it gives 0.8, and by
    // log10(40/30) it gives 64.03. At 25 the same sum is 15 - 11 = 4, a fall, so the increment is
    // 0; at 20 it is 20 - 8 = 12, and the increment counts from 4, not from 8.
    ExpectPoints(r.GetSets()[0], {{40.0, 1.0, 0.0, 0.0, 0.0, 0.0},
                                  {30.0, 1.3333333333333333, 8.0, 8.0, 0.8, 64.03138223720866},
                                  {25.0, 1.6, 4.0, 0.0, 0.0, 0.0},
                                  {20.0, 2.0, 12.0, 8.0, 1.6, 82.55080926812931}});
    EXPECT_EQ(r.GetSets()[1].cdCavityDimension, 60);
    // The third curve reads 74 at 60 and 98 at 50, so the volume at 50 is 24 - 10 = 14. The walk
    // ends at 35 because the next diameter, 25, is below the third curve's smallest, 30.
    ExpectPoints(r.GetSets()[1],
                 {{60.0, 1.0, 0.0, 0.0, 0.0, 0.0},
                  {50.0, 1.2, 14.0, 14.0, 1.4, 176.80954391118655},
                  {35.0, 1.7142857142857142, 31.0, 17.0, 1.1333333333333333, 109.74683600881907}});
}

// Curves are taken in the order given, and each must reach a larger diameter than the one before.
// A break in that order ends the calculation with a failure status, yet sets finished earlier stay
// readable, so a caller has to look at the status and not only at the number of sets.
TEST(ReverberiCalc, FailuresKeepTheSetsBuiltBefore) {
    const CNumInterpolate c1 = Curve({10, 20, 40}, {3, 2, 1}), c2 = Curve({15, 30, 60}, {6, 4, 1});
    // cSameEnd ends at 60 as c2 does, which makes the pair a tie rather than a step back. cEmpty
    // has no largest diameter to compare, and is expected to fail as unordered in either position.
    const CNumInterpolate cSameEnd = Curve({20, 60}, {5, 1}), cEmpty;
    struct SCase {
        const char *cszName;
        std::vector<CNumInterpolate> vCurves;
        CReverberiCalc::EStatus eStatus;
        size_t uiSets;
    };
    // In the fourth case c1 and c2 end at 40 and 60 and give one set; then 60 meets 60 and the
    // calculation stops, which leaves that one set. In the other cases the failure comes before a
    // first set is complete.
    const SCase acCases[] = {
        {"no curve", {}, CReverberiCalc::ceCalcFailFewerThanTwoInterps, 0},
        {"one curve", {c1}, CReverberiCalc::ceCalcFailFewerThanTwoInterps, 0},
        {"equal largest diameters", {c2, cSameEnd}, CReverberiCalc::ceCalcFailUnordered, 0},
        {"third curve ends as the second", {c1, c2, cSameEnd}, CReverberiCalc::ceCalcFailUnordered, 1},
        {"going back", {c2, c1}, CReverberiCalc::ceCalcFailUnordered, 0},
        {"a curve without points", {c1, cEmpty}, CReverberiCalc::ceCalcFailUnordered, 0},
        {"first curve without points", {cEmpty, c1}, CReverberiCalc::ceCalcFailUnordered, 0},
    };
    for (const SCase &e : acCases) {
        const CReverberiCalc r(e.vCurves);
        EXPECT_EQ(r.GetStatus(), e.eStatus) << e.cszName;
        EXPECT_FALSE(r.IsValid()) << e.cszName;
        EXPECT_EQ(r.GetSets().size(), e.uiSets) << e.cszName;
    }
    // A calculation that was given no input has a status of its own, apart from the one for too
    // few curves.
    EXPECT_EQ(CReverberiCalc().GetStatus(), CReverberiCalc::ceCalcUninitialized);
}

TEST(ReverberiCalc, DiametersDownToZero) {
    // The low curve starts at 0: the walk reaches diameter 0, whose conicity and
    // log-differential volume are 0.
    const CReverberiCalc::SSet s(Curve({0, 10}, {5, 1}), Curve({0, 20}, {20, 0}));
    // The cavity is the largest diameter of the low curve, 10, although the high curve goes on to
    // 20.
    EXPECT_EQ(s.cdCavityDimension, 10);
    // Cumulative at 0: L(0) - L(10) - (5 - 1) = 20 - 10 - 4 = 6 over 10 units of diameter.
    ExpectPoints(s, {{10, 1, 0, 0, 0, 0}, {0, 0, 6, 6, 0.6, 0}});
}

TEST(DFTReverberiCell, Geometry) {
    using CCell = CDFTReverberiCalc::CCell;
    struct SCase {
        const char *cszName;
        // The constructor takes the smallest and largest cavity, the average, smallest and largest
        // window, the incremental volume, and the volume of the same window in the scan before.
        // The first and last of these are optional.
        CCell cell;
        bool fValid, fConstricted, fPyramidal;
        double dHeight, dIncDifference, dDiffVol;
    };
    // In the first case the cavity runs from 50 to 60, above the window of 30 to 40: height 10,
    // width 10, difference 5 - 2 = 3, so 3 / (10 * 10). With a smallest cavity of 35, inside the
    // window, the height is measured from the average window instead, 60 - 35 = 25. A cavity of 10
    // to 20 lies below the window and is pyramidal. A negative difference, 1 - 2, is held at 0.
    const SCase acCases[] = {
        {"constricted", CCell(50.0, 60, 35, 30, 40, 5, 2.0), true, true, false, 10, 3, 3.0 / 100},
        {"open to the window", CCell(35.0, 60, 35, 30, 40, 5, 2.0), true, false, false, 25, 3, 3.0 / 250},
        {"pyramidal", CCell(10.0, 20, 35, 30, 40, 5, 2.0), true, false, true, 10, 3, 3.0 / 100},
        {"first scan", CCell(std::nullopt, 60, 35, 30, 40, 5, 2.0), false, false, false, 60, 3, 3.0 / 600},
        {"nothing behind the window", CCell(50.0, 60, 35, 30, 40, 5, std::nullopt), false, true, false, 10, 0,
         0},
        {"less than behind the window", CCell(50.0, 60, 35, 30, 40, 1, 2.0), true, true, false, 10, 0, 0},
        // A value that matched no class has no window: no area to divide by.
        {"no window", CCell(50.0, 60, 35, 0, 0, 5, 2.0), true, true, false, 10, 3, 0},
        {"no height", CCell(60.0, 60, 35, 30, 40, 5, 2.0), true, true, false, 0, 3, 0},
    };
    // The getters are checked on cells that are not valid as well, since those still have to
    // return finite numbers: the first scan's cell counts its height from 0, which gives 60.
    for (const SCase &e : acCases) {
        SCOPED_TRACE(e.cszName);
        EXPECT_EQ(e.cell.IsValid(), e.fValid);
        EXPECT_EQ(e.cell.IsConstricted(), e.fConstricted);
        EXPECT_EQ(e.cell.IsPyramidal(), e.fPyramidal);
        EXPECT_DOUBLE_EQ(e.cell.GetHeight(), e.dHeight);
        EXPECT_DOUBLE_EQ(e.cell.GetIncDifference(), e.dIncDifference);
        EXPECT_DOUBLE_EQ(e.cell.GetDiffVol(), e.dDiffVol);
    }
}

// The difference is measured against the first value: 100.05 is 0.0005 away from 100 and the same,
// 100.2 is 0.002 away and not. Zero and negative values are expected not to match even themselves,
// so the comparison is of use for positive widths only.
TEST(DFTReverberiCell, IsSameIsRelativeToTheFirstValue) {
    struct SCase {
        double a, b;
        bool fSame;
    };
    for (const SCase &e : {SCase{100, 100.05, true}, SCase{100, 100.2, false}, SCase{3.6, 3.5, false},
                           SCase{100, 99.95, true}, SCase{-100, -100, false}, SCase{0, 0, false}})
        EXPECT_EQ(CDFTReverberiCalc::IsSame(e.a, e.b), e.fSame) << e.a << " " << e.b;
}

namespace {

// Sixteen widths from 4 to 40 Å; the isotherm of one distribution, measured from 0.10 up to
// 0.45, 0.60 and 0.99, fills classes up to 7, 10 and 15.
class DFTReverberi : public CDFTCalcTest {
protected:
    // All three scans are cut from one isotherm with a common start, so they differ only in how
    // far up they reach. The counts follow from a step of 0.01: 36 points from 0.10 end at 0.45,
    // 51 at 0.60 and 90 at 0.99.
    void SetUp() override {
        m_k = Kernel(LogSpaced(4, 40, 16));
        // One area for each of the sixteen widths. Two of them are 0, so classes without pores
        // occur between filled ones.
        const VD vdAreas{1, 0, 2, 0.5, 1, 3, 0, 2, 1, 0.5, 2, 1, 2, 0.2, 0.4, 1};
        m_spec = Spec("k.dft", m_k);
        const VD vdQuant = Isotherm(m_k, vdAreas, m_k.vdPressures);
        for (size_t uiTop : {36u, 51u, 90u}) {
            m_vScans.push_back(std::make_shared<CDFTCalc>(
                Input(m_spec, Slice(m_k.vdPressures, 0, uiTop), Slice(vdQuant, 0, uiTop))));
            EXPECT_TRUE(m_vScans.back()->IsOK());
        }
        // The tests use this as their failed calculation. It gets a complete isotherm, and only
        // the gas name is changed after the input has been filled.
        CDFTCalc::SInput bad = Input(m_spec, m_k.vdPressures, vdQuant);
        bad.szGas1 = CStr("Ar");
        m_pBad = std::make_shared<CDFTCalc>(bad);
    }
    const VD &Classes() const { return m_k.vdWidths; }
    // Classes meet halfway between neighbouring widths. The first has no neighbour below, so half
    // of the first gap is taken off instead: widths 4 and 5 would give 1.5 * 4 - 0.5 * 5 = 3.5.
    double Lower(size_t j) const {
        const VD &m = Classes();
        return j == 0 ? 1.5 * m[0] - 0.5 * m[1] : (m[j - 1] + m[j]) / 2;
    }
    // The mirror of Lower, with half of the last gap added at the top, so that Upper(j) equals
    // Lower(j + 1) in between. The index 15 is tied to the sixteen widths made in SetUp.
    double Upper(size_t j) const {
        const VD &m = Classes();
        return j == 15 ? m[15] + (m[15] - m[14]) / 2 : (m[j] + m[j + 1]) / 2;
    }
    static VD IncVol(const TCalc &p) {
        CNumVector<double> vd;
        p->GetIncrementalVolume(vd);
        return Values(vd);
    }
    // The cells of a taken scan: calculation pScan after pPrevious (null for the first taken).
    void ExpectScan(const std::vector<CDFTReverberiCalc::CCell> &vCells, const TCalc &pScan,
                    const TCalc &pPrevious) const {
        const VD vdInc = IncVol(pScan);
        ASSERT_EQ(vCells.size(), pScan->Size());
        // A scan's cavity reaches up to the upper edge of its largest class, and that value is the
        // same in each of its cells.
        const double cdCavity = Upper(pScan->Size() - 1);
        for (size_t i = 0; i < vCells.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "cell " << i);
            const CDFTReverberiCalc::CCell &c = vCells[i];
            EXPECT_EQ(c.GetAvgWindow(), Classes()[i]);
            EXPECT_DOUBLE_EQ(c.GetMinWindow(), Lower(i));
            EXPECT_DOUBLE_EQ(c.GetMaxWindow(), Upper(i));
            EXPECT_EQ(c.GetIncVol(), vdInc[i]);
            EXPECT_DOUBLE_EQ(c.GetMaxCavity(), cdCavity);
            // With no scan before it, a cell has no lower bound for its cavity: it is not valid,
            // and the bound reads 0.
            if (!pPrevious) {
                EXPECT_FALSE(c.IsValid());
                EXPECT_EQ(c.GetMinCavity(), 0);
                continue;
            }
            EXPECT_DOUBLE_EQ(c.GetMinCavity(), Upper(pPrevious->Size() - 1));
            // The scan before knows only its own, fewer classes. A larger class has no volume
            // behind its window, which is told apart from a volume of 0 by an empty optional; the
            // ASSERT also protects the dereference that follows.
            const bool fBehind = i < pPrevious->Size();
            ASSERT_EQ(c.GetIncVolBelow().has_value(), fBehind);
            if (fBehind) {
                EXPECT_EQ(*c.GetIncVolBelow(), IncVol(pPrevious)[i]);
            }
        }
    }

    SSyntheticKernel m_k;
    CDFTModelSpecBase m_spec;
    std::vector<TCalc> m_vScans;
    TCalc m_pBad;
};

} // namespace

TEST_F(DFTReverberi, ThreeScans) {
    // The number of classes is the index of the largest filled class plus one. The expected edges
    // Upper(7) and Upper(15) further down rest on these sizes.
    ASSERT_EQ(m_vScans[0]->Size(), 8u);
    ASSERT_EQ(m_vScans[1]->Size(), 11u);
    ASSERT_EQ(m_vScans[2]->Size(), 16u);
    const CDFTReverberiCalc r(m_vScans);
    ASSERT_EQ(r.GetResultStatus(), CDFTReverberiCalc::ceCalcSuccess);
    EXPECT_TRUE(r.IsValid());
    ASSERT_EQ(r.GetData().size(), 3u);
    // The outermost edges are written out here without Lower and Upper, on which ExpectScan
    // relies.
    EXPECT_DOUBLE_EQ(r.GetScan(0)[0].GetMinWindow(), 1.5 * Classes()[0] - 0.5 * Classes()[1]);
    EXPECT_DOUBLE_EQ(r.GetScan(2)[15].GetMaxWindow(), Classes()[15] + (Classes()[15] - Classes()[14]) / 2);
    ExpectScan(r.GetScan(0), m_vScans[0], nullptr);
    ExpectScan(r.GetScan(1), m_vScans[1], m_vScans[0]);
    ExpectScan(r.GetScan(2), m_vScans[2], m_vScans[1]);

    // Statistics over the valid cells: those of the second and third scan with a volume behind
    // their window.
    double dTotal = 0, dMax = 0, dDiffMax = 0;
    // The entry for the first scan stays 0, because none of its cells is valid; the loop therefore
    // starts at the second.
    double adInScan[3] = {0, 0, 0};
    for (uint16_t s = 1; s < 3; ++s) {
        for (const CDFTReverberiCalc::CCell &c : r.GetScan(s)) {
            if (!c.IsValid())
                continue;
            dTotal += c.GetIncDifference();
            adInScan[s] += c.GetIncDifference();
            dMax = std::max(dMax, c.GetIncDifference());
            // The largest volume per area is tracked apart from the largest volume, since a small
            // cell can have the one without the other.
            dDiffMax = std::max(dDiffMax, c.GetIncDifference() / (c.GetWidth() * c.GetHeight()));
        }
    }
    // If all differences were 0, the comparisons below would hold without showing anything.
    EXPECT_GT(dTotal, 0);
    EXPECT_DOUBLE_EQ(r.GetVolumeStats().dIncTotal, dTotal);
    EXPECT_DOUBLE_EQ(r.GetVolumeStats().dIncMax, dMax);
    EXPECT_DOUBLE_EQ(r.GetVolumeStats().dDiffVolMax, dDiffMax);
    // The total is the pore volume of the last scan, which reaches furthest, and not a sum over
    // the scans.
    EXPECT_EQ(r.GetVolumeStats().dTotal, m_vScans[2]->GetTotalPoreVolume());
    for (uint16_t s = 0; s < 3; ++s)
        EXPECT_DOUBLE_EQ(r.GetVolumeInScan(s), adInScan[s]) << s;
    EXPECT_DOUBLE_EQ(r.GetLargestPoreInScan(0), Upper(7));
    EXPECT_DOUBLE_EQ(r.GetLargestPoreInScan(2), Upper(15));
    // A scan index past the end gives an empty scan and zeros, so callers may ask without checking
    // the number first.
    EXPECT_TRUE(r.GetScan(7).empty());
    EXPECT_EQ(r.GetLargestPoreInScan(7), 0);
    EXPECT_EQ(r.GetVolumeInScan(7), 0);
}

// Failed or null calculations are skipped, and the next good one is compared with the last one
// taken. Without the middle scan, s2 has its cavities start at Upper(7) instead of Upper(10), and
// only the first 8 classes have a volume behind them.
TEST_F(DFTReverberi, FailedScansAreLeftOut) {
    const TCalc s0 = m_vScans[0], s1 = m_vScans[1], s2 = m_vScans[2];
    struct SCase {
        const char *cszName;
        std::vector<TCalc> vCalcs;
        std::vector<TCalc> vTaken;
    };
    const SCase acCases[] = {
        {"failed middle scan", {s0, m_pBad, s2}, {s0, s2}},
        // The classes come from the first calculation that is OK.
        {"failed first scan", {m_pBad, s1, s2}, {s1, s2}},
        {"no first calculation", {nullptr, s1, s2}, {s1, s2}},
        {"two failed", {m_pBad, s0, nullptr, s2}, {s0, s2}},
    };
    for (const SCase &e : acCases) {
        SCOPED_TRACE(e.cszName);
        const CDFTReverberiCalc r(e.vCalcs);
        ASSERT_EQ(r.GetResultStatus(), CDFTReverberiCalc::ceCalcSuccess);
        ASSERT_EQ(r.GetData().size(), 2u);
        ExpectScan(r.GetScan(0), e.vTaken[0], nullptr);
        ExpectScan(r.GetScan(1), e.vTaken[1], e.vTaken[0]);
        // With two scans taken, the second holds all valid cells, so its volume is the whole
        // total.
        EXPECT_DOUBLE_EQ(r.GetVolumeStats().dIncTotal, r.GetVolumeInScan(1));
    }
}

TEST_F(DFTReverberi, Failures) {
    const TCalc s0 = m_vScans[0], s1 = m_vScans[1], s2 = m_vScans[2];
    struct SCase {
        const char *cszName;
        std::vector<TCalc> vCalcs;
        CDFTReverberiCalc::EStatus eStatus;
        size_t uiScans;
    };
    // Null counts as a failure, and a third failure ends the analysis, as does a failed last
    // calculation. These are found before a scan is stored, so none is left. An order fault shows
    // up on the way: with 8, 16 and then 11 classes, the first two scans remain.
    const SCase acCases[] = {
        {"one scan", {s0}, CDFTReverberiCalc::ceCalcFailFewerThanTwoScans, 0},
        {"three failed",
         {m_pBad, s0, nullptr, m_pBad, s2},
         CDFTReverberiCalc::ceCalcFailMoreThanTwoBadCalcs,
         0},
        {"last failed", {s0, s1, m_pBad}, CDFTReverberiCalc::ceCalcFailLastFailed, 0},
        {"going back", {s0, s2, s1}, CDFTReverberiCalc::ceCalcFailUnordered, 2},
        {"the same scan twice", {s1, s1}, CDFTReverberiCalc::ceCalcFailUnordered, 1},
    };
    for (const SCase &e : acCases) {
        SCOPED_TRACE(e.cszName);
        const CDFTReverberiCalc r(e.vCalcs);
        EXPECT_EQ(r.GetResultStatus(), e.eStatus);
        EXPECT_FALSE(r.IsValid());
        EXPECT_EQ(r.GetData().size(), e.uiScans);
    }
    EXPECT_EQ(CDFTReverberiCalc().GetResultStatus(), CDFTReverberiCalc::ceCalcUninitialized);
}

// Two scans are degenerate when both succeeded and end at the same largest class, which leaves no
// cavity range between them. A failed or null calculation on either side gives false, so false
// alone does not mean that both can be used.
TEST_F(DFTReverberi, DegenerateScans) {
    struct SCase {
        const char *cszName;
        TCalc p1, p2;
        bool fDegenerate;
    };
    const SCase acCases[] = {
        {"same largest class", m_vScans[1], m_vScans[1], true},
        {"different largest classes", m_vScans[0], m_vScans[1], false},
        {"neither OK", m_pBad, nullptr, false},
        {"one failed", m_pBad, m_vScans[1], false},
    };
    for (const SCase &e : acCases)
        EXPECT_EQ(CDFTReverberiCalc::AreScansDegenerate(e.p1, e.p2), e.fDegenerate) << e.cszName;
}
