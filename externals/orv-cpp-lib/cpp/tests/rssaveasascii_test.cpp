// The ASCII export: report models written to real files and read back whole. Every expected text
// was worked out by hand from the export's rules (margins of 2, widths in display columns, headers wrapped
// and aligned at the bottom, "\r\n" after table and text lines, "\n" in graphs).
#include "base/quantityformatter.h"
#include "base/units.h"
#include "base/unitselection.h"
#include "log-query/logquery.h"
#include "logrecorder.h"
#include "report/rsdataset.h"
#include "report/rsgraphdata.h"
#include "report/rsheaderdata.h"
#include "report/rsimagedata.h"
#include "report/rsreportmodel.h"
#include "report/rsstdtable.h"
#include "report/rstabledata.h"
#include "report/rstextdata.h"
#include "testsupport.h"
#include "view/rsprinttable.h"
#include "view/rssaveasascii.h"

#include <charconv>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <locale>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

using VValues = std::vector<double>;

CQuantityFormatter TwoDecimals(const CUnits &cUnits) {
    const CNumericFormat cFormat(0, 2, CNumericFormat::ceFixed);
    return CQuantityFormatter(cUnits, cFormat, cFormat);
}

PCDataSetColumn Numbers(const VValues &vdValues) {
    PCDataSetColumn p = CDataSetColumn::Create();
    p->FillData(vdValues);
    return p;
}

bool IsDirectory(const std::string &cszPath) {
    struct stat sStat;
    return stat(cszPath.c_str(), &sStat) == 0 && S_ISDIR(sStat.st_mode);
}

// The base texts, the formatters in the C locale, and a temporary folder for the files. Table
// columns show "kPa" as stored; the graphs' pressure axis shows kPa of values stored in Pa.
struct AsciiExport : ::testing::Test {
    void SetUp() override {
        CStr::InitStringTable(g_baselib_id_lookup);
        CQuantityFormatter::OverrideLocale("C");
    }
    void TearDown() override {
        CQuantityFormatter::OverrideLocale("C");
        CStr::InitStringTable({});
    }

    // The model written to a file that held something longer before, and read back.
    std::string Exported(const CReportModel &cModel) {
        const std::string cszPath = m_cDir.File("report.txt");
        NTest::WriteFile(cszPath, std::string(4096, '#'));
        EXPECT_EQ(NRSSaveAs::ExportASCII(cModel, cszPath), CStr());
        return NTest::ReadFile(cszPath);
    }
    std::string ExportedPage(const std::function<void(CReportPageData &)> &fnBuild) {
        CReportModel cModel("Report");
        fnBuild(*cModel.AddPage("Page"));
        return Exported(cModel);
    }

    // A graph with the title and subtitle, a pressure axis 0 and a quantity axis 1.
    CReportGraphData *AddGraph(CReportPageData &rPage, const char *cszTitle, const char *cszSubTitle) {
        CReportGraphData *pGraph = rPage.AddGraphData(nullptr, 75, 775);
        pGraph->SetTitle(CUnitsStr(CStr(cszTitle)));
        pGraph->SetSubTitle(CUnitsStr(CStr(cszSubTitle)));
        pGraph->AddAxis(CRSGraphAxisData::ceBottom, 0, CStr("Pressure"))->SetUnits(m_cPaAsKPa);
        pGraph->AddAxis(CRSGraphAxisData::ceLeft, 1, CStr("Quantity"));
        return pGraph;
    }

    NTest::CTempDir m_cDir;
    const CUnits m_cKPa{"UT_TestAsciiKPa", 10075};
    PCUnitSelection m_pPressureSel = CUnitSelection::Create("TestAsciiPressure", {{0, 10075}});
    const CUnits m_cPaAsKPa{"UT_TestAsciiPaAsKPa", m_pPressureSel, {{0, 10075, 0.001, 0}}, true};
};

using AsciiTable = AsciiExport;
using AsciiPage = AsciiExport;
using AsciiGraph = AsciiExport;

// Sets the host's global locale and the formatters' locale to German while it lives.
struct SGermanHost {
    SGermanHost() {
        std::locale::global(std::locale("de_DE.utf8"));
        CQuantityFormatter::OverrideLocale("de_DE.utf8");
    }
    ~SGermanHost() {
        std::locale::global(std::locale::classic());
        CQuantityFormatter::OverrideLocale("C");
    }
};

} // namespace

// "Pressure", a blank, byte 0x08 and "(kPa)": wrapped over narrow values, joined with one blank
// over values as wide as that, kept whole over wider ones. A header of several lines gets dashes
// below it, one of one line a blank per column.
TEST_F(AsciiTable, PressureHeaderOverItsValues) {
    struct SCase {
        const char *cszName;
        VValues vdValues;
        std::string szWant;
    };
    const SCase acCases[] = {
        {"values of 8 bytes",
         {12345.67, 1.5},
         "\r\n"
         "  Pressure  \r\n"
         "   (kPa)    \r\n"
         "-\r\n"
         "  12345.67  \r\n"
         "      1.50  \r\n"
         "\r\n"},
        {"values of 14 bytes",
         {12345678901.23},
         "\r\n"
         "  Pressure (kPa)  \r\n"
         " \r\n"
         "  12345678901.23  \r\n"
         "\r\n"},
        {"values of 15 bytes",
         {123456789012.34},
         "\r\n"
         "  Pressure \b(kPa)  \r\n"
         " \r\n"
         "  123456789012.34  \r\n"
         "\r\n"},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        EXPECT_EQ(ExportedPage([&](CReportPageData &rPage) {
                      CReportStdTable cTable(&rPage, CStr("Pressures"), 1, 75, 775);
                      cTable.GetTableItem()->ShowTitle(false);
                      cTable.SetTitle(0, CStr("Pressure"));
                      cTable.SetFormat(0, TwoDecimals(m_cKPa));
                      cTable.AlignRight(0);
                      cTable.AddItem(0, c.vdValues);
                  }),
                  c.szWant);
    }
}

// Headers centred; cells left, centred and right in columns of width 6; a hidden column and a
// column without data left out.
TEST_F(AsciiTable, CellsAndColumnsLeftOut) {
    EXPECT_EQ(ExportedPage([](CReportPageData &rPage) {
                  CReportStdTable cTable(&rPage, CStr("Cells"), 3, 75, 775);
                  cTable.GetTableItem()->ShowTitle(false);
                  cTable.SetTitle(0, CStr("L"));
                  cTable.SetTitle(1, CStr("C"));
                  cTable.SetTitle(2, CStr("R"));
                  cTable.AlignCenter(1);
                  cTable.AlignRight(2);
                  for (uint16_t uiCol = 0; uiCol < 3; ++uiCol) {
                      cTable.AddItem(uiCol, CStr("123456"));
                      cTable.AddItem(uiCol, CStr("12"));
                  }
                  PCDataSetColumn pHidden = CDataSetColumn::Create();
                  pHidden->AppendItem(CStr("hidden cell"));
                  cTable.GetTableItem()->AddColumn(CStr("Hidden"), pHidden)->SetVisible(false);
                  cTable.GetTableItem()->AddColumn(CStr("No data"), nullptr);
              }),
              "\r\n"
              "    L         C         R     \r\n"
              "   \r\n"
              "  123456    123456    123456  \r\n"
              "  12          12          12  \r\n"
              "\r\n");
}

// The display columns a UTF-8 line takes up to byte uiEnd: one per character, two for the wide
// East Asian ones this test uses (U+3000 to U+9FFF).
size_t DisplayColumns(const std::string &csz, size_t uiEnd) {
    size_t uiColumns = 0;
    for (size_t i = 0; i < uiEnd; ++i) {
        const unsigned char uch = static_cast<unsigned char>(csz[i]);
        if ((uch & 0xC0) == 0x80)
            continue;
        uiColumns += uch >= 0xE3 && uch <= 0xE9 ? 2 : 1;
    }
    return uiColumns;
}

// Texts of characters beyond ASCII, narrow and wide, in a column: the next column starts at the
// same display column on every line, the header's and the title's centring counts characters.
TEST_F(AsciiTable, ColumnsLineUpInCharacters) {
    const std::string szText = ExportedPage([](CReportPageData &rPage) {
        CReportStdTable cTable(&rPage, CStr("体积"), 3, 75, 775);
        cTable.SetTitle(0, CStr("Volume"));
        cTable.SetTitle(1, CStr("試料"));
        cTable.SetTitle(2, CStr("End"));
        for (const char *csz : {"1.5 cm³", "12 µm²", "日本語", "x"})
            cTable.AddItem(0, CStr(csz));
        for (const char *csz : {"a", "試料体積", "µ", "b"})
            cTable.AddItem(1, CStr(csz));
        for (const char *csz : {"|", "|", "|", "|"})
            cTable.AddItem(2, CStr(csz));
    });
    std::vector<std::string> vszLines;
    for (size_t uiStart = 0, uiEnd; (uiEnd = szText.find("\r\n", uiStart)) != std::string::npos;
         uiStart = uiEnd + 2)
        vszLines.push_back(szText.substr(uiStart, uiEnd - uiStart));
    ASSERT_EQ(vszLines.size(), 9u) << szText;
    // Columns of 7, 8 and 3 characters (the header "End" wider than its cells) with margins of 2:
    // 11 + 12 + 7 = 30.
    EXPECT_EQ(vszLines[0], std::string(13, ' ') + "体积");
    EXPECT_EQ(vszLines[2], "  Volume       試料      End  ");
    for (size_t i = 4; i < 8; ++i) {
        SCOPED_TRACE(vszLines[i]);
        EXPECT_EQ(DisplayColumns(vszLines[i], vszLines[i].find('|')), 25u);
        EXPECT_EQ(DisplayColumns(vszLines[i], vszLines[i].size()), 30u);
    }
    EXPECT_EQ(vszLines[5], "  12 µm²     試料体積    |    ");
}

TEST_F(AsciiTable, Titles) {
    struct SCase {
        const char *cszName;
        const char *cszTitle; // null: hidden
        bool fColumn;         // one column "abcdef", 10 wide with its margins
        bool fHeader;
        std::string szWant;
    };
    const SCase acCases[] = {
        {"shorter than the table: centred", "Run", true, false, "   Run\r\n\r\n  abcdef  \r\n\r\n"},
        {"an odd difference rounds down", "Runs", true, false, "   Runs\r\n\r\n  abcdef  \r\n\r\n"},
        {"one byte shorter: one blank", "012345678", true, false, " 012345678\r\n\r\n  abcdef  \r\n\r\n"},
        {"as wide as the table: one blank", "0123456789", true, false,
         " 0123456789\r\n\r\n  abcdef  \r\n\r\n"},
        {"longer: one blank", "A very long title", true, false,
         " A very long title\r\n\r\n  abcdef  \r\n\r\n"},
        {"hidden: an empty line first", nullptr, true, false, "\r\n  abcdef  \r\n\r\n"},
        {"no columns under a shown header", "Empty", false, true, " Empty\r\n\r\n\r\n\r\n"},
        {"no columns, no header", "Empty", false, false, " Empty\r\n\r\n\r\n"},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        EXPECT_EQ(ExportedPage([&](CReportPageData &rPage) {
                      CReportTableData *pTable = rPage.AddTableData();
                      if (c.cszTitle)
                          pTable->SetTitle(CStr(c.cszTitle));
                      else
                          pTable->ShowTitle(false);
                      pTable->ShowHeader(c.fHeader);
                      if (c.fColumn) {
                          PCDataSetColumn pData = CDataSetColumn::Create();
                          pData->AppendItem(CStr("abcdef"));
                          pTable->AddColumn(CStr("H"), pData);
                      }
                  }),
                  c.szWant);
    }
}

// Headers of three, two and one lines stand at the bottom; the separator has a dash for each
// column wider than the header lines and two, a blank for the narrow one. The columns have 5, 3
// and 3 rows: blank cells below the shorter ones.
TEST_F(AsciiTable, HeadersAlignedAtTheBottomOverRaggedColumns) {
    EXPECT_EQ(ExportedPage([&](CReportPageData &rPage) {
                  CReportStdTable cTable(&rPage, CStr("Isotherm"), 3, 75, 775);
                  cTable.SetTitle(0, CStr("P / Po"));
                  cTable.SetTitle(1, CStr("Pressure"));
                  cTable.SetTitle(2, CStr("#"));
                  cTable.SetFormat(1, TwoDecimals(m_cKPa));
                  cTable.AlignRight(1);
                  cTable.AlignCenter(2);
                  for (const char *csz : {"0.1", "0.2", "0.3", "0.4", "0.5"})
                      cTable.AddItem(0, CStr(csz));
                  cTable.AddItem(1, VValues{12345.67, 1.5, -2.25});
                  for (const char *csz : {"1", "2", "3"})
                      cTable.AddItem(2, CStr(csz));
              }),
              "        Isotherm\r\n"
              "\r\n"
              "   P                    \r\n"
              "   /     Pressure       \r\n"
              "  Po      (kPa)      #  \r\n"
              "-- \r\n"
              "  0.1    12345.67    1  \r\n"
              "  0.2        1.50    2  \r\n"
              "  0.3       -2.25    3  \r\n"
              "  0.4                   \r\n"
              "  0.5                   \r\n"
              "\r\n");
}

// The full header: its title when shown, its tables (hidden column headers still widen their
// columns), its comment unless empty; the hidden logo writes nothing. Then the other items.
TEST_F(AsciiPage, HeaderItems) {
    const std::string cszTables = "\r\n"
                                  "  Densora        Page 1      \r\n"
                                  "                             \r\n"
                                  "\r\n"
                                  "     Sample:    Quartz      \r\n"
                                  "\r\n"
                                  "        Gas:    Helium                                  \r\n";
    const std::string cszAfterComment = "\r\n" // notes: no rows
                                        "\r\n" // preparation: no columns
                                        "\r\n" // after the header
                                        "\r\nResults follow.\r\n"
                                        "\r\n";
    struct SCase {
        const char *cszName;
        const char *cszTitle;
        const char *cszComment;
        std::string szWant;
    };
    const SCase acCases[] = {
        {"title and comment shown", "Density Report", "dry",
         "\r\nDensity Report\r\n" + cszTables + "\r\nComments: dry\r\n" + cszAfterComment},
        {"title hidden, comment empty", "", "", cszTables + cszAfterComment},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        EXPECT_EQ(ExportedPage([&](CReportPageData &rPage) {
                      CReportTextData *pText = rPage.AddTextData();
                      pText->SetTextData(CUnitsStr(CStr("Results follow.")));
                      CReportHeaderData *pHeader = rPage.AddHeaderData();
                      pHeader->OverrideTitle(c.cszTitle);
                      pHeader->SetReportingAppName("Densora");
                      pHeader->SetPageNumber(1);
                      pHeader->SetSample("Sample:", "Quartz");
                      pHeader->SetHeaderItem(CStr("Gas:"), CStr("Helium"));
                      pHeader->SetComment(c.cszComment);
                  }),
                  c.szWant);
    }
}

// Items in the order of their tops, the first one first; a text between line ends, an image as
// nothing.
TEST_F(AsciiPage, WithoutHeader) {
    EXPECT_EQ(ExportedPage([](CReportPageData &rPage) {
                  CReportTextData *pSecond = rPage.AddTextData();
                  pSecond->SetTextData(CUnitsStr(CStr("second")));
                  pSecond->SetFrameRect(SRect(75, 200, 775, 250), false);
                  CReportTextData *pFirst = rPage.AddTextData();
                  pFirst->SetTextData(CUnitsStr(CStr("first")));
                  pFirst->SetFrameRect(SRect(75, 100, 775, 150), false);
                  rPage.AddImageData()->SetFrameRect(SRect(75, 150, 775, 200), false);
              }),
              "\r\nfirst\r\n"
              "\r\n"
              "\r\n"
              "\r\nsecond\r\n"
              "\r\n");
}

// Values in display units in their shortest round-trip texts; a sub-curve left out of exports is passed over,
// an empty one with values after it is written without values, and the chain ends where the rest
// is empty. A curve without points writes nothing; one on an axis the graph lacks has an empty
// axis title and its values as stored.
TEST_F(AsciiGraph, CurvesAndTheirChains) {
    EXPECT_EQ(ExportedPage([&](CReportPageData &rPage) {
                  CReportGraphData *pGraph = AddGraph(rPage, "Isotherm plot", "Sample A");
                  CRSGraphCurveData *pCurve = pGraph->AddCurve(CStr("Adsorption"), 0, 1, 0);
                  pCurve->AppendData(1500, 0.5);
                  pCurve->AppendData(2000, 0.75);
                  pCurve->AddSubCurve(CUnitsStr(CStr("Desorption")))->AppendData(3000, 1.0 / 3);
                  CRSGraphCurveData *pLeftOut = pCurve->AddSubCurve(CUnitsStr(CStr("Left out")));
                  pLeftOut->IncludeInExport(false);
                  pLeftOut->AppendData(4000, 1);
                  pCurve->AddSubCurve(CUnitsStr(CStr("Gap")));
                  pCurve->AddSubCurve(CUnitsStr(CStr("Tail")))->AppendData(101325, 1234567);
                  pCurve->AddSubCurve(CUnitsStr(CStr("Empty end")));
                  pCurve->AddSubCurve(CUnitsStr(CStr("Also empty")));
                  pGraph->AddCurve(CStr("No points"), 0, 1, 0);
                  pGraph->AddCurve(CStr("Other axis"), 0, 5, 0)->AppendData(1000, 2.5);
              }),
              "Isotherm plot\nSample A\n\n"
              "Adsorption\nPressure (kPa)\tQuantity\n1.5\t0.5\n2\t0.75\n"
              "Desorption\nPressure (kPa)\tQuantity\n3\t0.3333333333333333\n"
              "Gap\nPressure (kPa)\tQuantity\n"
              "Tail\nPressure (kPa)\tQuantity\n101.325\t1234567\n"
              "\n"
              "\n"
              "Other axis\nPressure (kPa)\t\n1\t2.5\n"
              "\n"
              "\r\n");
}

// Graph values keep every digit, in the shortest text that reads back as the same number, in the
// C locale's form whatever the host's locale.
TEST_F(AsciiGraph, NumbersKeepEveryDigit) {
    const SGermanHost cGerman;
    const double adX[] = {1234567.891, 1e-300, 1.0 / 3, -2.5e-7 / 3};
    const double adY[] = {0.1 + 0.2, 6.02214076e23, 5e-324, 1234567};
    const std::string szText = ExportedPage([&](CReportPageData &rPage) {
        CReportGraphData *pGraph = rPage.AddGraphData(nullptr, 75, 775);
        pGraph->AddAxis(CRSGraphAxisData::ceBottom, 0, CStr("x"));
        pGraph->AddAxis(CRSGraphAxisData::ceLeft, 1, CStr("y"));
        CRSGraphCurveData *pCurve = pGraph->AddCurve(CStr("Digits"), 0, 1, 0);
        for (size_t i = 0; i < std::size(adX); ++i)
            pCurve->AppendData(adX[i], adY[i]);
    });
    EXPECT_EQ(szText, "\n\n\nDigits\nx\ty\n"
                      "1234567.891\t0.30000000000000004\n"
                      "1e-300\t6.02214076e+23\n"
                      "0.3333333333333333\t5e-324\n"
                      "-8.333333333333333e-08\t1234567\n"
                      "\n\r\n");
    // Read back in the C locale's form.
    std::istringstream is(szText.substr(szText.find("x\ty\n") + 4));
    for (size_t i = 0; i < std::size(adX); ++i) {
        std::string szX, szY;
        is >> szX >> szY;
        double dX = 0, dY = 0;
        std::from_chars(szX.data(), szX.data() + szX.size(), dX);
        std::from_chars(szY.data(), szY.data() + szY.size(), dY);
        EXPECT_EQ(dX, adX[i]) << szX;
        EXPECT_EQ(dY, adY[i]) << szY;
    }
}

TEST_F(AsciiGraph, Surface) {
    struct SCase {
        const char *cszName;
        bool fShowY;
        bool fDepthAxis;
        VValues vdDepth;
        std::vector<VValues> vvdSets;
        std::string szWant;
    };
    const std::string cszTitles = "Pressure (kPa)\tDepth\tQuantity\n";
    const SCase acCases[] = {
        {"y axis shown: every set's value per x value",
         true,
         true,
         {100, 200},
         {{10, 20, 30}, {11, 21}},
         "1\t10\t11\n"
         "2\t20\t21\n"
         "3\t30\t\n"},
        {"y axis hidden: x, depth and y, until a set of another size",
         false,
         true,
         {100, 200},
         {{10, 20, 30}, {11, 21}, {12, 22, 32}},
         cszTitles + "1\t100\t10\n"
                     "2\t100\t20\n"
                     "3\t100\t30\n"},
        {"more sets than depth values",
         false,
         true,
         {100},
         {{10, 20, 30}, {11, 21, 31}},
         cszTitles + "1\t100\t10\n"
                     "2\t100\t20\n"
                     "3\t100\t30\n"
                     "1\t\t11\n"
                     "2\t\t21\n"
                     "3\t\t31\n"},
        {"y axis hidden and no depth axis", false, false, {100}, {{10, 20, 30}}, ""},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        EXPECT_EQ(ExportedPage([&](CReportPageData &rPage) {
                      CReportGraphData *pGraph = AddGraph(rPage, "Surface", "");
                      pGraph->GetAxis(1)->SetShow(c.fShowY);
                      if (c.fDepthAxis)
                          pGraph->AddAxis(CRSGraphAxisData::ceDepthLeft, 2, CStr("Depth"));
                      CRSGraphSurfaceData *pSurface = pGraph->AddSurface(0, 1, 2);
                      pSurface->SetHorzDataSet(Numbers({1000, 2000, 3000}));
                      pSurface->SetDepthDataSet(Numbers(c.vdDepth));
                      for (const VValues &vdSet : c.vvdSets)
                          pSurface->AppendVertDataSet(Numbers(vdSet));
                  }),
                  "Surface\n\n\n" + c.szWant + "\n\r\n");
    }
}

// Two pages: a simple header with a print options table, then a text, a table and a graph. Under a
// German host the table cells take the formatter's decimal comma; graph values keep the point.
TEST_F(AsciiExport, TwoPageModel) {
    CReportModel cModel("Report");
    CReportPageData &rSummary = *cModel.AddPage("Summary");
    CReportHeaderData *pHeader = rSummary.AddHeaderData(2);
    pHeader->SetSimpleItem(0, CStr("Densora"));
    pHeader->SetSimpleItem(1, CStr("Page 1"));
    CReportPrintTable cOptions(&rSummary, 10427, true);
    cOptions.SetLayoutBottom(pHeader);
    cOptions.AddSubHeading(10411);
    cOptions.GetOptionsTable().AddItem(CStr("Gas"), CStr("Nitrogen"));
    cOptions.AddBlank();
    cOptions.GetOptionsTable().AddItem(CStr("Points"), CStr("5"));

    CReportPageData &rData = *cModel.AddPage("Data");
    rData.AddTextData()->SetTextData(CUnitsStr(CStr("Run data")));
    CReportStdTable cRuns(&rData, CStr("Runs"), 2, 75, 775);
    cRuns.SetTitle(0, CStr("Run"));
    cRuns.SetTitle(1, CStr("Volume"));
    cRuns.SetFormat(1, TwoDecimals(CUnits()));
    cRuns.AlignRight(1);
    cRuns.AddItem(0, CStr("A"));
    cRuns.AddItem(0, CStr("B"));
    cRuns.AddItem(1, VValues{1.5, 22.25});
    CRSGraphCurveData *pCurve =
        AddGraph(rData, "Isotherm", "Sample A")->AddCurve(CStr("Adsorption"), 0, 1, 0);
    pCurve->AppendData(1500, 1.0 / 3);
    pCurve->AppendData(101325, 1234567);

    const auto Golden = [](const char *cszRowA, const char *cszRowB) {
        return std::string("\r\n"
                           "  Densora    Page 1  \r\n"
                           "\r\n"
                           "     Surface Area\r\n"
                           "\r\n"
                           "   Label              \r\n"
                           "     Gas    Nitrogen  \r\n"
                           "                      \r\n"
                           "  Points    5         \r\n"
                           "\r\n"
                           "\r\nRun data\r\n"
                           "\r\n"
                           "      Runs\r\n"
                           "\r\n"
                           "  Run    Volume  \r\n"
                           "  \r\n") +
               cszRowA + "\r\n" + cszRowB +
               "\r\n"
               "\r\n"
               "Isotherm\nSample A\n\n"
               "Adsorption\nPressure (kPa)\tQuantity\n1.5\t0.3333333333333333\n101.325\t1234567\n"
               "\n"
               "\r\n";
    };
    EXPECT_EQ(Exported(cModel), Golden("  A        1.50  ", "  B       22.25  "));
    const SGermanHost cGerman;
    EXPECT_EQ(Exported(cModel), Golden("  A        1,50  ", "  B       22,25  "));
}

// A file that cannot be made or written gives text 10384 with the path and leaves no file; a
// device named as the file stays.
TEST_F(AsciiExport, FilesThatCannotBeWritten) {
    CReportModel cModel("Report");
    cModel.AddPage("Page")->AddTextData()->SetTextData(CUnitsStr(CStr("text")));
    const std::string cszMissing = m_cDir.File("missing/report.txt");
    EXPECT_EQ(NRSSaveAs::ExportASCII(cModel, cszMissing), CStr("Unable to write file (" + cszMissing + ")."));
    EXPECT_FALSE(NTest::Exists(m_cDir.File("missing")));
    EXPECT_EQ(NRSSaveAs::ExportASCII(cModel, m_cDir.Path()),
              CStr("Unable to write file (" + m_cDir.Path() + ")."));
    EXPECT_TRUE(IsDirectory(m_cDir.Path()));

    struct stat sStat;
    if (stat("/dev/full", &sStat) == 0 && S_ISCHR(sStat.st_mode)) {
        EXPECT_EQ(NRSSaveAs::ExportASCII(cModel, "/dev/full"), CStr("Unable to write file (/dev/full)."));
        EXPECT_TRUE(stat("/dev/full", &sStat) == 0 && S_ISCHR(sStat.st_mode));
    }
}

// Writes stop at a file size limit part of the way through: the part written is removed.
TEST_F(AsciiExport, PartlyWrittenFileIsRemoved) {
    const std::string cszPath = m_cDir.File("report.txt");
    NTest::RunIsolated([&] {
        CReportModel cModel("Report");
        cModel.AddPage("Page")->AddTextData()->SetTextData(CUnitsStr(CStr(std::string(100, 'x'))));
        signal(SIGXFSZ, SIG_IGN);
        const rlimit sLimit{16, 16};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &sLimit), 0);
        EXPECT_EQ(NRSSaveAs::ExportASCII(cModel, cszPath), CStr("Unable to write file (" + cszPath + ")."));
    });
    EXPECT_FALSE(NTest::Exists(cszPath));
}

namespace {

// The recording log interface installed; the front end as new afterwards.
struct AsciiSaveAs : AsciiExport {
    void SetUp() override {
        AsciiExport::SetUp();
        NLogQuery::ResetForTests();
        ASSERT_EQ(NLogQuery::InitializeLog(NTest::MakeRecorder(m_rec)), NLogQuery::ceSuccess);
    }
    void TearDown() override {
        NLogQuery::ResetForTests();
        AsciiExport::TearDown();
    }
    NTest::SLogRecord m_rec;
};

} // namespace

TEST_F(AsciiSaveAs, ShowsAFailureOnceAndSuccessNever) {
    CReportModel cModel("Report");
    cModel.AddPage("Page")->AddTextData()->SetTextData(CUnitsStr(CStr("text")));
    NRSSaveAs::SaveAsASCII(cModel, m_cDir.File("saved.txt"));
    EXPECT_EQ(NTest::ReadFile(m_cDir.File("saved.txt")), "\r\ntext\r\n\r\n");
    EXPECT_TRUE(m_rec.vShown.empty());
    EXPECT_TRUE(m_rec.vAdded.empty());

    NRSSaveAs::SaveAsASCII(cModel, m_cDir.Path());
    ASSERT_EQ(m_rec.vShown.size(), 1u);
    EXPECT_EQ(m_rec.vShown[0].szMessage, CStr("Unable to write file (" + m_cDir.Path() + ")."));
    EXPECT_EQ(m_rec.vShown[0].eUserAction, NLogQuery::ceUActInformWait);
    EXPECT_EQ(m_rec.vShown[0].eSeverity, NLogQuery::ceDefaultError);
    EXPECT_EQ(m_rec.viContexts, std::vector<NLogQuery::CModalContext>{0});
}
