// The report style defaults are loaded once per process: every test that reads them runs in a
// forked child whose current folder is a fresh temporary folder.
#include "base/dataarchive.h"
#include "base/formatter.h"
#include "base/unitcatalogue.h"
#include "base/unitscontext.h"
#include "bytes.h"
#include "freshprocess.h"
#include "report/rsdefaults.h"
#include "report/rsdefaultsnotify.h"
#include "serialized.h"
#include "testsupport.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace NRSDefaults;
using C = CReportDataItemBase;

namespace {

// The expected content of a font record, kept apart from SSingleFontData so that the stored layout
// is checked against values written out here. In aiBytes, index 3 is bold, index 7 is the
// protected flag, which is 1 by default, and index 8 is automatic colour.
struct SFont {
    std::string szFace = "Microsoft Sans Serif";
    uint32_t uiHeight = 13, uiWidth = 0, uiOrientation = 0;
    std::array<int, 9> aiBytes{0, 0, 0, 0, 0, 0, 0, 1, 0}; // red, green, blue, bold .. auto colour
    int iCharSet = 0;
};

// Builds the stored bytes of one font: a version byte, the face name, three 32-bit sizes, nine
// single bytes and, from version 2 on, the character set. The length varies only with the face
// name and the version.
std::string FontRecord(const SFont &c, int iVersion = 2) {
    std::string sz =
        Bytes({iVersion}) + StoredText(c.szFace) + U32(c.uiHeight) + U32(c.uiWidth) + U32(c.uiOrientation);
    for (int i : c.aiBytes)
        sz += Bytes({i});
    return iVersion >= 2 ? sz + Bytes({c.iCharSet}) : sz;
}

// The fonts of the built-in defaults, slot by slot.
std::array<SFont, C::ceFontTypes> DefaultFonts() {
    // Slots not named below keep the values of SFont; only the two titles are bold, and three
    // graph slots are taller than 13.
    std::array<SFont, C::ceFontTypes> a;
    a[C::ceTableTitle].aiBytes[3] = 1;
    a[C::ceGraphTitle].uiHeight = 16;
    a[C::ceGraphTitle].aiBytes[3] = 1;
    a[C::ceGraphAxisTitle].uiHeight = 14;
    a[C::ceGraphCurveLabel].uiHeight = 14;
    return a;
}

// The defaults file of the built-in defaults, field by field.
std::string DefaultFile(int iFontVersion = 2) {
    // The two leading bytes are the versions of the style record and of its header. The header
    // then holds the title, the switches for title and bitmap as 16-bit values, the bitmap name,
    // and the bitmap height before its width.
    std::string sz =
        Bytes({1, 1}) + StoredText("") + U16(1) + U16(1) + StoredText("orvlogo.emf") + F64(0.25) + F64(2.0);
    for (const SFont &c : DefaultFonts())
        sz += FontRecord(c, iFontVersion);
    sz += U16(2) + U32(0xFFFFFFFF) + U16(1);
    // The eight grid switches are stored in pairs, major before minor, from horizontal linear to
    // vertical logarithmic. By default the major lines are on and the minor ones off.
    for (int i : {1, 0, 1, 0, 1, 0, 1, 0})
        sz += U16(static_cast<uint16_t>(i));
    // The major grid style comes first, then the minor one, where 1 is dotted and 0 is solid; the
    // splitter fraction takes the last 8 bytes.
    return sz + U16(1) + U16(1) + F64(0.2);
}

// A record with every field away from its default.
SReportStyleData Changed() {
    SReportStyleData s;
    s.sHeader.szReportTitle = "Run 7";
    s.sHeader.fShowTitle = false;
    s.sHeader.szBitmapFile = "a.emf";
    s.sHeader.xdBitmapHeight.InternalValueRef() = 0.5;
    s.sHeader.xdBitmapWidth.InternalValueRef() = 3.0;
    SSingleFontData &rFont = s.asFontData[C::ceTableHeader];
    rFont.szFaceName = "Arial";
    rFont.ulHeight = 20;
    rFont.ulWidth = 7;
    rFont.lfOrientation = 900;
    rFont.ubRed = 1;
    rFont.ubGreen = 2;
    rFont.ubBlue = 3;
    rFont.fBold = rFont.fItalic = rFont.fUnderline = rFont.fStrikeout = rFont.fAutoColor = 1;
    rFont.fProtected = 0;
    rFont.lfCharSet = 204;
    // This slot differs from its default in the character set alone, so a character set stored
    // with the wrong slot shows up in the comparison.
    s.asFontData[C::ceHeaderTable].lfCharSet = 161;
    s.uiThickness = 3;
    s.ulBrushStyle = 5;
    s.uiBorderThickness = 4;
    s.fGridHorzLinMajor = false;
    s.fGridHorzLinMinor = true;
    s.fGridVertLogMinor = true;
    s.eGridStyleMajor = ceGridStyleSolid;
    s.dSplitterFraction = 0.35;
    return s;
}

// The defaults file of Changed(), field by field.
std::string ChangedFile() {
    std::string sz =
        Bytes({1, 1}) + StoredText("Run 7") + U16(0) + U16(1) + StoredText("a.emf") + F64(0.5) + F64(3.0);
    std::array<SFont, C::ceFontTypes> aFonts = DefaultFonts();
    // The values follow the member order of SFont. The 0 near the end of the byte list is the
    // cleared protected flag, followed by the automatic colour flag.
    aFonts[C::ceTableHeader] = {"Arial", 20, 7, 900, {1, 2, 3, 1, 1, 1, 1, 0, 1}, 204};
    aFonts[C::ceHeaderTable].iCharSet = 161;
    for (const SFont &c : aFonts)
        sz += FontRecord(c);
    sz += U16(3) + U32(5) + U16(4);
    // Against the defaults 1 0 1 0 1 0 1 0, the first pair is swapped and the last value is on:
    // horizontal linear major off, horizontal linear minor on, vertical logarithmic minor on.
    for (int i : {0, 1, 1, 0, 1, 0, 1, 1})
        sz += U16(static_cast<uint16_t>(i));
    return sz + U16(0) + U16(1) + F64(0.35);
}

} // namespace

TEST(ReportStyleDefaults, BuiltInDefaultsWithoutFile) {
    InFreshProcess([](const NTest::CTempDir &) {
        const std::array<SFont, C::ceFontTypes> aFonts = DefaultFonts();
        for (int i = 0; i < C::ceFontTypes; ++i) {
            const SSingleFontData &c = GetFontData(static_cast<EFontType>(i));
            EXPECT_EQ(std::string(c.szFaceName), "Microsoft Sans Serif") << i;
            EXPECT_EQ(c.ulHeight, aFonts[i].uiHeight) << i;
            EXPECT_EQ(Height(static_cast<EFontType>(i)), aFonts[i].uiHeight) << i;
            EXPECT_EQ(c.fBold, aFonts[i].aiBytes[3]) << i;
            EXPECT_EQ(c.fProtected, 1) << i;
        }
        // A slot past the last reads as ceNone instead of past the array.
        EXPECT_EQ(&GetFontData(C::ceFontTypes), &GetFontData(C::ceNone));

        // Zeroed first, so the values checked below can only come from GetCurveStyle.
        SCurveStyle sCurve{};
        GetCurveStyle(&sCurve);
        EXPECT_EQ(sCurve.uiThickness, 2);
        EXPECT_EQ(sCurve.ulBrushStyle, 0xFFFFFFFFu);
        EXPECT_EQ(sCurve.uiBorderThickness, 1);
        EXPECT_EQ(GetSplitterFraction(), 0.2);

        const SRSCommonHeader &rHeader = GetHeaderDefaults();
        EXPECT_EQ(std::string(rHeader.szReportTitle), "");
        EXPECT_TRUE(rHeader.fShowTitle);
        EXPECT_TRUE(rHeader.fShowBitmap);
        EXPECT_EQ(std::string(rHeader.szBitmapFile), "orvlogo.emf");
        EXPECT_EQ(rHeader.xdBitmapHeight.InternalValue(), 0.25);
        EXPECT_EQ(rHeader.xdBitmapWidth.InternalValue(), 2.0);
        EXPECT_EQ(rHeader.xdBitmapWidth.GetUnitsMask(), fcn_UT_GraphicSize());
        EXPECT_EQ(std::string(rHeader.xdBitmapWidth.Value()), "2.000");
        // Comparing the whole archived record also covers fields that have no check of their own
        // above, such as the grid switches and the colours.
        EXPECT_EQ(Archived(SReportStyleData::Get()), DefaultFile());
    });
}

TEST(ReportStyleDefaults, SaveWritesTheRecordFieldByField) {
    InFreshProcess([](const NTest::CTempDir &dir) {
        SReportStyleData &rData = SReportStyleData::Get();
        ASSERT_TRUE(rData.Save());
        EXPECT_EQ(NTest::ReadFile(dir.File("reportstyle.dta")), DefaultFile());
        // rData refers to the record that the getters read, so this assignment changes the
        // defaults in place, and the second save must replace the longer or shorter file of the
        // first one completely.
        rData = Changed();
        ASSERT_TRUE(rData.Save());
        EXPECT_EQ(NTest::ReadFile(dir.File("reportstyle.dta")), ChangedFile());
        // Nothing but the file itself is left in the folder.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    });
}

TEST(ReportStyleDefaults, FileSavedByOneProcessReadsCompletelyInTheNext) {
    // Created in the parent, so the folder and the file are there before the child starts and
    // outlast it.
    NTest::CTempDir dir;
    NTest::WriteFile(dir.File("reportstyle.dta"), ChangedFile());
    NTest::RunIsolated([&] {
        // Must come before the first Get: the file name is relative, and the load happens once, in
        // whatever folder is current at that moment.
        ASSERT_EQ(chdir(dir.Path().c_str()), 0);
        SReportStyleData &rData = SReportStyleData::Get();
        // Archiving the loaded record gives back the same bytes only if the fields were read in
        // the order and width in which they are written.
        EXPECT_EQ(Archived(rData), ChangedFile());
        EXPECT_EQ(GetFontData(C::ceTableHeader).lfCharSet, 204);
        EXPECT_EQ(GetFontData(C::ceHeaderTable).lfCharSet, 161);
        EXPECT_EQ(std::string(GetHeaderDefaults().szReportTitle), "Run 7");
    });
}

// Every faulty file leaves every field at its default, those read before the fault included.
TEST(ReportStyleDefaults, FaultyFileLeavesAllDefaults) {
    const std::string cszGood = ChangedFile();
    // Offset of the first font record: two version bytes, the title, two 16-bit switches (4
    // bytes), the bitmap name and two doubles (16 bytes).
    const size_t cuiFonts = 2 + StoredText("Run 7").size() + 4 + StoredText("a.emf").size() + 16;
    // End of the last font record, counted back from the end of the file: 2 + 4 + 2 for the curve
    // style, 16 for the eight switches, 4 for the two grid styles and 8 for the splitter, 36 bytes
    // together.
    const size_t cuiFontEnd = cszGood.size() - (2 + 4 + 2 + 16 + 4 + 8);
    struct SCase {
        const char *cszName;
        std::string szFile;
    };
    auto fnPatched = [&](size_t uiPos, int iByte) {
        std::string sz = cszGood;
        sz[uiPos] = static_cast<char>(iByte);
        return sz;
    };
    // Each row damages the file in one place. The start of the last font record is found by going
    // back one record of default size from the end of the fonts, which holds as long as the last
    // slot has the default face name.
    const SCase acCases[] = {
        {"empty file", ""},
        {"style version 0", fnPatched(0, 0)},
        {"style version 2", fnPatched(0, 2)},
        {"header version 0", fnPatched(1, 0)},
        {"header version 2", fnPatched(1, 2)},
        {"font version 3", fnPatched(cuiFonts, 3)},
        {"last font version 0", fnPatched(cuiFontEnd - FontRecord(SFont()).size(), 0)},
        {"cut in the header", cszGood.substr(0, 5)},
        {"cut in the first font record", cszGood.substr(0, cuiFonts + 10)},
        {"cut in the middle of the fonts", cszGood.substr(0, (cuiFonts + cuiFontEnd) / 2)},
        {"cut before the last character set", cszGood.substr(0, cuiFontEnd - 1)},
        {"cut in the splitter fraction", cszGood.substr(0, cszGood.size() - 1)},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        // A new process for each row, because a process loads the defaults once and would not look
        // at the next file.
        InFreshProcess([&](const NTest::CTempDir &dir) {
            NTest::WriteFile(dir.File("reportstyle.dta"), c.szFile);
            // The files derive from ChangedFile, so any field kept from before the fault, such as
            // the title, would differ from the built-in defaults here.
            EXPECT_EQ(Archived(SReportStyleData::Get()), DefaultFile());
        });
    }
}

TEST(ReportStyleDefaults, FontRecordsOfVersionOneReadWithoutCharacterSet) {
    // The default fonts but with other heights, as version-1 records, and a splitter of 0.5 after them.
    std::string sz =
        Bytes({1, 1}) + StoredText("Old") + U16(1) + U16(0) + StoredText("old.emf") + F64(0.3) + F64(1.5);
    for (uint32_t ui = 0; ui < C::ceFontTypes; ++ui) {
        SFont c;
        // A different height for each slot, 20 for the first, 21 for the next and so on, shows
        // that each record lands in its own slot.
        c.uiHeight = 20 + ui;
        c.iCharSet = 77; // not stored in a version-1 record
        sz += FontRecord(c, 1);
    }
    sz += U16(2) + U32(0xFFFFFFFF) + U16(1);
    // Turns on the minor grid lines too, which are off by default; the dotted minor grid checked
    // below depends on this.
    for (int i = 0; i < 8; ++i)
        sz += U16(1);
    sz += U16(1) + U16(1) + F64(0.5);
    InFreshProcess([&](const NTest::CTempDir &dir) {
        NTest::WriteFile(dir.File("reportstyle.dta"), sz);
        for (uint32_t ui = 0; ui < C::ceFontTypes; ++ui) {
            EXPECT_EQ(Height(static_cast<EFontType>(ui)), 20 + ui);
            EXPECT_EQ(GetFontData(static_cast<EFontType>(ui)).lfCharSet, 0);
            EXPECT_EQ(GetFontData(static_cast<EFontType>(ui)).fBold, 0); // read, not the slot's default
        }
        EXPECT_EQ(std::string(GetHeaderDefaults().szReportTitle), "Old");
        EXPECT_FALSE(GetHeaderDefaults().fShowBitmap);
        EXPECT_EQ(GetMinorGrid(true, false), ceGridDotted);
        // The last field of the file. If the reader took a character set byte that version 1 does
        // not have, everything after the first font would shift and this value would be wrong.
        EXPECT_EQ(GetSplitterFraction(), 0.5);
    });
}

TEST(ReportStyleDefaults, GridLinesFollowSwitchesAndStyles) {
    // Expected: major (horizontal linear, horizontal log, vertical linear, vertical log), then minor.
    using AGrids = std::array<EGrid, 8>;
    // Short names keep the rows of expected values readable as a table.
    const EGrid N = ceGridNone, S = ceGridSolid, D = ceGridDotted;
    struct SCase {
        const char *cszName;
        std::function<void(SReportStyleData &)> fnChange;
        AGrids aExpected;
    };
    const SCase acCases[] = {
        {"defaults", [](SReportStyleData &) {}, {D, D, D, D, N, N, N, N}},
        {"solid major style",
         [](SReportStyleData &r) { r.eGridStyleMajor = ceGridStyleSolid; },
         {S, S, S, S, N, N, N, N}},
        {"all switches off",
         [](SReportStyleData &r) {
             // With the major switches cleared and the minor ones off by default, the solid styles
             // set next must have no effect: a switch that is off wins over the style.
             for (bool *pf :
                  {&r.fGridHorzLinMajor, &r.fGridHorzLogMajor, &r.fGridVertLinMajor, &r.fGridVertLogMajor})
                 *pf = false;
             r.eGridStyleMajor = r.eGridStyleMinor = ceGridStyleSolid;
         },
         {N, N, N, N, N, N, N, N}},
        {"one minor switch each, solid minor style",
         [](SReportStyleData &r) {
             // Of the minor values, the second (horizontal logarithmic) and third (vertical
             // linear) become solid. The major lines keep their own dotted style, except the
             // first, which is switched off on the next line.
             r.fGridHorzLogMinor = r.fGridVertLinMinor = true;
             r.fGridHorzLinMajor = false;
             r.eGridStyleMinor = ceGridStyleSolid;
         },
         {N, D, D, D, N, S, S, N}},
        {"unknown minor style draws dotted",
         [](SReportStyleData &r) {
             r.fGridHorzLinMinor = r.fGridVertLogMinor = true;
             // A value outside the two known styles does not make the file faulty: if it did, the
             // defaults would apply and the minor lines would be absent instead of dotted.
             r.eGridStyleMinor = static_cast<EGridStyle>(7);
         },
         {D, D, D, D, D, N, N, D}},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        // A separate record, changed and archived in the parent; the load itself is left to the
        // child.
        SReportStyleData sFile;
        c.fnChange(sFile);
        const std::string cszFile = Archived(sFile);
        InFreshProcess([&](const NTest::CTempDir &dir) {
            NTest::WriteFile(dir.File("reportstyle.dta"), cszFile);
            // The first argument selects vertical lines, the second a linear axis. The calls are
            // listed in the order of the expected values.
            const AGrids aGot = {GetMajorGrid(false, true), GetMajorGrid(false, false),
                                 GetMajorGrid(true, true),  GetMajorGrid(true, false),
                                 GetMinorGrid(false, true), GetMinorGrid(false, false),
                                 GetMinorGrid(true, true),  GetMinorGrid(true, false)};
            EXPECT_EQ(aGot, c.aExpected);
        });
    }
}

TEST(ReportStyleDefaults, LogoSizesAreReadAsStored) {
    SReportStyleData sFile;
    sFile.sHeader.xdBitmapWidth.InternalValueRef() = 10;
    sFile.sHeader.xdBitmapHeight.InternalValueRef() = 0.05;
    const std::string cszFile = Archived(sFile);
    InFreshProcess([&](const NTest::CTempDir &dir) {
        NTest::WriteFile(dir.File("reportstyle.dta"), cszFile);
        EXPECT_EQ(GetHeaderDefaults().xdBitmapWidth.InternalValue(), 10);
        EXPECT_EQ(GetHeaderDefaults().xdBitmapHeight.InternalValue(), 0.05);
        // The width of 10 lies outside the allowed range, yet loading neither limits it nor
        // rejects the file. Checking the range is left to whoever uses the value.
        EXPECT_FALSE(GetHeaderDefaults().xdBitmapWidth.InRange());
    });
}

TEST(ReportStyleDefaults, FileIsReadOnceOnFirstUse) {
    SReportStyleData sFile;
    sFile.sHeader.szReportTitle = "First";
    const std::string cszFirst = Archived(sFile);
    sFile.sHeader.szReportTitle = "Second";
    const std::string cszSecond = Archived(sFile);
    // Deleting or replacing the file after the first use changes nothing.
    InFreshProcess([&](const NTest::CTempDir &dir) {
        // The file has to be in place before the first getter runs, as that call triggers the
        // load.
        NTest::WriteFile(dir.File("reportstyle.dta"), cszFirst);
        EXPECT_EQ(std::string(GetHeaderDefaults().szReportTitle), "First");
        std::remove(dir.File("reportstyle.dta").c_str());
        EXPECT_EQ(std::string(GetHeaderDefaults().szReportTitle), "First");
        NTest::WriteFile(dir.File("reportstyle.dta"), cszSecond);
        EXPECT_EQ(std::string(GetHeaderDefaults().szReportTitle), "First");
    });
    // A file that appears after the first use is not read.
    InFreshProcess([&](const NTest::CTempDir &dir) {
        // Finding no file also counts as the one load: the built-in defaults are then kept for the
        // rest of the process.
        EXPECT_EQ(std::string(GetHeaderDefaults().szReportTitle), "");
        NTest::WriteFile(dir.File("reportstyle.dta"), cszFirst);
        EXPECT_EQ(std::string(GetHeaderDefaults().szReportTitle), "");
    });
}

TEST(ReportStyleDefaults, SaveFilenameChoosesTheLoadOnlyBeforeFirstUse) {
    SReportStyleData sFile;
    sFile.sHeader.szReportTitle = "Other";
    const std::string cszOther = Archived(sFile);
    InFreshProcess([&](const NTest::CTempDir &dir) {
        // Both files exist with different titles, so the title read below tells which of them was
        // loaded.
        NTest::WriteFile(dir.File("reportstyle.dta"), ChangedFile());
        NTest::WriteFile(dir.File("other.dta"), cszOther);
        SetSaveFilename("other.dta");
        EXPECT_EQ(std::string(GetHeaderDefaults().szReportTitle), "Other");
        // Afterwards it only says where Save writes.
        SetSaveFilename(dir.File("third.dta"));
        EXPECT_EQ(std::string(GetHeaderDefaults().szReportTitle), "Other");
        ASSERT_TRUE(SReportStyleData::Get().Save());
        // The record was not changed after loading, so the save writes the same bytes under the
        // new name, and the file with the default name keeps its content.
        EXPECT_EQ(NTest::ReadFile(dir.File("third.dta")), cszOther);
        EXPECT_EQ(NTest::ReadFile(dir.File("reportstyle.dta")), ChangedFile());
    });
}

TEST(ReportStyleDefaults, DefaultLogoFileNameServesLaterDefaults) {
    InFreshProcess([](const NTest::CTempDir &) {
        // Set before the first use, because the name is copied into the header when the defaults
        // are built.
        SetDefaultOrvEmfFilename("/opt/logo/lab.emf");
        EXPECT_EQ(std::string(GetDefaultOrvEmf()), "/opt/logo/lab.emf");
        EXPECT_EQ(std::string(GetHeaderDefaults().szBitmapFile), "/opt/logo/lab.emf");
    });
    InFreshProcess([](const NTest::CTempDir &dir) {
        NTest::WriteFile(dir.File("reportstyle.dta"), ChangedFile());
        EXPECT_EQ(std::string(GetHeaderDefaults().szBitmapFile), "a.emf");
        SetDefaultOrvEmfFilename("b.emf");
        EXPECT_EQ(std::string(GetHeaderDefaults().szBitmapFile), "a.emf");
        // A header that is already loaded keeps its bitmap name; only resetting it picks up the
        // name set on the line before.
        SReportStyleData::Get().sHeader.SetDefaults();
        EXPECT_EQ(std::string(GetHeaderDefaults().szBitmapFile), "b.emf");
    });
}

TEST(ReportStyleDefaults, SplitterFractionStaysWhenTheSaveFails) {
    InFreshProcess([](const NTest::CTempDir &dir) {
        // The folder does not exist and saving does not create it, so each attempt to write must
        // fail.
        SetSaveFilename(dir.File("missing/reportstyle.dta"));
        // Setting the fraction also saves the record, as the second process shows by finding a
        // file without calling Save. Here that save fails, but the new value still holds in
        // memory.
        SetSplitterFraction(0.35);
        EXPECT_EQ(GetSplitterFraction(), 0.35);
        EXPECT_FALSE(SReportStyleData::Get().Save());
        EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
    });
    InFreshProcess([](const NTest::CTempDir &dir) {
        SetSplitterFraction(0.35);
        const std::string csz = NTest::ReadFile(dir.File("reportstyle.dta"));
        // The fraction has a fixed width, so a change leaves the file length alone and the last 8
        // bytes hold the new value.
        ASSERT_EQ(csz.size(), DefaultFile().size());
        EXPECT_EQ(csz.substr(csz.size() - 8), F64(0.35));
    });
}

// The old file is replaced by a new one at once: a reader of the old file keeps its bytes, and a
// save that cannot take the file's place leaves the folder as it was.
TEST(ReportStyleDefaults, SaveReplacesTheFileAtOnce) {
    InFreshProcess([](const NTest::CTempDir &dir) {
        const std::string cszPath = dir.File("reportstyle.dta");
        NTest::WriteFile(cszPath, DefaultFile());
        // Opened before the save but read only after it. An open stream stays with the old file
        // when another file takes over its name, whereas writing into the existing file would make
        // the new bytes appear here.
        std::ifstream isOld(cszPath, std::ios::binary);
        SReportStyleData::Get() = Changed();
        ASSERT_TRUE(SReportStyleData::Get().Save());
        std::ostringstream ssOld;
        ssOld << isOld.rdbuf();
        EXPECT_EQ(ssOld.str(), DefaultFile());
        EXPECT_EQ(NTest::ReadFile(cszPath), ChangedFile());
    });
    InFreshProcess([](const NTest::CTempDir &dir) {
        // A folder under the file's name cannot be replaced by a file, which makes the last step
        // of the save fail. The entry count below then shows that no temporary file remains.
        ASSERT_EQ(mkdir(dir.File("reportstyle.dta").c_str(), 0755), 0);
        EXPECT_FALSE(SReportStyleData::Get().Save());
        EXPECT_TRUE(std::filesystem::is_directory(dir.File("reportstyle.dta")));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    });
}

// Something other than a file in the file's place reads as no file: a FIFO would block the read.
TEST(ReportStyleDefaults, OnlyARegularFileIsRead) {
    // Opening a FIFO for reading waits until a writer opens it, and there is none here, so a
    // loader that did not check the kind of file first would hang.
    for (bool fFifo : {true, false}) {
        SCOPED_TRACE(fFifo ? "FIFO" : "folder");
        InFreshProcess([&](const NTest::CTempDir &dir) {
            const std::string cszPath = dir.File("reportstyle.dta");
            ASSERT_EQ(fFifo ? mkfifo(cszPath.c_str(), 0600) : mkdir(cszPath.c_str(), 0755), 0);
            EXPECT_EQ(Archived(SReportStyleData::Get()), DefaultFile());
        });
    }
}

TEST(ReportUnitTextArchive, StoresTheExpandedTextAndReadsItWithoutValues) {
    // The string table is shared by the whole process, and this test does not run in a child, so
    // the last line of the test empties it again.
    CStr::InitStringTable(g_baselib_id_lookup);
    const TFormatter<double> cMass(0, 1000, 0, CNumericFormat(7, 2, CNumericFormat::ceFixed),
                                   CNumericFormat(0, 2, CNumericFormat::ceFixed), fcn_UT_Mass());
    // This text carries its own value and formatter and therefore needs no context: 2.5 is written
    // with two decimals and its unit as "2.50 g".
    CUnitsStr szText("Mass {%0%}", {TFormattedNumeric<double>(cMass, 2.5)});
    auto pContext = CUnitsContext::Create("weighing", {}, {{"Mass", fcn_UT_Mass()}});
    CUnitsStr szUnits("Mass in {%UT:Mass%}");

    std::ostringstream os;
    CDataArchive arWrite(os);
    Serialize(arWrite, szText, nullptr);
    // The name Mass in this placeholder can be resolved only through the context, which is why it
    // is passed here and not for the first text.
    Serialize(arWrite, szUnits, pContext.get());
    EXPECT_EQ(os.str(), StoredText("Mass 2.50 g") + StoredText("Mass in g"));
    EXPECT_EQ(szText.GetValues().size(), 1u); // writing leaves the text as it was

    std::istringstream is(os.str());
    CDataArchive arRead(is);
    // The second target starts with a placeholder to show that reading replaces the whole format
    // with the stored, already expanded text.
    CUnitsStr szBack, szUnitsBack("{%UT:Mass%}");
    Serialize(arRead, szBack, nullptr);
    Serialize(arRead, szUnitsBack, nullptr);
    ASSERT_TRUE(arRead.IsValid());
    EXPECT_EQ(std::string(szBack.GetFormat()), "Mass 2.50 g");
    EXPECT_TRUE(szBack.GetValues().empty());
    EXPECT_EQ(std::string(szUnitsBack.GetFormat()), "Mass in g");

    // A cut text marks the archive bad and leaves the text as it was.
    std::istringstream isCut(StoredText("Mass").substr(0, 9));
    CDataArchive arCut(isCut);
    CUnitsStr szKept("kept");
    // The stored text ends too early, so the target must keep its old content rather than take the
    // part that could be read.
    Serialize(arCut, szKept, nullptr);
    EXPECT_FALSE(arCut.IsValid());
    EXPECT_EQ(std::string(szKept.GetFormat()), "kept");
    CStr::InitStringTable({});
}

namespace {

// Records each call by pushing its own address to a log owned by the test. The log is held by
// reference, so it has to outlive the observers, and copies write to the same one. A copy also
// takes over the update function.
struct CCountingObserver : CReportDefaultsNotify {
    explicit CCountingObserver(std::vector<const CReportDefaultsNotify *> &rvLog) : m_rvLog(rvLog) {}
    void OnReportDefaultsUpdated() override {
        m_rvLog.push_back(this);
        // The call is logged before the function runs, so the log keeps this entry whatever the
        // function does to other observers. An empty function means there is nothing more to do.
        if (m_fnOnUpdate)
            m_fnOnUpdate();
    }
    std::vector<const CReportDefaultsNotify *> &m_rvLog;
    std::function<void()> m_fnOnUpdate;
};

} // namespace

TEST(ReportDefaultsNotify, EveryLivingObserverIsToldInAddressOrder) {
    std::vector<const CReportDefaultsNotify *> vLog;
    std::array<CCountingObserver, 3> a{CCountingObserver(vLog), CCountingObserver(vLog),
                                       CCountingObserver(vLog)};
    CReportDefaultsNotify::ViewDefaultsChanged();
    // Array elements lie at rising addresses, so address order is the same as index order here.
    EXPECT_EQ(vLog, (std::vector<const CReportDefaultsNotify *>{&a[0], &a[1], &a[2]}));

    // Copies and moved objects are observers of their own; a destroyed one is gone.
    vLog.clear();
    {
        auto pCopy = std::make_unique<CCountingObserver>(a[1]);
        // Moving does not sign off the source: *pCopy remains an observer until it is destroyed on
        // the next line.
        CCountingObserver cMoved(std::move(*pCopy));
        pCopy.reset();
        CReportDefaultsNotify::ViewDefaultsChanged();
        // The three in the array plus cMoved; the destroyed copy no longer counts.
        EXPECT_EQ(vLog.size(), 4u);
        EXPECT_EQ(std::count(vLog.begin(), vLog.end(), &cMoved), 1);
    }
    vLog.clear();
    CReportDefaultsNotify::ViewDefaultsChanged();
    // Leaving the block destroyed cMoved, so three observers remain.
    EXPECT_EQ(vLog.size(), 3u);
}

TEST(ReportDefaultsNotify, AnObserverDestroyedDuringTheCallsIsNotCalled) {
    std::vector<const CReportDefaultsNotify *> vLog;
    std::array<std::unique_ptr<CCountingObserver>, 2> ap{std::make_unique<CCountingObserver>(vLog),
                                                         std::make_unique<CCountingObserver>(vLog)};
    // Separately allocated objects can lie in either order in memory. Since calls go by address,
    // the lower one is the first to be called, whichever array slot owns it.
    CCountingObserver *pFirst = std::min(ap[0].get(), ap[1].get());
    const CReportDefaultsNotify *pSecond = std::max(ap[0].get(), ap[1].get());
    // The observer called first destroys the other one.
    pFirst->m_fnOnUpdate = [&] {
        // Searches for the owner of the second observer and resets it, so the object is gone while
        // the round of calls is still under way.
        for (auto &p : ap)
            if (p.get() == pSecond)
                p.reset();
    };
    CReportDefaultsNotify::ViewDefaultsChanged();
    // A round that worked from a list fixed at its start would still call the destroyed observer;
    // the log must hold the first one alone.
    EXPECT_EQ(vLog, (std::vector<const CReportDefaultsNotify *>{pFirst}));
}
