// The XLSX export: the workbook writer with its fixed python3 program, the worksheet names, and
// the layout of texts, tables, graphs and headers. Workbooks are written by Debian's python3 with
// xlsxwriter and read back by tests/fixtures/xlsx_cells.py, which knows only the zip and XML
// forms of the file.
#include "base/unitselection.h"
#include "log-query/logquery.h"
#include "report/rsgraphdata.h"
#include "report/rsgraphsurfacedata.h"
#include "report/rsheaderdata.h"
#include "report/rsreportmodel.h"
#include "report/rstabledata.h"
#include "report/rstextdata.h"
#include "view/rssavexls.h"
#include "view/rsxls.h"
#include "view/rsxlssheetnames.h"

#include "logrecorder.h"
#include "renderpaths.h"
#include "runprogram.h"
#include "testsupport.h"

#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <rapidjson/document.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using NRSSaveAs::CRSXLSOutput;

namespace {

constexpr double cdNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double cdInf = std::numeric_limits<double>::infinity();

// One cell as read back.
struct SCell {
    std::string szSheet;
    std::string szRef;
    std::string szType;
    std::string szText; // a text cell's text
    double dNumber = 0; // a number cell's value
    bool fFormula = false;
    bool fLink = false;

    // "B3=text" for a text cell, "B3#0.5" for a number cell (shortest form of the value), the
    // type in brackets for anything else; "+f" and "+l" mark a formula and a link.
    std::string Brief() const {
        std::string sz = szRef;
        if (szType == "s") {
            sz += "=" + szText;
        } else if (szType == "n") {
            char ac[32];
            sz += "#" + std::string(ac, std::to_chars(ac, ac + sizeof ac, dNumber).ptr);
        } else {
            sz += "[" + szType + "]";
        }
        return sz + (fFormula ? "+f" : "") + (fLink ? "+l" : "");
    }
};

struct SWorkbook {
    std::vector<std::string> vszSheets;
    std::vector<SCell> vCells;

    // The cells of one sheet in row order, each as SCell::Brief gives it.
    std::vector<std::string> Cells(const std::string &cszSheet) const {
        std::vector<std::string> v;
        for (const SCell &c : vCells)
            if (c.szSheet == cszSheet)
                v.push_back(c.Brief());
        return v;
    }
};

// The workbook at cszPath as the fixture reader sees it.
SWorkbook ReadWorkbook(const std::string &cszPath) {
    SWorkbook s;
    const NTest::SChildResult cResult =
        NTest::RunProgram({NTest::Python3(), NTest::FixturesDir() + "/xlsx_cells.py", cszPath});
    EXPECT_TRUE(cResult.fExited && cResult.iExitStatus == 0)
        << "reading " << cszPath << ": " << cResult.szStderr;
    std::istringstream is(cResult.szStdout);
    std::string szLine;
    bool fFirst = true;
    while (std::getline(is, szLine)) {
        rapidjson::Document doc;
        doc.Parse<rapidjson::kParseFullPrecisionFlag>(szLine.c_str());
        if (doc.HasParseError() || !doc.IsObject()) {
            ADD_FAILURE() << "reader line: " << szLine;
            continue;
        }
        if (fFirst) {
            for (const auto &v : doc["sheets"].GetArray())
                s.vszSheets.emplace_back(v.GetString(), v.GetStringLength());
            fFirst = false;
            continue;
        }
        SCell c;
        c.szSheet = doc["sheet"].GetString();
        c.szRef = doc["ref"].GetString();
        c.szType = doc["type"].GetString();
        if (doc["value"].IsString())
            c.szText.assign(doc["value"].GetString(), doc["value"].GetStringLength());
        else if (doc["value"].IsNumber())
            c.dNumber = doc["value"].GetDouble();
        c.fFormula = doc["formula"].GetBool();
        c.fLink = doc["link"].GetBool();
        s.vCells.push_back(c);
    }
    return s;
}

std::string WriteError(const std::string &cszPath) { return "Unable to write file (" + cszPath + ")."; }

bool Exists(const std::string &cszPath) { return std::filesystem::exists(cszPath); }

// Every test writes real workbooks into a temporary tree whose tmp/ is the temporary folder; the
// base string table is loaded.
class Xlsx : public ::testing::Test {
protected:
    void SetUp() override { CStr::InitStringTable(g_baselib_id_lookup); }
    void TearDown() override {
        CStr::InitStringTable({});
        EXPECT_TRUE(NoTempFile()) << "a temporary file was left behind";
    }
    std::string Workbook() const { return m_paths.Root() + "/report.xlsx"; }
    // The temporary folder of the tree is empty (tests may point the paths elsewhere).
    bool NoTempFile() const { return std::filesystem::is_empty(m_paths.Root() + "/tmp"); }

    CRenderPaths m_paths{NTest::Python3()};
};
using XlsxWriter = Xlsx;
using XlsxExport = Xlsx;

// A page item's frame top decides its place on the page.
void Place(CReportDataItemBase &rItem, int iTop) {
    rItem.SetFrameRect(SRect(75, iTop, 775, iTop + 10), false);
}

CReportTextData *AddText(CReportPageData &rPage, const char *csz, int iTop) {
    CReportTextData *p = rPage.AddTextData();
    p->SetTextData(CUnitsStr(CStr(csz)));
    Place(*p, iTop);
    return p;
}

PCDataSetColumn Texts(const std::vector<const char *> &cv) {
    PCDataSetColumn p = CDataSetColumn::Create();
    for (const char *csz : cv)
        p->AppendItem(CStr(csz));
    return p;
}

PCDataSetColumn Numbers(const std::vector<double> &cv) {
    PCDataSetColumn p = CDataSetColumn::Create();
    p->GetFloatList() = cv;
    return p;
}

} // namespace

// Texts reach their cells exactly and as texts: nothing in them is taken for code, a formula, a
// link or a number, neither in a cell nor in a sheet name nor in the workbook's path.
TEST_F(XlsxWriter, TextsComeBackAsTheSameTextCells) {
    const struct {
        const char *cszText;
        const char *cszRead;
    } acCases[] = {
        {"it's", "it's"},
        {"ends in a backslash\\", "ends in a backslash\\"},
        {"CR\rLF\nboth\r\n", "CR\rLF\nboth\r\n"},
        {"µm²", "µm²"},
        {"=1+1", "=1+1"},
        {"{=SUM(A1:A2)}", "{=SUM(A1:A2)}"},
        {"http://example.com", "http://example.com"},
        {"mailto:lab@example.com", "mailto:lab@example.com"},
        {"1234", "1234"},
        {"\\');import os;open('pwned','w')#", "\\');import os;open('pwned','w')#"},
        {"\"quoted\" %s %d {0}", "\"quoted\" %s %d {0}"},
        {"tab\tand \x01 control", "tab\tand \x01 control"},
        {"_x0041_", "_x0041_"},
        {"", ""},
        {"not UTF-8: \xff\xfe", "not UTF-8: \xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    NTest::CTempDir cwd;
    const std::string szFolder = m_paths.Root() + "/it's \\ a \"folder\"";
    std::filesystem::create_directory(szFolder);
    const std::string szPath = szFolder + "/report.xlsx";
    NTest::RunIsolated([&] {
        ASSERT_EQ(chdir(cwd.Path().c_str()), 0);
        CRSXLSOutput out(szPath);
        out.UseNewWorksheet("x');open('pwned','w')#");
        for (size_t i = 0; i < std::size(acCases); ++i)
            out.AddLabel(static_cast<uint32_t>(i), 0, acCases[i].cszText);
        EXPECT_TRUE(NoTempFile()) << "the document is unlinked as soon as it is made";
        EXPECT_EQ(std::string(out.Close()), "");
    });
    EXPECT_FALSE(Exists(cwd.File("pwned")));
    EXPECT_FALSE(Exists(m_paths.Root() + "/pwned"));

    const SWorkbook s = ReadWorkbook(szPath);
    const std::string szSheet = "x');open('pwned','w')#";
    EXPECT_EQ(s.vszSheets, std::vector<std::string>{szSheet});
    ASSERT_EQ(s.vCells.size(), std::size(acCases));
    for (size_t i = 0; i < std::size(acCases); ++i) {
        const SCell &c = s.vCells[i];
        SCOPED_TRACE(acCases[i].cszText);
        EXPECT_EQ(c.szSheet, szSheet);
        EXPECT_EQ(c.szRef, "A" + std::to_string(i + 1));
        EXPECT_EQ(c.szType, "s");
        EXPECT_EQ(c.szText, acCases[i].cszRead);
        EXPECT_FALSE(c.fFormula);
        EXPECT_FALSE(c.fLink);
    }
}

// Numbers keep their values whatever the locale; NaN and infinities leave their
// cells empty; offsets move later cells; every cell counts for the largest row and column.
TEST_F(XlsxWriter, NumbersOffsetsAndTheLargestRowAndColumn) {
    CScopedLocale locale("de_DE.UTF-8");
    ASSERT_TRUE(locale.Set());
    CRSXLSOutput out(Workbook());
    out.UseNewWorksheet("Numbers");
    EXPECT_EQ(out.GetCurrentSheetName(), "Numbers");
    EXPECT_EQ(out.GetMaxRow(), 0u);
    EXPECT_EQ(out.GetMaxCol(), 0u);
    out.AddFloat(0, 0, 1.0 / 3);
    out.AddFloat(1, 0, 1234567);
    out.AddFloat(2, 0, -2.5e-7 / 3);
    out.AddFloat(3, 0, 1e300 * 1.23456789);
    out.AddFloat(4, 0, 0.1);
    out.AddInt(5, 0, -5);
    out.AddInt(6, 0, 32767);
    out.AddFloat(7, 0, cdNaN);
    out.AddFloat(8, 0, cdInf);
    out.AddFloat(9, 1, -cdInf);
    EXPECT_EQ(out.GetMaxRow(), 9u);
    EXPECT_EQ(out.GetMaxCol(), 1u);

    out.SetOffset(20, 3);
    EXPECT_EQ(out.GetOffsetRow(), 20u);
    EXPECT_EQ(out.GetOffsetCol(), 3u);
    out.AddLabel(1, 1, "offset");
    out.AddFloat(2, 0, 2.0 / 3);
    EXPECT_EQ(out.GetMaxRow(), 22u);
    EXPECT_EQ(out.GetMaxCol(), 4u);
    out.AddFloat(30, 5, cdNaN); // empty, yet counted
    EXPECT_EQ(out.GetMaxRow(), 50u);
    EXPECT_EQ(out.GetMaxCol(), 8u);
    out.SetOffset(0, 0);
    out.AddInt(0, 1, 7);
    EXPECT_EQ(out.GetMaxRow(), 50u);
    EXPECT_EQ(std::string(out.Close()), "");

    // Every value whole, read back as python3 float().
    EXPECT_EQ(ReadWorkbook(Workbook()).Cells("Numbers"),
              (std::vector<std::string>{"A1#0.3333333333333333", "B1#7", "A2#1234567",
                                        "A3#-8.333333333333333e-08", "A4#1.23456789e+300", "A5#0.1", "A6#-5",
                                        "A7#32767", "E22=offset", "D23#0.6666666666666666"}));
}

// Numbers read back as the very same doubles, whatever the locale: the document carries their
// shortest round-trip texts. (The workbook keeps 16 significant digits, xlsxwriter's own number
// text, which every value here needs at most.)
TEST_F(XlsxWriter, NumbersReadBackAsTheSameDoubles) {
    CScopedLocale locale("de_DE.UTF-8");
    ASSERT_TRUE(locale.Set());
    const double adValues[] = {1234567.891, 1e-300, -2.5e-7 / 3, 6.02214076e23, 101.325, 5e-324, 1e308};
    CRSXLSOutput out(Workbook());
    out.UseNewWorksheet("Digits");
    for (uint32_t i = 0; i < std::size(adValues); ++i)
        out.AddFloat(i, 0, adValues[i]);
    EXPECT_EQ(std::string(out.Close()), "");
    const SWorkbook s = ReadWorkbook(Workbook());
    ASSERT_EQ(s.vCells.size(), std::size(adValues));
    for (size_t i = 0; i < std::size(adValues); ++i)
        EXPECT_EQ(s.vCells[i].dNumber, adValues[i]) << s.vCells[i].Brief();
}

// The sheet's last row and column and the longest text a cell holds are written; a row or column
// past them fails the export (below).
TEST_F(XlsxWriter, CellsAtTheSheetsLimits) {
    CRSXLSOutput out(Workbook());
    out.UseNewWorksheet("Limits");
    out.AddLabel(1048575, 0, "last row");
    out.AddLabel(0, 16383, "last column");
    std::string szMicros;
    for (int i = 0; i < 32767; ++i)
        szMicros += "µ";
    out.AddLabel(1, 1, std::string(32767, 'a'));
    out.AddLabel(2, 1, szMicros); // characters count, not bytes
    EXPECT_EQ(std::string(out.Close()), "");
    const SWorkbook s = ReadWorkbook(Workbook());
    ASSERT_EQ(s.vCells.size(), 4u);
    EXPECT_EQ(s.vCells[0].Brief(), "XFD1=last column");
    EXPECT_EQ(s.vCells[1].szRef, "B2");
    EXPECT_EQ(s.vCells[1].szText, std::string(32767, 'a'));
    EXPECT_EQ(s.vCells[2].szRef, "B3");
    EXPECT_EQ(s.vCells[2].szText, szMicros);
    EXPECT_EQ(s.vCells[3].Brief(), "A1048576=last row");
}

// A text longer than a cell holds (32,767 characters) is cut there, between two characters, and the
// rest of the workbook is written.
TEST_F(XlsxWriter, ALongTextIsCutAtTheCellsLimit) {
    std::string szWide;
    while (szWide.size() < 40000 * 3)
        szWide += "µ日";
    CRSXLSOutput out(Workbook());
    out.UseNewWorksheet("Long");
    out.AddLabel(0, 0, std::string(40000, 'a'));
    out.AddLabel(1, 0, "a" + szWide); // the cut falls after a two-byte and before a three-byte character
    out.AddLabel(2, 0, "after");
    out.AddFloat(3, 0, 2.5);
    EXPECT_EQ(std::string(out.Close()), "");
    const SWorkbook s = ReadWorkbook(Workbook());
    ASSERT_EQ(s.vCells.size(), 4u);
    EXPECT_EQ(s.vCells[0].szText, std::string(32767, 'a'));
    std::string szCut = "a";
    for (int i = 1; i < 32767; ++i)
        szCut += i % 2 ? "µ" : "日";
    EXPECT_EQ(s.vCells[1].szText, szCut);
    EXPECT_EQ(s.vCells[2].Brief(), "A3=after");
    EXPECT_EQ(s.vCells[3].Brief(), "A4#2.5");
}

TEST_F(XlsxWriter, SheetNamesAreMadeValid) {
    CRSXLSOutput out(Workbook());
    const struct {
        const char *cszName;
        const char *cszSheet;
    } acCases[] = {
        {"a\\b/c*d[e]f:g?h", "a-b-c-d-e-f-g-h"},
        {"'quoted'", "-quoted-"},
        {"it's", "it's"},
        {"'", "-"},
        {"50%s", "50%s"},
    };
    for (const auto &c : acCases) {
        out.UseNewWorksheet(c.cszName);
        EXPECT_EQ(out.GetCurrentSheetName(), c.cszSheet);
    }
    EXPECT_EQ(std::string(out.Close()), "");
    EXPECT_EQ(ReadWorkbook(Workbook()).vszSheets,
              (std::vector<std::string>{"a-b-c-d-e-f-g-h", "-quoted-", "it's", "-", "50%s"}));
}

TEST_F(XlsxWriter, NothingWrittenGivesTheDefaultSheet) {
    CRSXLSOutput out(Workbook());
    EXPECT_EQ(std::string(out.Close()), "");
    const SWorkbook s = ReadWorkbook(Workbook());
    EXPECT_EQ(s.vszSheets, std::vector<std::string>{"Sheet1"});
    EXPECT_TRUE(s.vCells.empty());
}

// Every failure gives the one text with the workbook's path, leaves no workbook and no temporary
// file (checked after each test).
TEST_F(XlsxWriter, FailuresGiveTheWriteErrorWithThePath) {
    const std::string szRoot = m_paths.Root();
    const std::string szFake = NTest::FixturesDir() + "/fake-python3";
    const std::string szReal = NTest::Python3();
    const auto fnOneCell = [](CRSXLSOutput &r) {
        r.UseNewWorksheet("S");
        r.AddLabel(0, 0, "x");
    };
    const struct {
        const char *cszWhat;
        std::string szPython3;
        const char *cszFakeMode;
        std::string szTempFolder;
        std::string szPath;
        std::function<void(CRSXLSOutput &)> fnWrite;
    } acCases[] = {
        {"python3 missing", szRoot + "/usr/bin/python3", "", szRoot + "/tmp", Workbook(), fnOneCell},
        {"python3 ends with status 1", szFake, "", szRoot + "/tmp", Workbook(), fnOneCell},
        {"python3 killed by a signal", szFake, "kill", szRoot + "/tmp", Workbook(), fnOneCell},
        {"no temporary folder", szReal, "", szRoot + "/none", Workbook(), fnOneCell},
        {"no folder for the workbook", szReal, "", szRoot + "/tmp", szRoot + "/none/report.xlsx", fnOneCell},
        {"a path that is not UTF-8", szReal, "", szRoot + "/tmp", szRoot + "/report\xff.xlsx", fnOneCell},
        {"a cell before the first worksheet", szReal, "", szRoot + "/tmp", Workbook(),
         [](CRSXLSOutput &r) {
             r.AddFloat(0, 0, 1);
             r.UseNewWorksheet("S");
             r.AddLabel(0, 0, "x");
         }},
        {"a row past the sheet", szReal, "", szRoot + "/tmp", Workbook(),
         [](CRSXLSOutput &r) {
             r.UseNewWorksheet("S");
             r.AddFloat(1048576, 0, 1);
         }},
        {"a column past the sheet", szReal, "", szRoot + "/tmp", Workbook(),
         [](CRSXLSOutput &r) {
             r.UseNewWorksheet("S");
             r.AddInt(0, 16384, 1);
         }},
        {"two sheets named alike but for case", szReal, "", szRoot + "/tmp", Workbook(),
         [](CRSXLSOutput &r) {
             r.UseNewWorksheet("Summary");
             r.UseNewWorksheet("SUMMARY");
         }},
    };
    for (const auto &c : acCases) {
        SCOPED_TRACE(c.cszWhat);
        m_paths.Change([&](SPlatformPaths &r) {
            r.szPython3 = c.szPython3;
            r.szTempFolder = c.szTempFolder;
        });
        setenv("FAKE_PYTHON3_MODE", c.cszFakeMode, 1);
        CRSXLSOutput out(c.szPath);
        c.fnWrite(out);
        EXPECT_EQ(std::string(out.Close()), WriteError(c.szPath));
        EXPECT_FALSE(Exists(c.szPath));
        EXPECT_TRUE(NoTempFile());
    }
    unsetenv("FAKE_PYTHON3_MODE");
}

// python3 runs isolated: modules of its working directory and of PYTHONPATH are not imported.
TEST_F(XlsxWriter, NeitherTheWorkingDirectoryNorPythonPathIsImported) {
    NTest::CTempDir cwd, pythonpath;
    const std::string szMarker = m_paths.Root() + "/imported";
    const std::string szModule = "open('" + szMarker + "', 'a').write(__name__ + '\\n')\n";
    for (const char *csz : {"xlsxwriter.py", "json.py"})
        NTest::WriteFile(cwd.File(csz), szModule);
    std::filesystem::create_directory(pythonpath.File("xlsxwriter"));
    NTest::WriteFile(pythonpath.File("xlsxwriter/__init__.py"), szModule);
    NTest::WriteFile(pythonpath.File("json.py"), szModule);
    NTest::RunIsolated([&] {
        ASSERT_EQ(chdir(cwd.Path().c_str()), 0);
        setenv("PYTHONPATH", pythonpath.Path().c_str(), 1);
        CRSXLSOutput out(Workbook());
        out.UseNewWorksheet("Isolated");
        out.AddLabel(0, 0, "written by the real package");
        EXPECT_EQ(std::string(out.Close()), "");
    });
    EXPECT_FALSE(Exists(szMarker)) << NTest::ReadFile(szMarker);
    EXPECT_EQ(ReadWorkbook(Workbook()).Cells("Isolated"),
              std::vector<std::string>{"A1=written by the real package"});
}

// python3 gets the document on its standard input and no other descriptor of the host.
TEST_F(XlsxWriter, Python3InheritsNoOtherDescriptor) {
    const int fdHost = open("/dev/null", O_RDONLY);
    ASSERT_GE(fdHost, 3);
    const std::string szListing = m_paths.Root() + "/descriptors";
    m_paths.Change([](SPlatformPaths &r) { r.szPython3 = NTest::FixturesDir() + "/fd-listing-python3"; });
    setenv("FD_LISTING_FILE", szListing.c_str(), 1);
    CRSXLSOutput out(Workbook());
    out.UseNewWorksheet("Inherited");
    out.AddLabel(0, 0, "nothing else");
    EXPECT_EQ(std::string(out.Close()), "");
    unsetenv("FD_LISTING_FILE");
    close(fdHost);
    ASSERT_TRUE(Exists(szListing));
    EXPECT_EQ(NTest::ReadFile(szListing), "");
    EXPECT_EQ(ReadWorkbook(Workbook()).Cells("Inherited"), std::vector<std::string>{"A1=nothing else"});
}

TEST(XlsxSheetNames, CharactersAndNames) {
    const struct {
        std::vector<CStr> vszPages;
        std::vector<std::string> vszSheets;
    } acCases[] = {
        {{"Summary", "SUMMARY", "a/b", "a:b", "'x'", ""},
         {"Summary", "SUMMARY(1)", "a-b", "a-b(1)", "-x-", "Sheet6"}},
        {{"Summary", "Summary", "Summary"}, {"Summary", "Summary(1)", "Summary(2)"}},
        {{"50%s", "50%s"}, {"50%s", "50%s(1)"}},
        {{"50%s(1)", "50%s", "50%s"}, {"50%s(1)", "50%s", "50%s(1)(1)"}},
        {{"A", "A", "A(1)"}, {"A", "A(1)", "A(1)(1)"}},
        // Each name numbers the later ones as it was before any numbering.
        {{"A", "A", "A(1)", "A(1)"}, {"A", "A(1)", "A(1)(2)", "A(1)(1)"}},
        {{"A(1)", "a", "A"}, {"A(1)", "a", "A(1)(1)"}},
        {{"Ä", "ä", "Straße", "STRASSE", "Σ", "σ"}, {"Ä", "ä(1)", "Straße", "STRASSE", "Σ", "σ(1)"}},
        // 26 bytes stay, 27 and more become 5 + "..." + 15 bytes.
        {{"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwxyz0", "abcdefghijklmnopqrstuvwxyz0123"},
         {"abcdefghijklmnopqrstuvwxyz", "abcde...mnopqrstuvwxyz0", "abcde...pqrstuvwxyz0123"}},
        // Shortening on character boundaries: two-byte and four-byte characters.
        {{"ääääääääääääääää", "😀😀😀😀😀😀😀"}, {"ää...äääääää", "😀...😀😀😀"}},
        // Names equal after shortening, or after the replacement.
        {{"abcde-middle-one-pqrstuvwxyz0123", "abcde+middle+two+pqrstuvwxyz0123", "x?", "x*"},
         {"abcde...pqrstuvwxyz0123", "abcde...pqrstuvwxyz0123(1)", "x-", "x-(1)"}},
        {{"a\xff", "Sheet2", ""}, {"a\xEF\xBF\xBD", "Sheet2", "Sheet3"}},
        {{"", "Sheet1"}, {"Sheet1", "Sheet1(1)"}},
        {{}, {}},
    };
    for (const auto &c : acCases) {
        const std::vector<CStr> vszNames = NRSSaveAs::WorksheetNames(c.vszPages);
        ASSERT_EQ(vszNames.size(), c.vszSheets.size());
        for (size_t i = 0; i < vszNames.size(); ++i)
            EXPECT_EQ(std::string(vszNames[i]), c.vszSheets[i]) << i << " of " << c.vszPages.size();
    }
}

// The names of the pages as xlsxwriter takes them: distinct even when case is ignored, valid
// UTF-8, and none refused.
TEST_F(XlsxExport, EveryPageGetsAWorksheetOfItsOwn) {
    const std::vector<const char *> vcszPages = {"Summary",
                                                 "SUMMARY",
                                                 "a/b",
                                                 "a:b",
                                                 "'x'",
                                                 "",
                                                 "Summary",
                                                 "50%s",
                                                 "50%s",
                                                 "abcdefghijklmnopqrstuvwxyz0123",
                                                 "ääääääääääääääää",
                                                 "[x]",
                                                 "Ä",
                                                 "ä",
                                                 "Straße",
                                                 "STRASSE"};
    CReportModel model(CStr("Report"));
    for (size_t i = 0; i < vcszPages.size(); ++i)
        AddText(*model.AddPage(CStr(vcszPages[i])), ("page " + std::to_string(i + 1)).c_str(), 0);
    EXPECT_EQ(std::string(NRSSaveAs::ExportXLSX(model, Workbook())), "");

    const SWorkbook s = ReadWorkbook(Workbook());
    const std::vector<std::string> vszSheets = {
        "Summary",      "SUMMARY(1)", "a-b",  "a-b(1)",  "-x-",
        "Sheet6",       "Summary(2)", "50%s", "50%s(1)", "abcde...pqrstuvwxyz0123",
        "ää...äääääää", "-x-(1)",     "Ä",    "ä(1)",    "Straße",
        "STRASSE"};
    EXPECT_EQ(s.vszSheets, vszSheets);
    for (size_t i = 0; i < vszSheets.size(); ++i)
        EXPECT_EQ(s.Cells(vszSheets[i]), std::vector<std::string>{"A1=page " + std::to_string(i + 1)});
}

// Items in layout order; a table's title, blank row, header and rows (a NaN cell empty, a hidden
// column left out), then two empty rows; a text one row.
TEST_F(XlsxExport, TextsAndTables) {
    CReportModel model(CStr("Report"));
    CReportPageData &rPage = *model.AddPage(CStr("Tables"));
    AddText(rPage, "after the first table", 200); // added first, placed below the table
    CReportTableData *pTable = rPage.AddTableData();
    Place(*pTable, 100);
    pTable->SetTitle(CStr("Volumes"));
    pTable->AddColumn(CStr("Run"), Texts({"run 1", "=run 2", "run 3"}));
    pTable->AddColumn(CStr("Hidden"), Texts({"h1", "h2", "h3", "h4"}))->SetVisible(false);
    pTable->AddColumn(CStr("Volume\b(cm³)"), Numbers({1.0 / 3, cdNaN, 1234567}));

    CReportTableData *pBare = rPage.AddTableData();
    Place(*pBare, 300);
    pBare->ShowTitle(false);
    pBare->ShowHeader(false);
    pBare->AddColumn(CStr("a"), Texts({"x", "y"}));
    pBare->AddColumn(CStr("b"), Numbers({-5}));
    pBare->AddColumn(CStr("empty"), CDataSetColumn::Create());
    AddText(rPage, "end", 400);

    EXPECT_EQ(std::string(NRSSaveAs::ExportXLSX(model, Workbook())), "");
    // clang-format off
    const std::vector<std::string> cvszCells = {
        "A1=Volumes",                     // title, row 0
        "A3=Run", "B3=Volume (cm³)",      // header, row 2
        "A4=run 1", "B4#0.3333333333333333", // values, rows 3 to 5
        "A5==run 2",
        "A6=run 3", "B6#1234567",
        "A9=after the first table",       // the next item at row 8
        "A10=x", "B10#-5",                // no title, no header: rows 9 and 10
        "A11=y",
        "A14=end"};                       // empty row 11 and two more
    // clang-format on
    EXPECT_EQ(ReadWorkbook(Workbook()).Cells("Tables"), cvszCells); // empty row 11 and two more
}

// A curve's values come back as the very numbers the report holds.
TEST_F(XlsxExport, GraphNumbersKeepEveryDigit) {
    CReportModel model(CStr("Report"));
    CReportGraphData *pGraph = model.AddPage(CStr("Digits"))->AddGraphData(nullptr, 75, 775);
    pGraph->AddAxis(CRSGraphAxisData::ceBottom, 1, CStr("x"));
    pGraph->AddAxis(CRSGraphAxisData::ceLeft, 2, CStr("y"));
    pGraph->AddCurve(CStr("Run"), 1, 2, 0)->AppendData(1234567.891, 1e-300);
    EXPECT_EQ(std::string(NRSSaveAs::ExportXLSX(model, Workbook())), "");
    EXPECT_EQ(
        ReadWorkbook(Workbook()).Cells("Digits"),
        (std::vector<std::string>{"A1=", "A2=", "A4=Run", "A5=x", "B5=y", "A6#1234567.891", "B6#1e-300"}));
}

// A graph: title, subtitle, a blank row, then per curve its title, the axis titles and the
// points in display units; labels in a third column; sub-curves to the right; a surface in
// internal units after the curves; four rows more than the longest of them.
TEST_F(XlsxExport, Graphs) {
    PCUnitSelection pInvert = CUnitSelection::Create("TestXlsxInvert", {{0, 10348}, {1, 10349}});
    pInvert->SetCurrentChoice(1);
    CReportModel model(CStr("Report"));
    CReportPageData &rPage = *model.AddPage(CStr("Graphs"));

    CReportGraphData *pOne = rPage.AddGraphData(nullptr, 75, 775);
    Place(*pOne, 0);
    pOne->SetTitle(CUnitsStr(CStr("Ten points")));
    pOne->SetSubTitle(CUnitsStr(CStr("one curve")));
    pOne->AddAxis(CRSGraphAxisData::ceBottom, 1, CStr("Time"));
    pOne->AddAxis(CRSGraphAxisData::ceLeft, 2, CStr("Pressure"));
    CRSGraphCurveData *pCurve = pOne->AddCurve(CStr("Run 1"), 1, 2, 0);
    for (int i = 0; i < 10; ++i)
        pCurve->AppendData(i == 7 ? cdInf : i, i == 3 ? cdNaN : i * 0.5);
    AddText(rPage, "after ten points", 100);

    CReportGraphData *pMany = rPage.AddGraphData(nullptr, 75, 775);
    Place(*pMany, 200);
    pMany->SetTitle(CUnitsStr(CStr("Labels, sub-curves, surface")));
    pMany->AddAxis(CRSGraphAxisData::ceBottom, 1, CStr("Time"));
    pMany->AddAxis(CRSGraphAxisData::ceLeft, 2, CStr("Depth"))->SetInverter(pInvert, 1, 100);
    CRSGraphCurveData *pLabelled = pMany->AddCurve(CStr("Labelled"), 1, 2, 0);
    pLabelled->AppendData(1, 10, CUnitsStr(CStr("first")));
    pLabelled->AppendData(2, 20, CUnitsStr(CStr("=second")));
    pLabelled->AppendData(3, 30, CUnitsStr(CStr("")));
    CRSGraphCurveData *pSecond = pMany->AddCurve(CStr("Second"), 1, 2, 0);
    for (int i = 4; i < 8; ++i)
        pSecond->AppendData(i, i * 10);
    pSecond->AddSubCurve(CUnitsStr(CStr("Second, part 2")))->AppendData(8, 80);
    CRSGraphSurfaceData *pSurface = pMany->AddSurface(1, 2, 0);
    pSurface->SetHorzDataSet(Numbers({1, 2, 3}));
    pSurface->AppendVertDataSet(Numbers({10, 20, 30}));
    pSurface->AppendVertDataSet(Numbers({40, 50}));
    AddText(rPage, "end", 300);

    EXPECT_EQ(std::string(NRSSaveAs::ExportXLSX(model, Workbook())), "");
    // clang-format off
    const std::vector<std::string> cvszCells = {
        "A1=Ten points",                  // title, row 0
        "A2=one curve",                   // subtitle
        "A4=Run 1",                       // curve title, row 3
        "A5=Time", "B5=Pressure",         // axis titles
        "A6#0", "B6#0",                   // values, rows 5 to 14
        "A7#1", "B7#0.5",
        "A8#2", "B8#1",
        "A9#3",
        "A10#4", "B10#2",
        "A11#5", "B11#2.5",
        "A12#6", "B12#3",
        "B13#3.5",
        "A14#8", "B14#4",
        "A15#9", "B15#4.5",
        "A17=after ten points",           // the next item at row 16
        "A18=Labels, sub-curves, surface",
        "A19=",
        "A21=Labelled", "D21=Second", "F21=Second, part 2", "H21#1", "I21#10", "J21#40",
        "A22=Time", "B22=Depth", "C22=Label", "D22=Time", "E22=Depth", "F22=Time", "G22=Depth",
            "H22#2", "I22#20", "J22#50",
        "A23#1", "B23#90", "C23=first", "D23#4", "E23#60", "F23#8", "G23#20", "H23#3", "I23#30",
        "A24#2", "B24#80", "C24==second", "D24#5", "E24#50",
        "A25#3", "B25#70", "C25=", "D25#6", "E25#40",
        "D26#7", "E26#30",                // the second curve's six rows are the longest
        "A28=end"};                       // 6 + 4 rows below row 17
    // clang-format on
    EXPECT_EQ(ReadWorkbook(Workbook()).Cells("Graphs"), cvszCells); // 6 + 4 rows below row 17
}

// A header writes each of its parts in order, each below the one before; its rows are theirs.
TEST_F(XlsxExport, HeaderParts) {
    NTest::CTempDir cwd; // the full header looks for its logo in the working folder
    NTest::RunIsolated([&] {
        ASSERT_EQ(chdir(cwd.Path().c_str()), 0);
        CReportModel model(CStr("Report"));
        CReportPageData &rPage = *model.AddPage(CStr("Header"));
        AddText(rPage, "body", 0);
        CReportHeaderData *pHeader = rPage.AddHeaderData();
        pHeader->OverrideTitle(CStr("Density report"));
        pHeader->SetSample(CStr("Sample:"), CStr("Quartz"));
        pHeader->SetComment(CStr("checked"));
        EXPECT_EQ(std::string(NRSSaveAs::ExportXLSX(model, Workbook())), "");
    });
    // clang-format off
    const std::vector<std::string> cvszCells = {
        "A1=Density report",              // logo (no rows), title text
        "A2=", "B2=", "C2=", "D2=",       // top table, 3 rows
        "A5=Sample:", "B5=Quartz",        // description table, 3 rows
        "A10=Comments: checked",          // option table (2 rows), comment
        "A15=body"};                      // note and preparation tables, 2 rows each
    // clang-format on
    EXPECT_EQ(ReadWorkbook(Workbook()).Cells("Header"),
              cvszCells); // note and preparation tables, 2 rows each
}

// SaveAsXLS shows a failure once, and nothing on success.
TEST_F(XlsxExport, SaveAsShowsAFailureOnce) {
    NTest::SLogRecord rec;
    NLogQuery::InitializeLog(NTest::MakeRecorder(rec));
    struct SReset {
        ~SReset() { NLogQuery::ResetForTests(); }
    } reset;
    CReportModel model(CStr("Report"));
    AddText(*model.AddPage(CStr("Page")), "text", 0);

    NRSSaveAs::SaveAsXLS(model, Workbook());
    EXPECT_TRUE(rec.vShown.empty());
    EXPECT_EQ(ReadWorkbook(Workbook()).Cells("Page"), std::vector<std::string>{"A1=text"});

    m_paths.Change([&](SPlatformPaths &r) { r.szPython3 = NTest::FixturesDir() + "/fake-python3"; });
    const std::string szPath = m_paths.Root() + "/failed.xlsx";
    NRSSaveAs::SaveAsXLS(model, szPath);
    ASSERT_EQ(rec.vShown.size(), 1u);
    EXPECT_EQ(std::string(rec.vShown[0].szMessage), WriteError(szPath));
    EXPECT_EQ(rec.vShown[0].eUserAction, NLogQuery::ceUActInformWait);
    EXPECT_EQ(rec.vShown[0].eSeverity, NLogQuery::ceDefaultError);
    EXPECT_EQ(rec.viContexts, std::vector<NLogQuery::CModalContext>{0});
    EXPECT_FALSE(Exists(szPath));
}
