#include "bytes.h"
#include "num/pointslopecal.h"
#include "num/pt1000table.h"
#include "num/rtdcal.h"

#include <cmath>
#include <gtest/gtest.h>

// Expected bits from /usr/bin/python3 with numpy 1.24.2. CalFromRaw is one fused multiply-add:
// slope * (raw - raw0) + cal0 with raw - raw0 rounded to numpy.float32, the product and sum exact
// (fractions.Fraction) and rounded once to the nearest numpy.float32. Rounding the product first
// would give 0x3EA5D228 and 0x40BDCC98. RawFromCal rounds each operation in the written order.
TEST(PointSlopeCal, SinglePrecisionAsSpecified) {
    CPointSlopeCal cal(1.4142135f, 0.731f, -2.25f);
    EXPECT_EQ(Bits(cal.CalFromRaw(2.551f)), 0x3EA5D224u);
    EXPECT_EQ(Bits(cal.CalFromRaw(6.516f)), 0x40BDCC99u);
    EXPECT_EQ(Bits(cal.RawFromCal(5.5f)), 0x40C6C126u);
}

TEST(PointSlopeCal, FromTwoPointsAndZero) {
    CPointSlopeCal cal = CPointSlopeCal::FromTwoPoints(1.0f, 10.0f, 3.0f, 20.0f);
    EXPECT_EQ(cal.Slope(), 5.0f);
    EXPECT_EQ(cal.Point(), std::make_pair(1.0f, 10.0f));
    EXPECT_EQ(cal.CalFromRaw(2.0f), 15.0f);
    EXPECT_EQ(cal.RawFromCal(25.0f), 4.0f);
    cal.SetZero(0.0f, 1.0f);
    EXPECT_EQ(cal.Slope(), 5.0f);
    EXPECT_EQ(cal.CalFromRaw(2.0f), 11.0f);

    // Equal raw values: slope 0; RawFromCal then answers the reference's calibrated value.
    CPointSlopeCal flat = CPointSlopeCal::FromTwoPoints(1.0f, 10.0f, 1.0f, 20.0f);
    EXPECT_EQ(flat.Slope(), 0.0f);
    EXPECT_EQ(flat.Point(), std::make_pair(1.0f, 10.0f));
    EXPECT_EQ(flat.CalFromRaw(-7.0f), 10.0f);
    EXPECT_EQ(flat.RawFromCal(99.0f), 10.0f);
}

// Every entry against the Callendar-Van Dusen equation with this table's coefficients
// (A = 3.908e-3, not the 3.9083e-3 of IEC 60751), rounded to 0.001 ohm.
TEST(RTDCal, Pt1000TableFollowsItsEquation) {
    const long double A = 3.908e-3L, B = -5.775e-7L, C = -4.183e-12L;
    for (int i = 0; i < ciNum1kRTD; ++i) {
        const long double t = i - 200;
        EXPECT_EQ(cad1kRTDTempC[i], static_cast<double>(t));
        long double r = 1 + A * t + B * t * t;
        if (t < 0)
            r += C * (t - 100) * t * t * t;
        r *= 1000;
        EXPECT_LE(std::fabs(static_cast<long double>(cad1kRTDResist[i]) - r), 0.0005L + 1e-9L) << t;
        long double mOhm = cad1kRTDResist[i] * 1000.0L;
        EXPECT_LE(std::fabs(mOhm - std::round(mOhm)), 1e-6L) << t;
    }
    // Published values of this curve, and where the standard's A would differ.
    EXPECT_EQ(cad1kRTDResist[0], 185.261);
    EXPECT_EQ(cad1kRTDResist[1], 189.582);
    EXPECT_EQ(cad1kRTDResist[200], 1000.0);
    EXPECT_EQ(cad1kRTDResist[300], 1385.025); // 1385.055 with A = 3.9083e-3
    EXPECT_EQ(cad1kRTDResist[ciNum1kRTD - 1], 4225.052);
}

// Expected bits from /usr/bin/python3 with numpy 1.24.2: the calibration in numpy.float32 (its
// multiply-add exact here), the table lookup in double (y0 + (y1 - y0) * (x - x0) / (x1 - x0))
// over the same table, rounded to numpy.float32.
TEST(RTDCal, ConvertsThroughTheTable) {
    struct SCase {
        float flSlope, flRaw0, flCal0, flIn;
        uint32_t uiTempC; // CalFromRaw(flIn)
    };
    const SCase acCalFromRaw[] = {
        // clang-format off
        {1,     0,   0,    1000.0f,  0x00000000u},
        {1,     0,   0,    1385.025f, 0x42C80001u}, // 100.00001
        {1,     0,   0,    1192.0f,  0x4245F7E4u}, // 49.49208, between 49 and 50 degrees
        {1,     0,   0,    180.0f,   0xC34937B1u}, // -201.21754, the first segment extended
        {1,     0,   0,    4300.0f,  0x447732EFu}, // 988.79584, the last segment extended
        {1.25f, 800, 1000, 900.0f,   0x42008D90u},
        // clang-format on
    };
    for (const SCase &c : acCalFromRaw)
        EXPECT_EQ(Bits(CRTDCal(c.flSlope, c.flRaw0, c.flCal0).CalFromRaw(c.flIn)), c.uiTempC) << c.flIn;

    const SCase acRawFromCal[] = {
        // clang-format off
        {1,     0,   0,    100.0f,  0x44AD20CDu}, // 1385.025f
        {1,     0,   0,    49.5f,   0x449500FAu},
        {1,     0,   0,    -250.0f, 0xC1F64FDFu},
        {1,     0,   0,    1000.0f, 0x45875AB4u},
        {1.25f, 800, 1000, 37.5f,   0x446525C3u},
        // clang-format on
    };
    for (const SCase &c : acRawFromCal)
        EXPECT_EQ(Bits(CRTDCal(c.flSlope, c.flRaw0, c.flCal0).RawFromCal(c.flIn)), c.uiTempC) << c.flIn;
    EXPECT_EQ(CRTDCal(1, 0, 0).RawFromCal(100.0f), 1385.025f);
}

TEST(RTDCal, FromTwoPoints) {
    CRTDCal cal = CRTDCal::FromTwoPoints(1000.0f, 0.0f, 1385.025f, 100.0f);
    EXPECT_EQ(cal.Slope(), 1.0f);
    EXPECT_EQ(cal.Point(), std::make_pair(1000.0f, 1000.0f));

    CRTDCal cal2 = CRTDCal::FromTwoPoints(1050.0f, 20.0f, 1090.0f, 80.5f);
    EXPECT_EQ(Bits(cal2.Slope()), 0x40BA5686u);        // 5.823062 ohms per raw unit
    EXPECT_EQ(Bits(cal2.Point().second), 0x4486BDBAu); // 1077.929 ohms at 20 degrees
    EXPECT_EQ(cal2.Point().first, 1050.0f);

    CRTDCal flat = CRTDCal::FromTwoPoints(5.0f, 0.0f, 5.0f, 100.0f);
    EXPECT_EQ(flat.Slope(), 0.0f);
    EXPECT_EQ(flat.CalFromRaw(123.0f), 0.0f);
}
