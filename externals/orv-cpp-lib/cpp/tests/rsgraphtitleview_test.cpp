#include "base/utf8convert.h"
#include "recordingdisplay.h"
#include "report/rsgraphdata.h"
#include "view/rsgraphtitleview.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using VLines = std::vector<std::string>;

// The title view of a graph on the plot x 100..500 with its top at y 300. The surface measures
// every byte 6 wide and every line 14 high; its usable width of 400 allows titles narrower than
// 300 (50 bytes) on one line.
struct GraphTitleView : ::testing::Test {
    void SetUp() override {
        CStr::InitStringTable(g_baselib_id_lookup);
        m_Disp.m_iPrintableWidth = 400;
        m_Disp.m_iLineHeight = 14;
        m_View.SetPlotRange(100, 600, 500, 300);
    }
    void TearDown() override { CStr::InitStringTable({}); }

    void Titles(const std::string &szTitle, const std::string &szSubTitle = "") {
        m_Graph.SetTitle(CUnitsStr(CStr(szTitle)));
        m_Graph.SetSubTitle(CUnitsStr(CStr(szSubTitle)));
        m_View.CalcSizes(m_Disp, nullptr, nullptr);
    }
    // The texts painted, as "x y text".
    VLines Painted(int iExtra = 0) {
        m_Disp.Clear();
        m_View.Paint(m_Disp, iExtra);
        VLines v;
        for (const std::string &csz : m_Disp.Calls())
            if (csz.rfind("TextOut ", 0) == 0)
                v.push_back(csz.substr(8));
        return v;
    }

    CReportGraphData m_Graph;
    CRSGraphTitleView m_View{&m_Graph.GetTitleData(), &m_Graph.GetSubTitleData()};
    CRecordingDisplay m_Disp;
};

// w bytes of 'w' with blanks at the given offsets.
std::string Words(size_t uiLength, const std::vector<size_t> &cvuiBlanks) {
    std::string sz(uiLength, 'w');
    for (size_t ui : cvuiBlanks)
        sz[ui] = ' ';
    return sz;
}

} // namespace

TEST_F(GraphTitleView, WideTitlesBreakAfterTheMiddleOrTheThirds) {
    struct SCase {
        const char *cszName;
        std::string szTitle;
        uint64_t uiLines;
        VLines vLines;
    } const acCases[] = {
        {"narrow", Words(49, {20}), 1, {Words(49, {20})}},
        {"as wide as allowed", Words(50, {20}), 2, {Words(25, {20}), Words(25, {})}},
        // 1.5 times the allowed width: the blank at 41 is the first after the middle (37), the
        // one at 30 before it does not count.
        {"one and a half", Words(75, {30, 41}), 2, {Words(41, {30}), Words(33, {})}},
        // 2.5 times: thirds at 41 and 83, the blanks after them at 45 and 90.
        {"two and a half",
         Words(125, {35, 45, 80, 90}),
         3,
         {Words(45, {35}), Words(44, {34}), Words(34, {})}},
        {"no blank",
         "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz",
         2,
         {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwxyz"}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        Titles(c.szTitle);
        EXPECT_EQ(m_View.m_uiNumLines, c.uiLines);
        VLines vTexts;
        size_t uiWidest = 0;
        for (const std::string &csz : c.vLines)
            uiWidest = std::max(uiWidest, csz.size());
        EXPECT_EQ(m_View.m_iTitleWidth, static_cast<int>(uiWidest) * 6);
        const VLines vPainted = Painted();
        ASSERT_EQ(vPainted.size(), c.vLines.size() + 1); // and the empty subtitle
        for (size_t i = 0; i < c.vLines.size(); ++i)
            EXPECT_EQ(vPainted[i].substr(vPainted[i].find('"')), "\"" + c.vLines[i] + "\"");
    }
}

TEST_F(GraphTitleView, HeightsAndPositions) {
    // One line takes one and a half line heights; an empty subtitle is one empty line.
    Titles("Density");
    EXPECT_EQ(m_View.m_iTitleHeight, 21);
    EXPECT_EQ(m_View.Height(), 35);
    // Centred over the plot (600 / 2 - 21), the top at 300 - 10 - 35.
    EXPECT_EQ(Painted(10), (VLines{"279 255 \"Density\"", "300 276 \"\""}));

    // Three lines: 63 high, but painted one line height apart.
    Titles(Words(125, {35, 45, 80, 90}), "first\nsecond line");
    EXPECT_EQ(m_View.m_iTitleHeight, 63);
    EXPECT_EQ(m_View.Height(), 91);
    EXPECT_EQ(m_View.m_iSubWidth, 66);
    EXPECT_EQ(m_View.Width(), 270);
    EXPECT_EQ(Painted(),
              (VLines{"165 209 \"" + Words(45, {35}) + "\"", "168 223 \"" + Words(44, {34}) + "\"",
                      "198 237 \"" + Words(34, {}) + "\"", "285 251 \"first\"", "267 265 \"second line\""}));
    EXPECT_EQ(m_Disp.Calls().front(), "PushFont 5 0x000000 0");

    // The flags compare with the sizes before; the first call compares with 0.
    CRSGraphTitleView cFresh(&m_Graph.GetTitleData(), &m_Graph.GetSubTitleData());
    bool fHeight = false, fWidth = false;
    cFresh.CalcSizes(m_Disp, &fHeight, &fWidth);
    EXPECT_TRUE(fHeight);
    EXPECT_TRUE(fWidth);
    cFresh.CalcSizes(m_Disp, &fHeight, &fWidth);
    EXPECT_FALSE(fHeight);
    EXPECT_FALSE(fWidth);
    m_Graph.SetSubTitle(CUnitsStr(CStr("first")));
    cFresh.CalcSizes(m_Disp, &fHeight, &fWidth);
    EXPECT_TRUE(fHeight);
    EXPECT_FALSE(fWidth);
}

TEST_F(GraphTitleView, LinesAreWholeCharacters) {
    // Without blanks a break moves on to the next character boundary; ASCII breaks where it is.
    m_Disp.m_iPrintableWidth = 40; // 30 allowed: 5 bytes
    struct SCase {
        const char *cszName;
        std::string szTitle;
        VLines vLines;
    } const acCases[] = {
        {"six letters", "abcdef", {"abc", "def"}},
        {"two-byte letters", "\xC3\xA9\xC3\xA9\xC3\xA9", {"\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
        // 12 bytes, 72 wide: three lines, thirds at 4 and 8.
        {"three-byte letters",
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5",
         {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE8\xAA\x9E", "\xE6\x97\xA5"}},
        // Bad bytes are replaced, not cut into.
        {"not UTF-8",
         "ab\xFF"
         "c",
         {"ab\xEF\xBF\xBD", "c"}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        Titles(c.szTitle);
        VLines vPainted = Painted();
        vPainted.pop_back(); // the subtitle
        VLines vTexts;
        for (const std::string &csz : vPainted) {
            vTexts.push_back(csz.substr(csz.find('"') + 1, csz.size() - csz.find('"') - 2));
            EXPECT_NO_THROW(NUtf8::ToWide(vTexts.back())) << vTexts.back();
        }
        EXPECT_EQ(vTexts, c.vLines);
    }
}
