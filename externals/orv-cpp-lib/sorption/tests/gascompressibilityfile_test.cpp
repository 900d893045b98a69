/*
 * Checks the JSON form of a gas table: what WriteToFile puts on disk, what ReadFromFile accepts,
 * and how the more lenient ReadJson treats bad members. Most tests start from the N2 fixture
 * table, change one thing in the table or in its JSON text, and compare whole tables with
 * SameTable. Reading and writing files are both all or nothing: a refused read leaves the table as
 * it was, a refused write leaves the earlier file. Four properties are not part of the file, so a
 * read has to keep the values the table already had. Cases that could block, or that change
 * process limits, run in a child process.
 */
#include "base/jsonhelpers.h"
#include "gastablefixture.h"
#include "sorption/gascompressibilitytable.h"
#include "testsupport.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace {

// The four properties a gas property file does not hold, set through the stream form.
struct SHostScalars {
    double dMolecularWeight, dMassFlowConstant, dHardSphereDiameter, dThermalConductivity;
};
// The values differ from those of a new table (1.0 for the mass flow constant, 0 for the other
// three), so a read that reset them would be noticed.
const SHostScalars csHost = {28.0134, 0.95, 3.64, 0.0258};

// Returns a copy of the table with the four values patched into its stream bytes and read back,
// which leaves the other fields as they were. The doubles are copied in host byte order, so the
// patch fits the little-endian stream on a little-endian host.
CGasCompressibilityTable WithHostScalars(const CGasCompressibilityTable &c, const SHostScalars &s) {
    std::ostringstream os;
    c.Write(os);
    std::string sz = os.str();
    // Offsets in the version-7 form: version, atoms, then these doubles (the Kalrez flag between).
    std::memcpy(&sz[5], &s.dMolecularWeight, 8);
    // This double fills bytes 13 to 20 and the four-byte flag 21 to 24, so the next one starts at
    // 25 and not at 21.
    std::memcpy(&sz[13], &s.dMassFlowConstant, 8);
    std::memcpy(&sz[25], &s.dHardSphereDiameter, 8);
    std::memcpy(&sz[33], &s.dThermalConductivity, 8);
    std::istringstream is(sz);
    CGasCompressibilityTable cOut;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one.
    EXPECT_EQ(cOut.Read(is), 1);
    return cOut;
}

// The fixture's gas property object with one change.
std::string N2Text(const std::function<void(rapidjson::Document &)> &fnChange) {
    // A rapidjson document cannot be copied, so the fixture hands over one of our own, and the
    // change does not reach other cases.
    rapidjson::Document doc = NN2Fixture::Document();
    fnChange(doc);
    return ToStdString(doc);
}

// Lists the names in a folder without "." and "..", in the order readdir gives them, which is not
// sorted. A folder that cannot be opened gives an empty list. The callers expect exactly one name,
// so order does not matter to them.
std::vector<std::string> DirEntries(const std::string &cszDir) {
    std::vector<std::string> asz;
    DIR *pDir = opendir(cszDir.c_str());
    while (const dirent *p = pDir ? readdir(pDir) : nullptr)
        if (std::strcmp(p->d_name, ".") != 0 && std::strcmp(p->d_name, "..") != 0)
            asz.push_back(p->d_name);
    if (pDir)
        closedir(pDir);
    return asz;
}

} // namespace

TEST(GasPropertyFile, RoundTripKeepsTheHostsOwnProperties) {
    NTest::CTempDir dir;
    const CGasCompressibilityTable cN2 = NN2Fixture::Table();
    ASSERT_TRUE(cN2.WriteToFile(dir.File("N2.fpi")));
    // The gas file is the only entry, so writing left no helper file beside it.
    EXPECT_EQ(DirEntries(dir.Path()), std::vector<std::string>{"N2.fpi"});
    // The table to read into holds nothing but the host's values, so the rest of what is compared
    // below has to come from the file.
    CGasCompressibilityTable cRead = WithHostScalars(CGasCompressibilityTable(), csHost);
    ASSERT_TRUE(cRead.ReadFromFile(dir.File("N2.fpi"))) << cRead.GetReadError();
    // SameTable covers the four host values too, so the expected table needs them as well.
    EXPECT_TRUE(SameTable(cRead, WithHostScalars(cN2, csHost)));
    EXPECT_TRUE(cRead.IOIsGood());
    EXPECT_EQ(cRead.GetReadError(), "");
    EXPECT_EQ(cRead.GetFilePath(), dir.File("N2.fpi"));
    // The committed file, written by Python with its own layout and key order, is the same table.
    CGasCompressibilityTable cCommitted(NN2Fixture::FilePath());
    EXPECT_EQ(cCommitted.GetReadError(), "");
    EXPECT_TRUE(SameTable(cCommitted, cN2));
}

TEST(GasPropertyFile, ExactTextWithTheImpliedPressureAndRow) {
    // The grid's first pressure (5) and Z row are not stored: they read back as 0 and ones.
    CGasCompressibilityTable cTable;
    // Two pressures by two temperatures. The 5 and the row of 0.7 and 0.8 are there to be lost:
    // they differ from the 0 and the ones that reading puts in their place.
    cTable.Set(CNumVector<double>(std::vector<double>{5, 760}),
               CNumVector<double>(std::vector<double>{77.35, 300}), CNumMatrix<double>(2, 2));
    cTable.GetCompressibility()[0] = CNumVector<double>(std::vector<double>{0.7, 0.8});
    cTable.GetCompressibility()[1] = CNumVector<double>(std::vector<double>{0.5, 0.998});
    // Has to come before the curves are filled: the lines below index them, and the second entry,
    // which is not set here, is written as 0.0.
    cTable.InitializeRows();
    cTable.GetSaturationPressure()[0] = 760.5;
    cTable.GetSurfaceTension()[0] = 8.9;
    cTable.GetMolarVolume()[0] = 34.7;
    NTest::CTempDir dir;
    ASSERT_TRUE(cTable.WriteToFile(dir.File("X.fpi")));
    // Fixes the key order and the number format as well as the values: whole doubles keep their
    // ".0", while the atom count stays a plain integer. Only 760 and its row appear under
    // "pressure" and "compressibility".
    EXPECT_EQ(NTest::ReadFile(dir.File("X.fpi")),
              "{\"use Kalrez\":false,\"number of atoms\":1,\"specific heat capacity\":1.0,\"Tcrit\":0.0,"
              "\"Pcrit\":0.0,\"Ttrip\":0.0,\"Ptrip\":0.0,\"temperature\":[77.35,300.0],\"Psat\":[760.5,0.0],"
              "\"Psub\":[0.0,0.0],\"surface tension\":[8.9,0.0],\"liquid molar volume\":[34.7,0.0],"
              "\"pressure\":[760.0],\"compressibility\":[[0.5,0.998]]}");
    CGasCompressibilityTable cRead;
    ASSERT_TRUE(cRead.ReadFromFile(dir.File("X.fpi")));
    // The 5 is gone for good, so a table whose first pressure is not 0 does not survive the file
    // unchanged.
    EXPECT_EQ(std::vector<double>(cRead.GetPressures()), (std::vector<double>{0, 760}));
    EXPECT_EQ(std::vector<double>(cRead.GetCompressibility()[0]), (std::vector<double>{1, 1}));
    EXPECT_EQ(std::vector<double>(cRead.GetCompressibility()[1]), (std::vector<double>{0.5, 0.998}));
    EXPECT_EQ(std::vector<double>(cRead.GetSaturationPressure()), (std::vector<double>{760.5, 0}));
}

TEST(GasPropertyFile, MissingMembers) {
    struct SCase {
        const char *cszWhat;
        std::string szText;
        std::function<void(const CGasCompressibilityTable &)> fnCheck;
    };
    const SCase asCases[] = {
        {"no atoms, no heat capacity: 0, not the defaults", N2Text([](rapidjson::Document &d) {
             d.RemoveMember("number of atoms");
             d.RemoveMember("specific heat capacity");
         }),
         [](const CGasCompressibilityTable &c) {
             // A new table has 1 atom and heat capacity 1.0, so 0 shows that a missing member is
             // set to 0 and does not fall back to those.
             EXPECT_EQ(c.GetNumberOfAtoms(), 0);
             EXPECT_EQ(c.GetSpecificHeatCapacity(), 0);
             EXPECT_EQ(c.GetCriticalTemperature(), NN2Fixture::cdTcrit);
         }},
        {"an empty object", "{}",
         [](const CGasCompressibilityTable &c) {
             EXPECT_EQ(c.GetCriticalPressure(), 0);
             EXPECT_FALSE(c.NeedKalrez());
             EXPECT_EQ(c.GetTemperatures().Dim(), 0u);
             EXPECT_EQ(c.GetSaturationPressure().Dim(), 0u);
             // The implied pressure 0 is put in even when the file has no "pressure".
             EXPECT_EQ(std::vector<double>(c.GetPressures()), std::vector<double>{0});
             // The 15 rows are those of the N2 table the file is read into: 14 stored pressures
             // and the implied one. They outlive their grid, which now has one pressure and no
             // temperatures.
             EXPECT_EQ(c.GetCompressibility().Rows(), 15u) << "Z is kept without a \"compressibility\"";
             // Without temperatures there is nothing to interpolate, and the lookup gives 1.0 in
             // spite of the rows still held.
             EXPECT_EQ(c.GetRawCompressibility(500, 100), 1.0);
         }},
        {"without curves", N2Text([](rapidjson::Document &d) {
             for (const char *csz : {"Psat", "Psub", "surface tension", "liquid molar volume"})
                 d.RemoveMember(csz);
             d["use Kalrez"] = true;
         }),
         [](const CGasCompressibilityTable &c) {
             EXPECT_TRUE(c.NeedKalrez());
             EXPECT_EQ(c.GetSublimationPressure().Dim(), 0u);
             double d = 0;
             // Without a saturation curve the inverse lookup reports failure by its return value.
             EXPECT_FALSE(c.CalcTempFromPsat(&d, 760, true));
             // The compressibility lookup does not depend on the curves, so it gives what the full
             // N2 table gives.
             EXPECT_EQ(c.GetRawCompressibility(150, 85), NN2Fixture::Table().GetRawCompressibility(150, 85));
         }},
    };
    for (const SCase &c : asCases) {
        NTest::CTempDir dir;
        NTest::WriteFile(dir.File("G.fpi"), c.szText);
        // Starts from a full table, so a member that was skipped instead of reset would still show
        // its N2 value.
        CGasCompressibilityTable cTable = NN2Fixture::Table();
        ASSERT_TRUE(cTable.ReadFromFile(dir.File("G.fpi"))) << c.cszWhat << ": " << cTable.GetReadError();
        c.fnCheck(cTable);
    }
}

TEST(GasPropertyFile, PythonReadsOurFile) {
    NTest::CTempDir dir;
    const CGasCompressibilityTable cN2 = NN2Fixture::Table();
    ASSERT_TRUE(cN2.WriteToFile(dir.File("N2.fpi")));
    // Python's json reads every member with its type, and writes the table back in its own layout.
    const std::string cszScript =
        "import json, sys\n"
        "d = json.load(open(sys.argv[1]))\n"
        "print(list(d))\n"
        "print(type(d['use Kalrez']).__name__, type(d['number of atoms']).__name__,\n"
        "      type(d['Tcrit']).__name__, len(d['compressibility']), len(d['Psub']))\n"
        "json.dump(d, open(sys.argv[2], 'w'), indent=3)\n";
    NTest::WriteFile(dir.File("read.py"), cszScript);
    // The paths go to the shell without quotes, so they must not hold spaces or characters the
    // shell treats specially.
    const std::string cszCommand = std::string(NTest::Python3()) + " " + dir.File("read.py") + " " +
                                   dir.File("N2.fpi") + " " + dir.File("back.fpi");
    FILE *pPipe = popen(cszCommand.c_str(), "r");
    ASSERT_TRUE(pPipe);
    std::string szOut;
    char ach[256];
    // Reads until the script closes its output. The pipe is drained before pclose, so the script
    // cannot block on a full pipe while we wait for it to end.
    while (size_t n = fread(ach, 1, sizeof ach, pPipe))
        szOut.append(ach, n);
    EXPECT_EQ(pclose(pPipe), 0);
    // Python keeps the keys in file order, so the list checks the order too. "float" for Tcrit
    // shows that it was written as a real number, and the two lengths are the stored pressures and
    // the temperatures.
    EXPECT_EQ(szOut, "['use Kalrez', 'number of atoms', 'specific heat capacity', 'Tcrit', 'Pcrit', 'Ttrip', "
                     "'Ptrip', 'temperature', 'Psat', 'Psub', 'surface tension', 'liquid molar volume', "
                     "'pressure', 'compressibility']\n"
                     "bool int float 14 14\n");
    CGasCompressibilityTable cBack;
    // Python's copy has other white space and line breaks, so this also shows that the reader does
    // not rely on our own layout.
    ASSERT_TRUE(cBack.ReadFromFile(dir.File("back.fpi"))) << cBack.GetReadError();
    EXPECT_TRUE(SameTable(cBack, cN2));
}

TEST(GasPropertyFile, BadFilesAreRefusedWholeWithTheirReason) {
    NTest::CTempDir dir;
    // Cut inside the last Z row, after a number and its comma.
    const std::string cszWritten = ToStdString(NN2Fixture::Document());
    // The text now ends in a comma. The parser looks for another value and finds the end, so the
    // error offset equals the length of the text.
    const std::string cszTruncated = cszWritten.substr(0, cszWritten.rfind(',') + 1);
    // Two braces and spaces that make exactly 16,777,216 bytes. One more space gives the refused
    // case, and the text as it stands is read at the end of the test.
    const std::string cszBig = "{}" + std::string((16u << 20) - 2, ' ');
    struct SCase {
        const char *cszWhat;
        std::string szText; // the file's content; "" with fnMake for other files
        std::function<void(const std::string &)> fnMake;
        // What IOIsGood has to report after the read. It tells a file that could not be opened
        // from one that was opened and then refused; only the missing file expects false.
        bool fOpened;
        std::string szError; // "@" stands for the file
    };
    // Offsets count bytes from 0: five characters of white space end at offset 5, and in the NaN
    // case the token follows nine characters. The zero byte case passes its length of 4, since a
    // plain literal would end at the zero. The cases run from text that does not parse, through
    // members of the wrong type, range or length, to paths that are not regular files.
    const SCase asCases[] = {
        {"empty", "", nullptr, true, "@: JSON parse error at offset 0: The document is empty."},
        {"whitespace only", " \n\t\r ", nullptr, true,
         "@: JSON parse error at offset 5: The document is empty."},
        {"truncated", cszTruncated, nullptr, true,
         "@: JSON parse error at offset " + std::to_string(cszTruncated.size()) + ": Invalid value."},
        {"a NaN token", "{\"Tcrit\":NaN}", nullptr, true, "@: JSON parse error at offset 9: Invalid value."},
        {"a zero byte", std::string("{}\0 ", 4), nullptr, true, "@: holds a zero byte at offset 2"},
        {"a root array", "[1,2]", nullptr, true, "@: the root is not an object"},
        {"a string for a number", "{\"Tcrit\":\"126.19\"}", nullptr, true,
         "@: \"Tcrit\" is not a finite number"},
        {"a string in an array", N2Text([](rapidjson::Document &d) { d["pressure"][2].SetString("x"); }),
         nullptr, true, "@: \"pressure\"[2] is not a finite number"},
        {"a negative temperature", N2Text([](rapidjson::Document &d) { d["temperature"][0] = -50.0; }),
         nullptr, true, "@: \"temperature\"[0] is negative"},
        {"atoms not an integer", N2Text([](rapidjson::Document &d) { d["number of atoms"] = 2.5; }), nullptr,
         true, "@: \"number of atoms\" is not an integer from 0 to 1000"},
        {"too many atoms", N2Text([](rapidjson::Document &d) { d["number of atoms"] = 1001; }), nullptr, true,
         "@: \"number of atoms\" is not an integer from 0 to 1000"},
        {"Kalrez not a boolean", N2Text([](rapidjson::Document &d) { d["use Kalrez"] = 1; }), nullptr, true,
         "@: \"use Kalrez\" is not true or false"},
        {"a curve of the wrong length", N2Text([](rapidjson::Document &d) { d["Psat"].PopBack(); }), nullptr,
         true, "@: \"Psat\" holds 13 values for 14 temperatures"},
        {"a ragged row", N2Text([](rapidjson::Document &d) { d["compressibility"][3].PopBack(); }), nullptr,
         true, "@: \"compressibility\"[3] holds 13 values for 14 temperatures"},
        {"a row missing", N2Text([](rapidjson::Document &d) { d["compressibility"].PopBack(); }), nullptr,
         true, "@: \"compressibility\" holds 13 rows for 14 pressures"},
        {"rows not arrays", N2Text([](rapidjson::Document &d) { d["compressibility"][0] = 1.0; }), nullptr,
         true, "@: \"compressibility\"[0] is not an array"},
        {"over 16 MiB", cszBig + " ", nullptr, true, "@: is larger than 16 MiB"},
        {"a directory", "", [](const std::string &csz) { mkdir(csz.c_str(), 0700); }, true,
         "@: is not a regular file"},
        {"a FIFO", "", [](const std::string &csz) { mkfifo(csz.c_str(), 0600); }, true,
         "@: is not a regular file"},
        {"missing", "", [](const std::string &) {}, false,
         "open failed for @: No such file or directory (errno 2)"},
    };
    // Carries the host values as well, so the comparison shows that a refused read leaves those
    // alone too.
    const CGasCompressibilityTable cBefore = WithHostScalars(NN2Fixture::Table(), csHost);
    int iFile = 0;
    for (const SCase &c : asCases) {
        // A path of its own for each case, so the folder and the FIFO are not in the way of a
        // later one.
        const std::string szPath = dir.File("G" + std::to_string(++iFile) + ".fpi");
        if (c.fnMake)
            c.fnMake(szPath);
        else
            NTest::WriteFile(szPath, c.szText);
        // In a child, so that a read that blocks fails here instead of hanging the test.
        const NTest::SChildResult res = NTest::RunInChild(
            [&] {
                CGasCompressibilityTable cTable = cBefore;
                const bool fRead = cTable.ReadFromFile(szPath);
                // The child reports through its output: read result, IOIsGood, whether the table
                // is unchanged, then the reason on a line of its own. The cast turns the
                // comparison result into something "%d" can print.
                std::printf("%d %d %d\n%s", fRead, cTable.IOIsGood(), bool(SameTable(cTable, cBefore)),
                            cTable.GetReadError().GetAsciiPtr());
            },
            5000);
        EXPECT_TRUE(res.fExited && res.iExitStatus == 0) << c.cszWhat << ": the read did not end";
        std::string szExpected = c.szError;
        // Replaces the first "@" only, so an expected text needs exactly one. Without any, find
        // gives npos and replace throws.
        szExpected.replace(szExpected.find('@'), 1, szPath);
        // A refused read prints 0, then whether the file was opened, then 1 for the unchanged
        // table.
        EXPECT_EQ(res.szStdout, "0 " + std::to_string(c.fOpened) + " 1\n" + szExpected) << c.cszWhat;
    }
    // Exactly 16 MiB is still read.
    NTest::WriteFile(dir.File("big.fpi"), cszBig);
    CGasCompressibilityTable cTable;
    EXPECT_TRUE(cTable.ReadFromFile(dir.File("big.fpi"))) << cTable.GetReadError();
}

TEST(GasPropertyFile, WriteRefusesWhatWouldNotReadBackAndKeepsTheEarlierFile) {
    NTest::CTempDir dir;
    const std::string cszPath = dir.File("N2.fpi");
    const CGasCompressibilityTable cN2 = NN2Fixture::Table();
    ASSERT_TRUE(cN2.WriteToFile(cszPath));
    const std::string cszEarlier = NTest::ReadFile(cszPath);
    const double cdNaN = std::numeric_limits<double>::quiet_NaN();
    const double cdInf = std::numeric_limits<double>::infinity();
    struct SCase {
        const char *cszWhat;
        // A plain function pointer takes only lambdas without captures, so NaN and infinity are
        // passed in as arguments.
        void (*fnBreak)(CGasCompressibilityTable &, double, double);
    };
    // The first four put in a value the reader would refuse or JSON cannot hold; the last two make
    // a curve or a row shorter than the temperature grid.
    const SCase asCases[] = {
        {"NaN in Z",
         [](CGasCompressibilityTable &c, double dNaN, double) { c.GetCompressibility()[3][2] = dNaN; }},
        {"infinity in a curve",
         [](CGasCompressibilityTable &c, double, double dInf) { c.GetMolarVolume()[0] = dInf; }},
        {"NaN in the grid",
         [](CGasCompressibilityTable &c, double dNaN, double) { c.GetPressures()[1] = dNaN; }},
        {"a negative temperature",
         [](CGasCompressibilityTable &c, double, double) { c.GetTemperatures()[0] = -1; }},
        {"a short curve",
         [](CGasCompressibilityTable &c, double, double) { c.GetSaturationPressure().SetDim(5); }},
        {"a short Z row",
         [](CGasCompressibilityTable &c, double, double) { c.GetCompressibility()[2].SetDim(5); }},
    };
    for (const SCase &c : asCases) {
        // A new copy for each case, so one broken value does not hide the next.
        CGasCompressibilityTable cTable = cN2;
        c.fnBreak(cTable, cdNaN, cdInf);
        EXPECT_FALSE(cTable.WriteToFile(cszPath)) << c.cszWhat;
        // Compares the content, since a write that first emptied the file and then failed would
        // also return false.
        EXPECT_EQ(NTest::ReadFile(cszPath), cszEarlier) << c.cszWhat;
    }
    // The target folder does not exist, so there is nowhere to create the file.
    EXPECT_FALSE(cN2.WriteToFile(dir.File("no-such-folder/N2.fpi")));
    // A write that fails part-way (a file-size limit of 1000 bytes) leaves the earlier file.
    const NTest::SChildResult res = NTest::RunInChild([&] {
        // By default this signal ends the process. Ignored, it lets the write over the limit
        // return an error that WriteToFile can report.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit sLimit = {1000, 1000};
        // The limit holds for the whole process, and lowering the hard limit cannot be undone
        // without privilege, so it is set in the child only.
        setrlimit(RLIMIT_FSIZE, &sLimit);
        CGasCompressibilityTable cOther = cN2;
        // Makes the new content differ from the earlier file, so a replacement would show up in
        // the comparison.
        cOther.GetCompressibility()[3][3] = 0.5;
        std::printf("%d", cOther.WriteToFile(cszPath));
    });
    EXPECT_EQ(res.szStdout, "0");
    EXPECT_EQ(NTest::ReadFile(cszPath), cszEarlier);
    EXPECT_EQ(DirEntries(dir.Path()), std::vector<std::string>{"N2.fpi"}) << "no temporary file is left";
}

TEST(GasPropertyFile, ReadJsonTakesWrongTypesAsMissing) {
    rapidjson::Document doc =
        ParseJson("{\"number of atoms\":\"2\",\"use Kalrez\":1,\"Tcrit\":\"x\",\"Pcrit\":5,"
                  "\"temperature\":[1,\"a\",3],\"Psat\":{},\"pressure\":7,"
                  "\"compressibility\":[[2,3],[4]]}");
    CGasCompressibilityTable cTable;
    // Unlike ReadFromFile, this reports no error: a member of the wrong type counts as absent, and
    // the lengths of curves and rows are not checked against the grid.
    cTable.ReadJson(doc);
    EXPECT_EQ(cTable.GetNumberOfAtoms(), 0);
    EXPECT_FALSE(cTable.NeedKalrez());
    EXPECT_EQ(cTable.GetCriticalTemperature(), 0);
    EXPECT_EQ(cTable.GetCriticalPressure(), 5);
    // The bad element becomes 0 in its place, so the 3 keeps its index.
    EXPECT_EQ(std::vector<double>(cTable.GetTemperatures()), (std::vector<double>{1, 0, 3}));
    EXPECT_EQ(cTable.GetSaturationPressure().Dim(), 0u);
    EXPECT_EQ(std::vector<double>(cTable.GetPressures()), std::vector<double>{0});
    // The implied row and the two given ones. Rows are not matched to pressures: the grid holds
    // only the implied 0, because 7 is not an array.
    ASSERT_EQ(cTable.GetCompressibility().Rows(), 3u);
    EXPECT_EQ(std::vector<double>(cTable.GetCompressibility()[0]), (std::vector<double>{1, 1}));
    // The short row keeps its single value and is not filled up.
    EXPECT_EQ(std::vector<double>(cTable.GetCompressibility()[2]), std::vector<double>{4});
    // A root that is not an object reads as one without members.
    cTable.ReadJson(ParseJson("[1]"));
    // The 5 from the first read is gone, so a second read replaces the old values and does not
    // merge with them.
    EXPECT_EQ(cTable.GetCriticalPressure(), 0);
    EXPECT_EQ(cTable.GetTemperatures().Dim(), 0u);
}
