#include "pycnometry/cellumet.h"
#include "pycnometry/densoracore.h"

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>

namespace {

CNumVector<double> Doubles(std::vector<double> v) { return CNumVector<double>(v); }
CNumVector<unsigned char> Flags(std::vector<unsigned char> v) { return CNumVector<unsigned char>(v); }

} // namespace

TEST(DensoraCore, DensityAndTheStatisticsOfTheCyclesThatCount) {
    const CCalcDensoraCore cCore(2.0);
    EXPECT_EQ(cCore.Density(0.5), 4.0);
    EXPECT_EQ(cCore.Density(0.0), 0.0);
    EXPECT_EQ(cCore.Density(-1.0), 0.0);
    EXPECT_EQ(cCore.Density(NAN), 0.0);
    // 10.0, 10.2 and an excluded 50.0: mean 10.1, population deviation 0.1.
    const CNumDistribution c = CCalcDensoraCore::Statistics(Doubles({10.0, 50.0, 10.2}), Flags({0, 1, 0}));
    EXPECT_NEAR(c.Ave(), 10.1, 1e-12);
    EXPECT_NEAR(c.StdDev(), 0.1, 1e-9);
    EXPECT_EQ(c.Min(), 10.0);
    EXPECT_EQ(c.Max(), 10.2);
    // A volume without a flag counts; all excluded leaves an empty distribution.
    EXPECT_EQ(CCalcDensoraCore::Statistics(Doubles({1.0, 3.0}), Flags({})).Ave(), 2.0);
    const CNumDistribution cNone = CCalcDensoraCore::Statistics(Doubles({1.0, 3.0}), Flags({2, 255}));
    EXPECT_EQ(cNone.Weight(), 0.0);
    EXPECT_EQ(cNone.Min(), DBL_MAX);
    EXPECT_EQ(cNone.Max(), -DBL_MAX);
}

TEST(Cellumet, GeometricVolumeOfEachShape) {
    CCalcCellumetCommon c;
    EXPECT_EQ(c.GeometricVolume(), 0.0);
    c.SetCubeGeometry(2, 3);
    EXPECT_EQ(c.GeometricVolume(), 24.0);
    c.SetCylinderGeometry(2, 3, 2); // 2 * pi * 1 * 3
    EXPECT_NEAR(c.GeometricVolume(), 18.84955592153876, 1e-12);
    c.SetRectangleGeometry(1, 3, 2, 1);
    EXPECT_EQ(c.GeometricVolume(), 6.0);
    EXPECT_EQ(c.Shape(), NPyc::ceRectangular);
    c.SetEnteredGeometryVolume(7.5);
    EXPECT_EQ(c.GeometricVolume(), 7.5);
    EXPECT_EQ(c.ComputeVolume(), NPyc::ceUserEntered);
    c.SetCubeGeometry(1, -4); // no pieces
    EXPECT_EQ(c.GeometricVolume(), 0.0);
    EXPECT_EQ(c.ComputeVolume(), NPyc::ceComputed);
}

// Closed forms of the header's comment, worked out by hand or once in /usr/bin/python3.
TEST(Cellumet, PercentsOfEachMethod) {
    CCalcCellumetMethodC cC;
    cC.SetCubeGeometry(2, 1); // 8 cm3
    EXPECT_DOUBLE_EQ(cC.OpenCellPercent(3), 62.5);
    cC.SetSampleMass(0.24);
    cC.SetResinDensity(1.2); // walls 0.2 cm3
    EXPECT_DOUBLE_EQ(cC.ClosedCellPercent(3), 35.0);

    CCalcCellumetMethodA cA;
    cA.SetCubeGeometry(2, 1);
    cA.SetCubeSkins(2);        // 16 cm2 cut
    cA.SetChordLength(0.0623); // cells of 0.1 cm: 0.8 cm3 cut open
    EXPECT_DOUBLE_EQ(cA.ActiveArea(), 16.0);
    EXPECT_DOUBLE_EQ(cA.CellDiameter(), 0.1);
    EXPECT_DOUBLE_EQ(cA.OpenCellPercent(3), 58.333333333333336);
    cA.SetCubeSkins(9); // held to 6: nothing cut
    EXPECT_EQ(cA.ActiveArea(), 0.0);
    cA.SetCylinderGeometry(2, 3, 2);
    cA.SetCylinderSkins(1);
    cA.SetCellDiameter(0.2);
    EXPECT_EQ(cA.MeasureBy(), NPyc::ceCellDiameter);
    EXPECT_NEAR(cA.ActiveArea(), 43.982297150257104, 1e-12); // 2 (pi 2 3 + pi 2^2 / 4)
    EXPECT_NEAR(cA.OpenCellPercent(5), 65.40109932784884, 1e-12);
    cA.SetRectangleGeometry(1, 3, 2, 1); // faces 3x2 (large), 2x1 (small), 3x1 (other)
    cA.SetRectangleSkins(2, 1, 0);
    cA.SetCellDiameter(0.25);
    EXPECT_DOUBLE_EQ(cA.ActiveArea(), 8.0);
    EXPECT_DOUBLE_EQ(cA.OpenCellPercent(2), 60.0);
    cA.SetEnteredGeometryVolume(10);
    cA.SetEnteredGeometryArea(20);
    cA.SetCellDiameter(0.1);
    EXPECT_EQ(cA.ActiveArea(), 20.0);
    EXPECT_DOUBLE_EQ(cA.OpenCellPercent(4), 55.55555555555556);
    cA.SetEnteredGeometryArea(200); // the cut cells fill the sample
    EXPECT_TRUE(std::isnan(cA.OpenCellPercent(4)));

    CCalcCellumetMethodB cB;
    cB.SetCubeGeometry(2, 1);
    EXPECT_DOUBLE_EQ(cB.OpenCellPercent(3, 2.5), 60.0);

    // The fitted volume change over 5 to 20 psig, the excluded 100 left out (numpy.polyfit).
    CCalcCellumetMethodD cD;
    cD.SetCubeGeometry(2, 1);
    const double dChange = cD.AverageVolumeChange(Doubles({5.0, 4.9, 4.7, 100, 4.6}),
                                                  Doubles({5, 10, 15, 17, 20}), Flags({0, 0, 0, 1, 0}));
    EXPECT_NEAR(dChange, -0.42000000000000137, 1e-12);
    EXPECT_NEAR(cD.PercentAverageVolumeChange(dChange), -5.250000000000017, 1e-10);

    CCalcCellumetMethodE cE;
    EXPECT_DOUBLE_EQ(cE.PercentFracturedCells(5, 4), 20.0);
}

TEST(Cellumet, ResultsThatCannotBeFormedAreNaN) {
    const CCalcCellumetMethodA cA;
    const CCalcCellumetMethodB cB;
    const CCalcCellumetMethodC cC;
    CCalcCellumetMethodD cD;
    const CCalcCellumetMethodE cE;
    // No envelope volume.
    EXPECT_TRUE(std::isnan(cA.OpenCellPercent(1)));
    EXPECT_TRUE(std::isnan(cB.OpenCellPercent(1, 0.5)));
    EXPECT_TRUE(std::isnan(cC.OpenCellPercent(1)));
    EXPECT_TRUE(std::isnan(cC.ClosedCellPercent(1)));
    EXPECT_TRUE(std::isnan(cD.PercentAverageVolumeChange(1)));
    // Fewer than two cycles that count, or one fill pressure only.
    EXPECT_TRUE(std::isnan(cD.AverageVolumeChange(Doubles({5, 4}), Doubles({5, 10}), Flags({0, 1}))));
    EXPECT_TRUE(std::isnan(cD.AverageVolumeChange(Doubles({5, 4}), Doubles({5, 5}), Flags({}))));
    EXPECT_TRUE(std::isnan(cD.AverageVolumeChange(Doubles({}), Doubles({}), Flags({}))));
    // Arrays of different lengths use the common part.
    EXPECT_NEAR(cD.AverageVolumeChange(Doubles({5, 4, 3}), Doubles({5, 10}), Flags({})), -1.0, 1e-12);
    EXPECT_TRUE(std::isnan(cE.PercentFracturedCells(0, 4)));
    EXPECT_TRUE(std::isnan(cE.PercentFracturedCells(NAN, 4)));
}
