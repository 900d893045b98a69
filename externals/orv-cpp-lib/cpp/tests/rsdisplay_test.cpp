/*
 * Checks the drawing interface of reports on three surfaces: one that records calls as text lines,
 * one that gives fixed answers and draws nothing, and one that passes calls on to the display a
 * view has on top. A test draws through the public interface and compares the recorded lines with
 * an exact list, so both order and formatting count. Fonts, pens, brushes, clip regions and locks
 * are held by objects that release them at the end of their scope, so many tests draw in an inner
 * block and read the record after it. The recorder also fails a test that leaves a push or a lock
 * open, and the last test provokes those failures on purpose.
 */
#include "recordingdisplay.h"
#include "report/rstextdata.h"
#include "testitemview.h"
#include "view/rsdisplayfwd.h"
#include "view/rsdisplaynull.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using VLines = std::vector<std::string>;
using EFont = CReportDataItemBase::EFontType;

// The push and pop operations, reachable for the tests of the recording display itself.
struct CExposedDisplay : CRecordingDisplay {
    using CRecordingDisplay::DoPopFont;
    using CRecordingDisplay::DoPushFont;
};

// Returns the context by value, so callers hold one that has left the function that pushed it. The
// three colour bytes differ, which would show a swapped channel in the record.
CReportDisplay::CFontContext AxisTitleFont(CReportDisplay &rDisp) {
    return rDisp.FontContext(CReportDataItemBase::ceGraphAxisTitle, 0x102030, 900);
}

} // namespace

// The results fit value x resolution / 100 one way and value x 100 / resolution back, with half
// the divisor added before the division: 100 at 96 gives (9600 + 50) / 100 = 96. A resolution of 0
// gives 0 both ways, also where it would be the divisor.
TEST(ReportDisplay, ConvertsCoordinatesIn64BitsAndClamps) {
    enum EWay { ceToX, ceToY, ceFromX, ceFromY };
    struct SCase {
        int iPpiX, iPpiY;
        EWay eWay;
        int iValue;
        int iExpected;
    } const acCases[] = {
        {96, 96, ceToX, 100, 96},
        {96, 96, ceFromX, 96, 100},
        {96, 96, ceToX, -100, -95}, // -9550 / 100 truncated toward zero
        {96, 96, ceFromX, -96, -99},
        {72, 72, ceToX, 100, 72},
        {72, 72, ceFromY, 72, 100},
        {96, 72, ceToY, 100, 72}, // Y by the second resolution
        {96, 72, ceFromX, 72, 75},
        {96, 96, ceToX, 30000000, 28800000}, // beyond 2^31 / 96 before dividing
        {96, 96, ceFromY, 30000000, 31250000},
        {96, 96, ceToX, INT_MAX, 536870912}, // 2061584301 clamps to 2^29
        {96, 96, ceFromX, INT_MIN, -536870912},
        {0, 0, ceToX, 500, 0},
        {0, 0, ceFromY, 500, 0},
    };
    for (const SCase &c : acCases) {
        CRecordingDisplay cDisp;
        cDisp.m_Ppi = {c.iPpiX, c.iPpiY};
        // The last branch takes whatever is not named before it, so a new EWay value needs a
        // branch of its own here.
        const int iGot = c.eWay == ceToX     ? cDisp.ToDisplayX(c.iValue)
                         : c.eWay == ceToY   ? cDisp.ToDisplayY(c.iValue)
                         : c.eWay == ceFromX ? cDisp.FromDisplayX(c.iValue)
                                             : cDisp.FromDisplayY(c.iValue);
        EXPECT_EQ(iGot, c.iExpected) << c.iPpiX << "/" << c.iPpiY << " way " << c.eWay << " of " << c.iValue;
    }

    CRecordingDisplay cDisp;
    cDisp.m_Ppi = {96, 72};
    // Left and right go by the first resolution, top and bottom by the second: 200 x 72 / 100 =
    // 144. The right edge lies left of the left one and stays there; the edges are not sorted.
    EXPECT_EQ(cDisp.ToDisplay(SRect(100, 100, -100, 200)), SRect(96, 72, -95, 144));
    EXPECT_EQ(cDisp.FromDisplay(SRect(96, 72, -96, 144)), SRect(100, 100, -99, 200));
}

TEST(ReportDisplay, NestedLocksAllocateOnceAndFreeAtTheOuterEnd) {
    CRecordingDisplay cDisp;
    {
        auto outer = cDisp.LockContext();
        {
            auto inner = cDisp.LockContext();
            // Both locks count, but only the step from 0 to 1 allocates and only the step from 1
            // to 0 frees.
            EXPECT_EQ(cDisp.GetContextCount(), 2);
        }
        // Read after the inner lock has ended: its release lowered the count to 1 and freed
        // nothing.
        EXPECT_EQ(cDisp.Calls(), VLines{"AllocateDisplay"});
    }
    EXPECT_EQ(cDisp.Calls(), (VLines{"AllocateDisplay", "FreeDisplay"}));
    // A free too many is ignored; the next lock allocates again.
    cDisp.FreeDisplay();
    // The count must stop at 0. At -1 the next AllocateDisplay would only bring it back to 0 and
    // the surface would stay unallocated.
    EXPECT_EQ(cDisp.GetContextCount(), 0);
    cDisp.AllocateDisplay();
    cDisp.FreeDisplay();
    EXPECT_EQ(cDisp.Calls(), (VLines{"AllocateDisplay", "FreeDisplay", "AllocateDisplay", "FreeDisplay"}));
}

// Each case opens its contexts inside a function, so the pops are recorded by the time the
// function returns. Where colour or angle are left out, the record shows black and 0.
TEST(ReportDisplay, EachContextPushesOnceAndPopsOnce) {
    struct SCase {
        std::function<void(CReportDisplay &)> fnScope;
        VLines vExpected;
    } const acCases[] = {
        {[](CReportDisplay &r) { auto c = r.FontContext(CReportDataItemBase::ceText); },
         {"PushFont 1 0x000000 0", "PopFont"}},
        {[](CReportDisplay &r) { auto c = r.FontContext(CReportDataItemBase::ceGraphLegend, 0xFF); },
         {"PushFont 9 0x0000FF 0", "PopFont"}},
        {[](CReportDisplay &r) { auto c = AxisTitleFont(r); }, {"PushFont 6 0x102030 900", "PopFont"}},
        {[](CReportDisplay &r) { auto c = r.PenContext(2, 0, 0xC0C0C0); },
         {"PushPen 2 0 0xC0C0C0", "PopPen"}},
        {[](CReportDisplay &r) { auto c = r.BrushContext(0x80FFFFu); }, {"PushBrush 0x80FFFF", "PopBrush"}},
        {[](CReportDisplay &r) { auto c = r.BrushContext(3, 0x00FF00u); },
         {"PushBrush 3 0x00FF00", "PopBrush"}},
        {[](CReportDisplay &r) { auto c = r.NullBrushContext(); }, {"PushNullBrush", "PopBrush"}},
        {[](CReportDisplay &r) { auto c = r.ClipRgnContext(1, -2, 30, 40); },
         {"PushClipRgn 1 -2 30 40", "PopClipRgn"}},
        {[](CReportDisplay &r) {
             // Locals end in reverse order, so the font pushed last is popped first, as the stacks
             // need.
             auto pen = r.PenContext(0, 1, 0);
             auto font = r.FontContext(CReportDataItemBase::ceGraphTitle);
             r.TextOut(3, 4, "x");
         },
         {"PushPen 0 1 0x000000", "PushFont 5 0x000000 0", "TextOut 3 4 \"x\"", "PopFont", "PopPen"}},
    };
    for (const SCase &c : acCases) {
        CRecordingDisplay cDisp;
        c.fnScope(cDisp);
        EXPECT_EQ(cDisp.Calls(), c.vExpected);
    }

    // A context moved out of a function and on again pops once, at the end of its last owner.
    CRecordingDisplay cDisp;
    {
        auto first = AxisTitleFont(cDisp);
        // After the move both objects still reach the end of the block, second before first. The
        // moved-from one must not pop again, or the record would hold two PopFont lines.
        auto second = std::move(first);
        // A line between the move and the end of the block shows that the move itself popped
        // nothing.
        cDisp.LineTo(1, 1);
    }
    EXPECT_EQ(cDisp.Calls(), (VLines{"PushFont 6 0x102030 900", "LineTo 1 1", "PopFont"}));
}

TEST(ReportDisplay, NullSurfaceAnswersFixedMetricsAndDrawsNothing) {
    CReportDisplayNull cNull;
    EXPECT_EQ(cNull.GetPixelsPerInch(), std::make_pair(96, 96));
    EXPECT_FALSE(cNull.IsRaster());
    EXPECT_FALSE(cNull.IsPrintingBW());
    EXPECT_EQ(cNull.PrintingResOrWndWidth(), 900);
    // 8 by 10 inches at 96 pixels per inch.
    EXPECT_EQ(cNull.GetPaperSize(), std::make_pair(768, 960));
    EXPECT_EQ(cNull.GetBackgroundColor(), 0xFFFFFFu);
    EXPECT_EQ(cNull.CalcFrameHeight(), 1);
    EXPECT_EQ(cNull.CalcCYEdge(), 1);
    EXPECT_EQ(cNull.CalcTextNominalHeight(), 10);
    // An empty and a long text get the same size, and a width of 1 adds no lines: the text is not
    // looked at.
    for (const char *csz : {"", "a much longer text that would need several lines"}) {
        EXPECT_EQ(cNull.CalcTextExtent(csz), std::make_pair(8, 10)) << csz;
        EXPECT_EQ(cNull.CalcTextHeight(csz, CReportDisplay::ceTextAlignRight, 1), 10) << csz;
        // The text height of 10 plus the frame height of 1.
        EXPECT_EQ(cNull.CalcTextHeightWithFrame(csz, CReportDisplay::ceTextAlignLeft, 1), 11) << csz;
    }
    auto lock = cNull.LockContext();
    auto font = cNull.FontContext(CReportDataItemBase::ceText);
    cNull.Polygon(nullptr, 0);
    // Locks are counted here too, although there is nothing to allocate.
    EXPECT_EQ(cNull.GetContextCount(), 1);
}

// The forwarding surface must ask the view at every call. If it kept the display it found first,
// the lines after the second PushDisplay would land on pFirst.
TEST(ReportDisplay, ForwardingSurfaceFollowsTheViewsCurrentDisplay) {
    TTestItemView<CReportTextData> cView;
    CReportDisplayFwd cFwd(cView);
    auto pFirst = std::make_shared<CRecordingDisplay>();
    auto pSecond = std::make_shared<CRecordingDisplay>();
    // A resolution other than 96 tells by the number which display answered: 100 converts to 72
    // here and to 96 elsewhere.
    pSecond->m_Ppi = {72, 72};

    // No display on the view: the null surface answers.
    EXPECT_EQ(cFwd.CalcTextNominalHeight(), 10);
    EXPECT_EQ(cFwd.ToDisplayX(100), 96);

    cView.PushDisplay(pFirst);
    cFwd.LineTo(1, 2);
    EXPECT_EQ(cFwd.CalcTextExtent("abc"), std::make_pair(18, 12));
    cView.PushDisplay(pSecond);
    cFwd.LineTo(3, 4);
    EXPECT_EQ(cFwd.ToDisplayX(100), 72);
    EXPECT_EQ(pFirst->Calls(), (VLines{"LineTo 1 2", "CalcTextExtent \"abc\""}));
    // The conversion through the forwarding surface asked the real display for its resolution,
    // hence the second line.
    EXPECT_EQ(pSecond->Calls(), (VLines{"LineTo 3 4", "GetPixelsPerInch"}));

    // A lock on the forwarding surface is counted on the real one; pushes land on its stacks.
    pSecond->Clear();
    {
        auto outer = pSecond->LockContext();
        auto lock = cFwd.LockContext();
        // Both locks count on the real display, so the record below holds a single
        // AllocateDisplay.
        EXPECT_EQ(pSecond->GetContextCount(), 2);
        // Declared after the locks, so it ends before them and PopPen comes ahead of FreeDisplay.
        auto pen = cFwd.PenContext(0, 2, 0x0000FF);
        cFwd.MoveTo(0, 0);
        cFwd.Stroke();
    }
    EXPECT_EQ(cFwd.GetContextCount(), 0);
    EXPECT_EQ(pSecond->GetContextCount(), 0);
    EXPECT_EQ(pSecond->Calls(), (VLines{"AllocateDisplay", "PushPen 0 2 0x0000FF", "MoveTo 0 0", "Stroke",
                                        "PopPen", "FreeDisplay"}));

    cView.PopDisplay();
    cFwd.Rectangle(1, 2, 3, 4);
    // Only the last line is compared, as pFirst still holds the lines from before pSecond was
    // pushed.
    EXPECT_EQ(pFirst->Calls().back(), "Rectangle 1 2 3 4");
}

TEST(RecordingDisplay, RecordsEveryCallAsOneExactLine) {
    CRecordingDisplay cDisp;
    const SPoint asPoint[] = {SPoint(1, 2), SPoint(-3, 4), SPoint(5, -6)};
    cDisp.SetBkModeTransparent();
    cDisp.SetBkModeOpaque();
    cDisp.SetBkColor(0xABCDEF);
    // The two bytes of the UTF-8 character must come out as they went in, without escaping.
    cDisp.TextOut(5, 7, "Flow cm\xC2\xB3");
    cDisp.DrawTextWithBreak("a b", CReportDisplay::ceTextAlignCenter, SRect(0, 1, 20, 30));
    cDisp.DrawText("c", CReportDisplay::ceTextAlignRight, SRect(-1, -2, 3, 4));
    cDisp.MoveTo(0, 0);
    cDisp.LineTo(12, -3);
    cDisp.Stroke();
    cDisp.Ellipse(1, 2, 3, 4);
    cDisp.Polygon(asPoint, 3);
    cDisp.Rectangle(-1, -1, 10, 10);
    // A colour beyond 24 bits is recorded whole, not cut to six digits.
    cDisp.FillRect(0x1000000, SRect(0, 0, 99, 19));
    cDisp.CalcTextHeight("xyz", CReportDisplay::ceTextAlignLeft, 40);
    cDisp.GetPixelsPerInch();
    EXPECT_EQ(cDisp.Calls(),
              (VLines{"SetBkModeTransparent", "SetBkModeOpaque", "SetBkColor 0xABCDEF",
                      "TextOut 5 7 \"Flow cm\xC2\xB3\"", "DrawTextWithBreak \"a b\" 1 0 1 20 30",
                      "DrawText \"c\" 2 -1 -2 3 4", "MoveTo 0 0", "LineTo 12 -3", "Stroke", "Ellipse 1 2 3 4",
                      "Polygon 3 1 2 -3 4 5 -6", "Rectangle -1 -1 10 10", "FillRect 0x1000000 0 0 99 19",
                      "CalcTextHeight \"xyz\" 0 40", "GetPixelsPerInch"}));
    // Drawing() leaves out one of the 15 lines recorded here; CallsWithout below leaves out the
    // three it names.
    EXPECT_EQ(cDisp.Drawing().size(), cDisp.Calls().size() - 1);
    EXPECT_EQ(cDisp.CallsWithout({"MoveTo", "LineTo", "Stroke"}).size(), cDisp.Calls().size() - 3);
}

TEST(RecordingDisplay, TextMetricsFollowTheHandRule) {
    struct SCase {
        const char *csz;
        int iWidth;
        int iHeight;
    } const acCases[] = {
        {"", 60, 12},                         // an empty text is one line
        {"abcdefghij", 60, 12},               // 10 bytes of 6 fit 60
        {"abcdefghijk", 60, 24},              // one byte more: two lines
        {"ab\ncd", 60, 24},                   // each newline starts a line
        {"ab\n", 60, 24},                     // an empty last piece is a line too
        {"abc", 5, 36},                       // narrower than a byte: one byte a line
        {"\xC2\xB3\xC2\xB3\xC2\xB3", 24, 24}, // bytes, not characters
    };
    CRecordingDisplay cDisp;
    for (const SCase &c : acCases)
        EXPECT_EQ(cDisp.CalcTextHeight(c.csz, CReportDisplay::ceTextAlignLeft, c.iWidth), c.iHeight) << c.csz;
    EXPECT_EQ(cDisp.CalcTextExtent("abcd"), std::make_pair(24, 12));
    cDisp.m_iByteWidth = 5;
    cDisp.m_iLineHeight = 9;
    EXPECT_EQ(cDisp.CalcTextExtent("abcd"), std::make_pair(20, 9));
    // With 5 per byte two bytes fit a width of 10, so four bytes take two lines of 9, plus 1 for
    // the frame: 19.
    EXPECT_EQ(cDisp.CalcTextHeightWithFrame("abcd", CReportDisplay::ceTextAlignLeft, 10), 19);
}

TEST(RecordingDisplay, ThrowsOnTheNthCallOfOneName) {
    CRecordingDisplay cDisp;
    cDisp.LineTo(0, 0);
    // Counting starts here: the LineTo before it does not count, and neither does the MoveTo
    // below, so the second call is LineTo(3, 3).
    cDisp.ThrowOnCall("LineTo", 2);
    cDisp.LineTo(1, 1);
    cDisp.MoveTo(2, 2);
    EXPECT_THROW(cDisp.LineTo(3, 3), std::runtime_error);
    cDisp.LineTo(4, 4); // once only
    // A push that throws pushes nothing, so the contexts around it stay balanced.
    cDisp.ThrowOnCall("PushFont", 1);
    // The pen is already pushed when the font push throws, so unwinding pops the pen alone. The
    // record shows PushFont, as a call is recorded before it throws, but no PopFont.
    EXPECT_THROW(
        {
            auto pen = cDisp.PenContext(0, 1, 0);
            auto font = cDisp.FontContext(CReportDataItemBase::ceText);
        },
        std::runtime_error);
    EXPECT_EQ(cDisp.Calls(), (VLines{"LineTo 0 0", "LineTo 1 1", "MoveTo 2 2", "LineTo 3 3", "LineTo 4 4",
                                     "PushPen 0 1 0x000000", "PushFont 1 0x000000 0", "PopPen"}));
    // Pops and frees run in destructors, where an exception would end the program, so arming one
    // is refused with a test failure, which this macro expects.
    EXPECT_NONFATAL_FAILURE(cDisp.ThrowOnCall("PopPen", 1), "must not throw");
    EXPECT_NONFATAL_FAILURE(cDisp.ThrowOnCall("FreeDisplay", 1), "must not throw");
    cDisp.ThrowOnCall("", 0);
}

TEST(RecordingDisplay, FailsTheTestOnAPushNotPoppedOrALockNotFreed) {
    // The display must be created and destroyed inside the statement: its destructor reports the
    // open push, and the macro catches only failures raised while the statement runs.
    EXPECT_NONFATAL_FAILURE(
        {
            CExposedDisplay cDisp;
            cDisp.DoPushFont(CReportDataItemBase::ceText, 0, 0);
        },
        "1 font push(es) not popped");
    EXPECT_NONFATAL_FAILURE(
        {
            CRecordingDisplay cDisp;
            cDisp.AllocateDisplay();
        },
        "1 lock(s) not freed");
    EXPECT_NONFATAL_FAILURE(
        {
            CExposedDisplay cDisp;
            cDisp.DoPopFont();
        },
        "PopFont without a push");
}
