/*
 * Pins the binary stream form of a gas table byte by byte. CBytes builds streams by hand, so the
 * writer is compared with bytes it did not produce and the reader gets old versions and damaged
 * input. Write is expected to produce version 7, while Read is also given versions 1, 2, 3, 5 and
 * 6 and has to fill in what they lack. A stream that breaks off or holds impossible counts must
 * make Read return 0 and leave the table as it was.
 */
#include "gastablefixture.h"
#include "sorption/gascompressibilitytable.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Little-endian bytes of the stream form, spelled out field by field.
class CBytes {
public:
    CBytes &U8(uint8_t ui) { return Raw(ui, 1); }
    // Goes through uint32_t so that a negative count keeps its 32-bit pattern: -1 becomes four
    // bytes of 0xFF.
    CBytes &I32(int32_t i) { return Raw(static_cast<uint32_t>(i), 4); }
    CBytes &F64(double d) {
        uint64_t ui;
        // Takes the bits of the double as an integer. The shifts in Raw then give the same byte
        // order on any host.
        std::memcpy(&ui, &d, 8);
        return Raw(ui, 8);
    }
    // A four-byte count and then the values, so two doubles take 20 bytes and an empty vector
    // takes 4.
    CBytes &Vec(std::initializer_list<double> il) {
        I32(static_cast<int32_t>(il.size()));
        for (double d : il)
            F64(d);
        return *this;
    }
    CBytes &Bytes(const std::string &sz) {
        m_sz += sz;
        return *this;
    }
    // Refers to the builder's own string. Called on a temporary, the result has to be copied
    // within the same statement, as the uses below do.
    const std::string &Str() const { return m_sz; }

private:
    // Appends the lowest byte first: 2 as four bytes becomes 02 00 00 00.
    CBytes &Raw(uint64_t ui, int nBytes) {
        for (int i = 0; i < nBytes; ++i)
            m_sz.push_back(static_cast<char>((ui >> (8 * i)) & 0xFF));
        return *this;
    }
    std::string m_sz;
};

// 2 pressures by 2 temperatures with every scalar the file form holds set.
CGasCompressibilityTable SmallTable() {
    rapidjson::Document doc;
    doc.Parse(
        "{\"use Kalrez\":true,\"number of atoms\":2,\"specific heat capacity\":1.04,\"Tcrit\":126.19,"
        "\"Pcrit\":25470.59,\"Ttrip\":63.151,\"Ptrip\":93.9077,\"temperature\":[77.35,300],"
        "\"Psat\":[760.5,0],\"Psub\":[0,0],\"surface tension\":[8.9,0],\"liquid molar volume\":[34.7,0],"
        "\"pressure\":[100],\"compressibility\":[[0.95,0.999]]}");
    CGasCompressibilityTable c;
    // Adds the implied pressure 0 and its row of ones, which makes two pressures from the single
    // one in the text.
    c.ReadJson(doc);
    // The JSON form does not hold this value, so it is set by hand.
    c.SetMolecularWeight(28.0134);
    return c;
}

// The grids and Z of SmallTable, in stream form.
CBytes &GridBytes(CBytes &r) {
    // Both grids carry their own count. Z follows as rows, columns and then the values row by row,
    // starting with the implied row of ones.
    return r.Vec({0, 100}).Vec({77.35, 300}).I32(2).I32(2).F64(1).F64(1).F64(0.95).F64(0.999);
}

std::string TextBytes(const char *csz) {
    // Uses CStr's own writer, so the layout of a text is not fixed by these tests.
    std::ostringstream os;
    CStr(csz).Write(os);
    return os.str();
}

} // namespace

TEST(GasTableStream, VersionSevenBytes) {
    CBytes cExpected;
    // Version, atoms, molecular weight, mass flow constant, Kalrez flag, hard sphere diameter,
    // thermal conductivity, heat capacity. The 1.0 and the two zeros are defaults that SmallTable
    // leaves alone.
    cExpected.U8(7).I32(2).F64(28.0134).F64(1.0).I32(1).F64(0).F64(0).F64(1.04);
    cExpected.F64(126.19).F64(25470.59).F64(63.151).F64(93.9077);
    GridBytes(cExpected).Vec({760.5, 0}).Vec({0, 0}).Vec({8.9, 0}).Vec({34.7, 0});
    const CGasCompressibilityTable cSmall = SmallTable();
    std::ostringstream os;
    EXPECT_EQ(cSmall.Write(os), 1);
    EXPECT_EQ(os.str(), cExpected.Str());
    // Checks the byte order without CBytes: the version, the atom count 2 and the first four bytes
    // of 28.0134. The length 9 is given because the text holds zero bytes.
    EXPECT_EQ(os.str().substr(0, 9), std::string("\x07\x02\x00\x00\x00\x33\xc4\xb1\x2e", 9))
        << "little-endian";

    // Every field comes back, the fixture's too.
    for (const CGasCompressibilityTable &c : {cSmall, NN2Fixture::Table()}) {
        std::stringstream ss;
        c.Write(ss);
        CGasCompressibilityTable cBack;
        EXPECT_EQ(cBack.Read(ss), 1);
        EXPECT_TRUE(SameTable(cBack, c));
    }
    std::ostringstream osBad;
    // The stream is bad before the first byte, so this checks that Write reports the state of the
    // stream.
    osBad.setstate(std::ios::badbit);
    EXPECT_EQ(cSmall.Write(osBad), 0);
}

TEST(GasTableStream, RaggedZIsWrittenInItsShape) {
    CGasCompressibilityTable cTable = SmallTable();
    // The second row keeps only its 0.95, while the first still has two values.
    cTable.GetCompressibility()[1].SetDim(1);
    std::stringstream ss;
    cTable.Write(ss);
    CGasCompressibilityTable cBack;
    ASSERT_EQ(cBack.Read(ss), 1);
    // The missing value was written as 0, so the stream holds a full 2 by 2 block.
    EXPECT_EQ(std::vector<double>(cBack.GetCompressibility()[1]), (std::vector<double>{0.95, 0}));
    // Reading the curves right after Z shows that the values written matched the shape announced
    // before them.
    EXPECT_EQ(std::vector<double>(cBack.GetSurfaceTension()), (std::vector<double>{8.9, 0}));
}

// A valid gas property file may give pressures and no temperatures: Z then has a row for each
// pressure and no column. Found by the gas file fuzz target: such rows were written as they are,
// and the reader, which takes rows of nothing only where the stream still holds a value's bytes
// for each, refused the table's own stream. They now go as no rows, which reads back the same.
TEST(GasTableStream, ZRowsWithoutTemperaturesReadBack) {
    rapidjson::Document doc;
    doc.Parse("{\"pressure\":[100,760,1500],\"compressibility\":[[],[],[]]}");
    CGasCompressibilityTable cTable;
    cTable.ReadJson(doc);
    // Three rows from the text and the implied one, none of them with a column.
    ASSERT_EQ(cTable.GetCompressibility().Rows(), 4u);
    ASSERT_EQ(cTable.GetCompressibility().Columns(), 0u);
    std::stringstream ss;
    ASSERT_EQ(cTable.Write(ss), 1);
    // The stream ends in Z's shape and the four empty curves.
    const std::string szTail = CBytes().I32(0).I32(0).Vec({}).Vec({}).Vec({}).Vec({}).Str();
    ASSERT_GE(ss.str().size(), szTail.size());
    EXPECT_EQ(ss.str().substr(ss.str().size() - szTail.size()), szTail);
    CGasCompressibilityTable cBack;
    ASSERT_EQ(cBack.Read(ss), 1);
    // The pressures survive although Z went as no rows, since the grid has its own count.
    EXPECT_EQ(std::vector<double>(cBack.GetPressures()), (std::vector<double>{0, 100, 760, 1500}));
    EXPECT_EQ(cBack.GetRawCompressibility(500, 77.35), cTable.GetRawCompressibility(500, 77.35));
    std::ostringstream os;
    cBack.Write(os);
    // The table read back writes the same bytes, so dropping the empty rows is stable over further
    // round trips.
    EXPECT_EQ(os.str(), ss.str());
}

TEST(GasTableStream, OlderVersions) {
    struct SCase {
        const char *cszWhat;
        std::string szBytes;
        int iAtoms;
        double dMolecularWeight, dMassFlow, dHardSphere, dConductivity, dHeatCapacity, dTcrit;
        bool fKalrez;
        std::vector<double> adPsat, adPsub, adMolarVolume;
    };
    // The scalars stand between the version and the grids, the curves after Z. What a version
    // lacks is expected at its default: 1 atom, mass flow constant 1.0, heat capacity 1.0 and 0
    // for the rest. A missing curve reads as zeros, one for each temperature, as the sublimation
    // curve does in version 2.
    const SCase asCases[] = {
        {"version 1: grids only",
         GridBytes(CBytes().U8(1)).Str(),
         1,
         0,
         1.0,
         0,
         0,
         1.0,
         0,
         false,
         {0, 0},
         {0, 0},
         {0, 0}},
        {"version 2: a mnemonic, no sublimation curve",
         GridBytes(CBytes().U8(2)).Bytes(TextBytes("N2")).Vec({760.5, 0}).Vec({8.9, 0}).Vec({34.7, 0}).Str(),
         1,
         0,
         1.0,
         0,
         0,
         1.0,
         0,
         false,
         {760.5, 0},
         {0, 0},
         {34.7, 0}},
        {"version 3: the first scalars",
         GridBytes(CBytes().U8(3).F64(28.0).F64(3.6).F64(126.0).F64(25000).F64(63).F64(94))
             .Vec({760.5, 0})
             .Vec({5, 0})
             .Vec({8.9, 0})
             .Vec({34.7, 0})
             .Str(),
         1,
         28.0,
         1.0,
         3.6,
         0,
         1.0,
         126.0,
         false,
         {760.5, 0},
         {5, 0},
         {34.7, 0}},
        {"version 5: mass flow and Kalrez",
         GridBytes(CBytes().U8(5).F64(28.0).F64(0.9).I32(1).F64(3.6).F64(126.0).F64(25000).F64(63).F64(94))
             .Vec({760.5, 0})
             .Vec({5, 0})
             .Vec({8.9, 0})
             .Vec({34.7, 0})
             .Str(),
         1,
         28.0,
         0.9,
         3.6,
         0,
         1.0,
         126.0,
         true,
         {760.5, 0},
         {5, 0},
         {34.7, 0}},
        {"version 6: thermal conductivity",
         GridBytes(
             CBytes().U8(6).F64(28.0).F64(0.9).I32(0).F64(3.6).F64(0.025).F64(126.0).F64(25000).F64(63).F64(
                 94))
             .Vec({760.5, 0})
             .Vec({5, 0})
             .Vec({8.9, 0})
             .Vec({34.7, 0})
             .Str(),
         1,
         28.0,
         0.9,
         3.6,
         0.025,
         1.0,
         126.0,
         false,
         {760.5, 0},
         {5, 0},
         {34.7, 0}},
    };
    for (const SCase &c : asCases) {
        // Starts from the N2 table, so a field that an old version lacks and Read forgot to reset
        // would keep its N2 value and fail.
        CGasCompressibilityTable cTable = NN2Fixture::Table();
        std::istringstream is(c.szBytes);
        ASSERT_EQ(cTable.Read(is), 1) << c.cszWhat;
        EXPECT_EQ(cTable.GetNumberOfAtoms(), c.iAtoms) << c.cszWhat;
        EXPECT_EQ(cTable.GetMolecularWeight(), c.dMolecularWeight) << c.cszWhat;
        EXPECT_EQ(cTable.GetMassFlowConstant(), c.dMassFlow) << c.cszWhat;
        EXPECT_EQ(cTable.GetHardSphereDiameter(), c.dHardSphere) << c.cszWhat;
        EXPECT_EQ(cTable.GetThermalConductivity(), c.dConductivity) << c.cszWhat;
        EXPECT_EQ(cTable.GetSpecificHeatCapacity(), c.dHeatCapacity) << c.cszWhat;
        EXPECT_EQ(cTable.GetCriticalTemperature(), c.dTcrit) << c.cszWhat;
        EXPECT_EQ(cTable.NeedKalrez(), c.fKalrez) << c.cszWhat;
        EXPECT_EQ(std::vector<double>(cTable.GetSaturationPressure()), c.adPsat) << c.cszWhat;
        EXPECT_EQ(std::vector<double>(cTable.GetSublimationPressure()), c.adPsub) << c.cszWhat;
        EXPECT_EQ(std::vector<double>(cTable.GetMolarVolume()), c.adMolarVolume) << c.cszWhat;
        // Grids and Z are the same in the versions tried, so they are checked here and not listed
        // with the cases.
        EXPECT_EQ(std::vector<double>(cTable.GetPressures()), (std::vector<double>{0, 100})) << c.cszWhat;
        EXPECT_EQ(cTable.GetCompressibility()[1][1], 0.999) << c.cszWhat;
    }
}

TEST(GasTableStream, BrokenStreamsChangeNothing) {
    std::ostringstream os;
    SmallTable().Write(os);
    const std::string cszWhole = os.str();
    // Version, atoms, nine doubles and the Kalrez flag: the scalars end at byte 81.
    const std::string cszHeader = cszWhole.substr(0, 81);
    struct SCase {
        const char *cszWhat;
        std::string szBytes;
    };
    // The offsets follow from the layout: a grid of two values takes 4 + 2 * 8 = 20 bytes. So 81 +
    // 20 + 20 stops right before the shape of Z, and in version 1, which has no scalars, that
    // point is 1 + 20 + 20 = 41. The huge counts, 10,000,001 pressures and 10,001,000 values of Z,
    // have only 64 and 8 bytes behind them.
    const SCase asCases[] = {
        {"empty", ""},
        {"cut in the last curve", cszWhole.substr(0, cszWhole.size() - 1)},
        {"cut after the grids", cszWhole.substr(0, 81 + 20 + 20)},
        {"10,000,001 pressures", CBytes().Bytes(cszHeader).I32(10000001).Bytes(std::string(64, '\0')).Str()},
        {"negative Z rows", GridBytes(CBytes().U8(1)).Str().substr(0, 41) + CBytes().I32(-1).I32(2).Str()},
        {"negative Z columns", CBytes().U8(1).Vec({0}).Vec({1}).I32(1).I32(-2).Str()},
        {"Z of 10,001 x 1,000", CBytes().U8(1).Vec({0}).Vec({1}).I32(10001).I32(1000).F64(1).Str()},
        {"version 2 without its text",
         GridBytes(CBytes().U8(2)).Vec({760.5, 0}).Vec({8.9, 0}).Vec({34.7, 0}).Str()},
    };
    const CGasCompressibilityTable cN2 = NN2Fixture::Table();
    for (const SCase &c : asCases) {
        CGasCompressibilityTable cTable = cN2;
        std::istringstream is(c.szBytes);
        EXPECT_EQ(cTable.Read(is), 0) << c.cszWhat;
        // The version and often the grids were read before the failure, so an unchanged table
        // means that Read does not leave a partial result in it.
        EXPECT_TRUE(SameTable(cTable, cN2)) << c.cszWhat;
    }
}
