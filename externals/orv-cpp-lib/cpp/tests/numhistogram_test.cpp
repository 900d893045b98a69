/*
 * Sorts values into histogram channels and checks which counter takes each one, on linear and
 * logarithmic axes. Every value lands in a channel, the low counter or the high counter, so the
 * total keeps the full weight added. Bin exposes the counter itself, which lets the edge tests
 * find the chosen channel without adding anything.
 */
#include "num/numhistogram.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Which counter Bin picked: a channel index, or -1 for low and -2 for high.
int Where(CNumHistogram &h, double dValue) {
    // Counters are told apart by address. The infinities fetch the low and high counters, and the
    // final subtraction holds only because Bin refers into the same array that Frequencies
    // returns.
    const double *p = &h.Bin(dValue);
    if (p == &h.Bin(-HUGE_VAL))
        return -1;
    if (p == &h.Bin(HUGE_VAL))
        return -2;
    return int(p - h.Frequencies().Data());
}

} // namespace

TEST(NumHistogram, LinearChannelEdges) {
    CNumHistogram h(10, 0, 10, CNumHistogram::ceLinear);
    // Channels are 1 wide and include their lower edge only: 1 goes to channel 1, and 10, the end
    // of the range, counts as high.
    struct {
        double dValue;
        int iWhere;
    } const aCases[] = {
        {0, 0},     {0.999, 0}, {1, 1},      {5.5, 5},     {9, 9},
        {9.999, 9}, {10, -2},   {1e300, -2}, {-0.001, -1}, {-1e300, -1},
    };
    for (const auto &c : aCases)
        EXPECT_EQ(Where(h, c.dValue), c.iWhere) << c.dValue;
    EXPECT_EQ(Where(h, std::nan("")), -2); // no channel for a NaN
}

TEST(NumHistogram, CountsAndFrequencies) {
    CNumHistogram h(4, 0, 2, CNumHistogram::ceLinear);
    // Channels are 0.5 wide: 0.1 and 0.2 fall in channel 0, 0.6 in 1, 1.9 in 3, while 2.0 is high
    // and -3 low. The paired call then puts 2.5 in channel 2 for 1.2 and 1 in high for 5.
    h.Add(CNumVector<double>(std::vector<double>{0.1, 0.2, 0.6, 1.9, 2.0, -3}));
    h.Add(CNumVector<double>(std::vector<double>{1.2, 5, 0.7}),
          CNumVector<double>(std::vector<double>{2.5, 1}));
    h.Add(0.3, 0.25);
    EXPECT_EQ(h.Frequency(0), 2.25);
    EXPECT_EQ(h.Frequency(1), 1);
    EXPECT_EQ(h.Frequency(2), 2.5);
    EXPECT_EQ(h.Frequency(3), 1);
    EXPECT_EQ(h.Frequency(4), 0); // past the last channel
    EXPECT_EQ(h.LowFrequency(), 1);
    EXPECT_EQ(h.HighFrequency(), 2);
    EXPECT_EQ(h.InRangeFrequency(), 6.75);
    EXPECT_EQ(h.OutOfRangeFrequency(), 3);
    EXPECT_EQ(h.TotalFrequency(), 9.75); // 0.7 has no frequency to pair with

    // Reset without arguments clears the counts but keeps channels and range.
    h.Reset();
    EXPECT_EQ(h.TotalFrequency(), 0);
    EXPECT_EQ(h.NumBins(), 4u);
    EXPECT_EQ(h.MaxRange(), 2);
}

TEST(NumHistogram, MidAndEndpoints) {
    const CNumHistogram h(4, 1, 3, CNumHistogram::ceLinear);
    EXPECT_EQ(h.Midpoints(), CNumVector<double>(std::vector<double>{1.25, 1.75, 2.25, 2.75}));
    EXPECT_EQ(h.Endpoints(), CNumVector<double>(std::vector<double>{1, 1.5, 2, 2.5, 3}));
    // An index past the end yields the upper end of the range.
    EXPECT_EQ(h.Midpoint(4), 3);
    EXPECT_EQ(h.Endpoint(99), 3);
}

TEST(NumHistogram, LogarithmicChannels) {
    CNumHistogram h(3, 1, 1000, CNumHistogram::ceLogarithmic);
    EXPECT_TRUE(h.IsLogarithmic());
    EXPECT_FALSE(h.IsLinear());
    const CNumVector<double> vdEdges = h.Endpoints();
    ASSERT_EQ(vdEdges.Dim(), 4u);
    // Edges have a constant ratio, here the cube root of 1000/1 = 10, and a midpoint is the
    // geometric mean of its edges: sqrt(10 * 100) is about 31.6.
    const double adEdges[] = {1, 10, 100, 1000};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(vdEdges[i], adEdges[i], 1e-12 * adEdges[i]);
    EXPECT_NEAR(h.Midpoint(1), std::sqrt(10.0) * 10, 1e-11);
    EXPECT_EQ(Where(h, 1), 0);
    EXPECT_EQ(Where(h, 50), 1);
    EXPECT_EQ(Where(h, 999), 2);
    EXPECT_EQ(Where(h, 1000), -2);
    EXPECT_EQ(Where(h, 0.5), -1);
}

TEST(NumHistogram, RangeRules) {
    // Range ends given the wrong way round are swapped, so channels are 2 wide and 2 opens channel
    // 1.
    CNumHistogram h(5, 10, 0, CNumHistogram::ceLinear);
    EXPECT_EQ(h.MinRange(), 0);
    EXPECT_EQ(h.MaxRange(), 10);
    EXPECT_EQ(Where(h, 2), 1);

    // Equal ends leave no channels although 5 are asked for. The single endpoint still divides the
    // values: 2 is low, 3 and 4 are high.
    h.Reset(5, 3, 3, CNumHistogram::ceLinear);
    EXPECT_EQ(h.NumBins(), 0u);
    EXPECT_EQ(h.Frequencies().Data(), nullptr);
    EXPECT_EQ(h.Endpoints().Dim(), 1u);
    h.Add(2, 1);
    h.Add(3, 1);
    h.Add(4, 1);
    EXPECT_EQ(h.LowFrequency(), 1);
    EXPECT_EQ(h.HighFrequency(), 2);

    const CNumHistogram empty;
    EXPECT_EQ(empty.NumBins(), 0u);
    EXPECT_TRUE(empty.IsLinear());
}

TEST(NumHistogram, LogarithmicAxisWithoutPositiveMinimumDoesNotCrash) {
    CNumHistogram h(4, -1, 100, CNumHistogram::ceLogarithmic);
    // Only the total is checked, so which counter takes each value is left open; none may be lost.
    for (double dValue : {-1.0, -0.5, 0.0, 0.5, 50.0})
        h.Add(dValue, 1);
    EXPECT_EQ(h.TotalFrequency(), 5);
}

TEST(NumHistogram, ChannelsWithoutRange) {
    CNumHistogram h(0, 0, 1, CNumHistogram::ceLinear);
    h.Add(0.5, 1);
    EXPECT_EQ(h.HighFrequency(), 1); // no channel to take it
}
