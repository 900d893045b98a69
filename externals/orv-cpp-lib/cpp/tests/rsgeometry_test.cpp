/*
 * Checks the inclusive-edge arithmetic of report rectangles, their binary record and the byte
 * order of packed colours. Rectangle operations run from a table that holds each finished result
 * beside the wanted one, so a failure prints the row's text. The record test compares the bytes
 * written to a string stream, then feeds altered and shortened copies of them back through the
 * same Serialize call.
 */
#include "base/dataarchive.h"
#include "bytes.h"
#include "report/colorref.h"
#include "report/rsgeometry.h"

#include <climits>
#include <gtest/gtest.h>
#include <sstream>

namespace {

struct SRectCase {
    const char *cszWhat;
    SRect sGot;
    SRect sWant;
};

// Works on a by-value copy, so csBase stays intact for later rows and for the checks after the
// loop. The lambdas must capture nothing, or they would not convert to this plain function
// pointer.
SRect Applied(SRect s, void (*fn)(SRect &)) {
    fn(s);
    return s;
}

} // namespace

TEST(ReportGeometry, RectangleOperations) {
    const SRect csBase(10, 20, 15, 25);
    // SetWidth(550) from left 10 puts the right edge at 10 + 550 - 1 = 559, while a corner plus a
    // size of 5 puts it at 10 + 5 = 15.
    const SRectCase acCases[] = {
        {"from corner and size, no minus one", SRect(SPoint(10, 20), SSize(5, 5)), SRect(10, 20, 15, 25)},
        {"SetUL takes top first", Applied(csBase, [](SRect &s) { s.SetUL(1, 2); }), SRect(2, 1, 15, 25)},
        {"SetBR takes bottom first", Applied(csBase, [](SRect &s) { s.SetBR(100, 200); }),
         SRect(10, 20, 200, 100)},
        {"SetWidth includes the right edge", Applied(csBase, [](SRect &s) { s.SetWidth(550); }),
         SRect(10, 20, 559, 25)},
        {"SetHeight includes the bottom edge", Applied(csBase, [](SRect &s) { s.SetHeight(1); }),
         SRect(10, 20, 15, 20)},
        {"OffsetRect", Applied(csBase, [](SRect &s) { s.OffsetRect(-10, 5); }), SRect(0, 25, 5, 30)},
        {"InflateRect", Applied(csBase, [](SRect &s) { s.InflateRect(2, 3); }), SRect(8, 17, 17, 28)},
        {"DeflateRect", Applied(csBase, [](SRect &s) { s.DeflateRect(2, 3); }), SRect(12, 23, 13, 22)},
        {"SetRect", Applied(csBase, [](SRect &s) { s.SetRect(1, 2, 3, 4); }), SRect(1, 2, 3, 4)},
        {"enclosing rectangle", SRect(10, 20, 15, 25) | SRect(-5, 22, 12, 40), SRect(-5, 20, 15, 40)},
        {"+= moves every edge", Applied(csBase, [](SRect &s) { s += SSize(1, -2); }), SRect(11, 18, 16, 23)},
        // Edges wrap like 32-bit values instead of overflowing.
        {"offset past the largest value",
         Applied(SRect(INT_MAX, 0, INT_MAX, 0), [](SRect &s) { s.OffsetRect(1, 0); }),
         SRect(INT_MIN, 0, INT_MIN, 0)},
    };
    for (const SRectCase &c : acCases)
        EXPECT_EQ(c.sGot, c.sWant) << c.cszWhat;

    // Both edges count, so the width is 15 - 10 + 1 = 6, while Size() is the bare difference 5 and
    // matches the corner-and-size constructor.
    EXPECT_EQ(csBase.Width(), 6);
    EXPECT_EQ(csBase.Height(), 6);
    EXPECT_EQ(csBase.Size(), SSize(5, 5));
    EXPECT_NE(csBase.Size(), SSize(6, 6));
    EXPECT_EQ(csBase.TopLeft().x, 10);
    EXPECT_EQ(csBase.TopLeft().y, 20);
    EXPECT_EQ(SRect(0, 0, 0, 0).Width(), 1);
    // INT_MAX - INT_MIN + 1 is 2 to the power 32, which wraps to 0 in 32 bits.
    EXPECT_EQ(SRect(INT_MIN, 0, INT_MAX, 0).Width(), 0);
    EXPECT_NE(csBase, SRect(10, 20, 15, 26));
}

TEST(ReportGeometry, PointInRectIncludesEveryEdge) {
    const SRect cs(10, 20, 15, 25);
    struct {
        int x, y;
        bool fIn;
    } const acCases[] = {{10, 20, true}, {15, 25, true},  {10, 25, true},  {15, 20, true}, {12, 22, true},
                         {9, 22, false}, {16, 22, false}, {12, 19, false}, {12, 26, false}};
    for (const auto &c : acCases)
        EXPECT_EQ(cs.IsPointInRect(c.x, c.y), c.fIn) << c.x << "," << c.y;
}

TEST(ReportGeometry, RectangleRecord) {
    SRect s(75, -1, 624, 249);
    std::ostringstream os;
    CDataArchive arOut(os);
    Serialize(arOut, s);
    // A version byte, then left, top, right and bottom as little-endian 32-bit values: 624 is
    // 0x270, stored as 70 02 00 00.
    const std::string cszRecord =
        Bytes({1, 75, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x70, 0x02, 0, 0, 0xF9, 0, 0, 0});
    EXPECT_EQ(os.str(), cszRecord);

    // The version byte is not examined on reading.
    std::string szRead = cszRecord;
    szRead[0] = 9;
    std::istringstream is(szRead);
    CDataArchive arIn(is);
    SRect sRead(1, 2, 3, 4);
    Serialize(arIn, sRead);
    EXPECT_EQ(sRead, s);

    // A short record leaves the rectangle as it was.
    std::istringstream isShort(cszRecord.substr(0, 16));
    // Sixteen of the 17 bytes hold three whole edges and part of the fourth; even the complete
    // ones must not reach the rectangle.
    CDataArchive arShort(isShort);
    SRect sKept(1, 2, 3, 4);
    Serialize(arShort, sKept);
    EXPECT_FALSE(arShort.IsValid());
    EXPECT_EQ(sKept, SRect(1, 2, 3, 4));
}

TEST(ReportGeometry, ColourLayout) {
    static_assert(sizeof(COLORREF) == 4);
    // Red sits in the lowest byte and blue in the third.
    EXPECT_EQ(RgbColor(0x1F, 0x77, 0xB4), 0x00B4771Fu);
    EXPECT_EQ(RgbColor(0xFF, 0xFF, 0xFF), 0x00FFFFFFu);
    EXPECT_EQ(RedOf(0x00B4771F), 0x1F);
    EXPECT_EQ(GreenOf(0x00B4771F), 0x77);
    EXPECT_EQ(BlueOf(0x00B4771F), 0xB4);
    // The unused top byte must not leak into blue.
    EXPECT_EQ(BlueOf(0xFF000000), 0);
}
