/*
 * Pins the binary archive form of the porometry records by comparing hand-written bytes with
 * records built in code, in both directions. The byte constants and the builder functions describe
 * the same data, so they have to be changed together. Reading goes through ReadInto, which also
 * demands that no byte is left over, and writing through Written. The later tests alter those same
 * bytes to cover older versions, unknown enumeration values, later versions, truncated input and
 * oversized counts, and check that a refused read leaves the record as it was.
 */
#include "porometry/cfprecords.h"
#include "quantities.h"

#include <cctype>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hooks (GCC ships the runtime without its headers).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void *, size_t),
                                                         void (*)(const volatile void *));
#endif

using namespace NCfp;

namespace {

// Keeps hexadecimal digits and skips all else, so the blanks in the constants are only for
// reading. "01 0A" gives the two bytes 1 and 10; an odd digit at the end would be dropped. Zero
// bytes are kept, because the result is a std::string built byte by byte.
std::string Hex(const char *csz) {
    std::string szBytes, szDigits;
    for (; *csz; ++csz)
        if (std::isxdigit(static_cast<unsigned char>(*csz)))
            szDigits.push_back(*csz);
    for (size_t i = 0; i + 1 < szDigits.size(); i += 2)
        szBytes.push_back(static_cast<char>(std::stoi(szDigits.substr(i, 2), nullptr, 16)));
    return szBytes;
}

// The archive forms, byte by byte; doubles little-endian (1.0 is 000000000000F03F).
// clang-format off
const std::string s_szFluid = Hex(
    "01"                                        // version
    "E0 0100 08000000 4F00 6900 6C00 0000"      // szName "Oil"
    "0200"                                      // eFluid ceFluidCorvel
    "0000000000003440"                          // dCorvelSurfaceTension 20
    "0000000000003040"                          // dVestraSurfaceTension 16
    "000000000000F83F"                          // dLumoraSurfaceTension 1.5
    "000000000000F0BF");                        // dOtherSurfaceTension -1
const std::string s_szSampleShape = Hex(
    "01"
    "E0 0100 00000000"                          // szName ""
    "0100"                                      // eShape ceShapeSquare
    "000000000000E03F"                          // dCircleDiameter 0.5
    "0000000000000040"                          // dSquareSide 2
    "0000000000001040");                        // dOtherArea 4
const std::string s_szPoreShape = Hex(
    "01"
    "E0 0100 0A000000 5300 6C00 6900 7400 0000" // szName "Slit"
    "000000000000D03F");                        // dShapeFactor 0.25
// A ragged curve: 2 times, 3 gauges, 1 meter, 3 pressures, no flows, 1 temperature.
const char* const s_cszRawCurve =
    "01"
    "02000000 0000000000000000 000000000000F03F"                  // vdTime 0, 1
    "03000000 0000 0100 0100"                                     // vePressureGauge low, high, high
    "01000000 0200"                                               // veFlowMeter high
    "03000000 000000000000E03F 000000000000F03F 0000000000000040" // vdPressure 0.5, 1, 2
    "00000000"                                                    // vdFlow
    "01000000 0000000000003640";                                  // vdTemperature 22
// A version byte and six zero counts, one for each vector of a curve.
const char* const s_cszEmptyCurve = "01 00000000 00000000 00000000 00000000 00000000 00000000";
const char* const s_cszBubblePointV2 =
    "02"
    "01000000 0000000000002440"                   // vdTime 10
    "02000000 0000000000000840 0000000000001040"  // vdPressure 3, 4
    "01000000 000000000000F83F";                  // vdFlow 1.5
const std::string s_szRawCurve = Hex(s_cszRawCurve);
const std::string s_szBubblePoint = Hex(s_cszBubblePointV2);
// The wet curve, the empty dry curve, the bubble-point record and the flag, without the leading
// version byte, so that a test can put its own in front. The nested records keep version bytes of
// their own.
const std::string s_szWetDry = Hex(s_cszRawCurve) + Hex(s_cszEmptyCurve) + Hex(s_cszBubblePointV2) + Hex("0100");
// clang-format on

std::string WithVersion(const char *cszVersion, const std::string &szRest) {
    return Hex(cszVersion) + szRest;
}

// The record that s_szFluid spells out; the two must agree field by field.
SFluid Fluid() {
    SFluid s;
    s.szName = "Oil";
    s.eFluid = ceFluidCorvel;
    s.dCorvelSurfaceTension = 20;
    s.dVestraSurfaceTension = 16;
    s.dLumoraSurfaceTension = 1.5;
    s.dOtherSurfaceTension = -1;
    return s;
}

// szName is left at its default, which matches the zero-length name in s_szSampleShape.
SSampleShape SampleShape() {
    SSampleShape s;
    s.eShape = ceShapeSquare;
    s.dCircleDiameter = 0.5;
    s.dSquareSide = 2;
    s.dOtherArea = 4;
    return s;
}

SPoreShape PoreShape() {
    SPoreShape s;
    s.szName = "Slit";
    s.dShapeFactor = 0.25;
    return s;
}

// The vectors differ in length and vdFlow stays empty, so a format that stored one common count
// could not reproduce this curve.
SRawCurve RaggedCurve() {
    SRawCurve s;
    s.vdTime = Times({0, 1});
    s.vePressureGauge = {SRawCurve::ceLowPressure, SRawCurve::ceHighPressure, SRawCurve::ceHighPressure};
    s.veFlowMeter = {SRawCurve::ceHighFlow};
    s.vdPressure = Pressures({0.5, 1, 2});
    s.vdTemperature = Temperatures({22});
    return s;
}

SBubblePointData BubblePoint() {
    SBubblePointData s;
    s.vdTime = Times({10});
    s.vdPressure = Pressures({3, 4});
    s.vdFlow = Flows({1.5});
    return s;
}

// sDryCurve is left empty to match s_cszEmptyCurve in the bytes.
SWetDryData WetDry() {
    SWetDryData s;
    s.sWetCurve = RaggedCurve();
    s.sBPData = BubblePoint();
    s.fUseCalcDry = true;
    return s;
}

// The ExpectSame overloads compare field by field, so a failure names the field that differs. A
// field added to a record has to be added here too, or the tests will not notice it.
void ExpectSame(const SFluid &a, const SFluid &b) {
    EXPECT_EQ(a.szName, b.szName);
    EXPECT_EQ(a.eFluid, b.eFluid);
    EXPECT_EQ(a.dCorvelSurfaceTension, b.dCorvelSurfaceTension);
    EXPECT_EQ(a.dVestraSurfaceTension, b.dVestraSurfaceTension);
    EXPECT_EQ(a.dLumoraSurfaceTension, b.dLumoraSurfaceTension);
    EXPECT_EQ(a.dOtherSurfaceTension, b.dOtherSurfaceTension);
}

void ExpectSame(const SSampleShape &a, const SSampleShape &b) {
    EXPECT_EQ(a.szName, b.szName);
    EXPECT_EQ(a.eShape, b.eShape);
    EXPECT_EQ(a.dCircleDiameter, b.dCircleDiameter);
    EXPECT_EQ(a.dSquareSide, b.dSquareSide);
    EXPECT_EQ(a.dOtherArea, b.dOtherArea);
}

void ExpectSame(const SPoreShape &a, const SPoreShape &b) {
    EXPECT_EQ(a.szName, b.szName);
    EXPECT_EQ(a.dShapeFactor, b.dShapeFactor);
}

// Plain turns the quantity vectors into vectors of double, which are then compared exactly; the
// sample values all have exact binary forms.
void ExpectSame(const SRawCurve &a, const SRawCurve &b) {
    EXPECT_EQ(Plain(a.vdTime), Plain(b.vdTime));
    EXPECT_EQ(a.vePressureGauge, b.vePressureGauge);
    EXPECT_EQ(a.veFlowMeter, b.veFlowMeter);
    EXPECT_EQ(Plain(a.vdPressure), Plain(b.vdPressure));
    EXPECT_EQ(Plain(a.vdFlow), Plain(b.vdFlow));
    EXPECT_EQ(Plain(a.vdTemperature), Plain(b.vdTemperature));
}

void ExpectSame(const SBubblePointData &a, const SBubblePointData &b) {
    EXPECT_EQ(Plain(a.vdTime), Plain(b.vdTime));
    EXPECT_EQ(Plain(a.vdPressure), Plain(b.vdPressure));
    EXPECT_EQ(Plain(a.vdFlow), Plain(b.vdFlow));
}

// Builds on the overloads for the nested records and adds only the flag.
void ExpectSame(const SWetDryData &a, const SWetDryData &b) {
    ExpectSame(a.sWetCurve, b.sWetCurve);
    ExpectSame(a.sDryCurve, b.sDryCurve);
    ExpectSame(a.sBPData, b.sBPData);
    EXPECT_EQ(a.fUseCalcDry, b.fUseCalcDry);
}

// Reads one record from the bytes into rRecord; true when the archive stayed valid and every byte
// was taken.
template <typename T> bool ReadInto(const std::string &szBytes, T &rRecord) {
    std::istringstream is(szBytes);
    CDataArchive ar(is);
    Serialize(ar, rRecord);
    // Valid alone is not enough: a reader that stopped too early would leave bytes behind, and
    // peek would then not report the end of the stream.
    return ar.IsValid() && is.peek() == std::char_traits<char>::eof();
}

// The record is value-initialized, so its plain fields start at zero and a field the reader skips
// does not hold a random value.
template <typename T> T ReadAll(const std::string &szBytes) {
    T t{};
    EXPECT_TRUE(ReadInto(szBytes, t));
    return t;
}

// Takes a copy because Serialize is the same call for reading and writing and needs a record it
// may change; callers can so pass constants and temporaries.
template <typename T> std::string Written(T t) {
    std::ostringstream os;
    CDataArchive ar(os);
    Serialize(ar, t);
    EXPECT_TRUE(ar.IsValid());
    return os.str();
}

// Checks both directions separately. A round trip alone would also pass if reader and writer
// shared the same mistake in the layout.
template <typename T>
void ExpectReadAndWritten(const char *cszName, const std::string &szBytes, const T &cRecord) {
    SCOPED_TRACE(cszName);
    ExpectSame(ReadAll<T>(szBytes), cRecord);
    EXPECT_EQ(Written(cRecord), szBytes);
}

#if defined(__SANITIZE_ADDRESS__)
// Globals, because the hooks are plain function pointers and cannot carry any state of their own.
size_t s_uiLargestAllocation = 0;
bool s_fWatchAllocations = false;
// Runs inside the allocator, so it only compares and stores and must not allocate anything itself.
void OnMalloc(const volatile void *, size_t uiSize) {
    if (s_fWatchAllocations && uiSize > s_uiLargestAllocation)
        s_uiLargestAllocation = uiSize;
}
// Does nothing; it is there because the hooks are installed as a pair.
void OnFree(const volatile void *) {}
#endif

// The largest single allocation fn makes, where the sanitizer's allocator can tell.
template <typename Fn> std::optional<size_t> LargestAllocation(Fn fn) {
#if defined(__SANITIZE_ADDRESS__)
    // A static local, so the hooks are installed once for each type of Fn and not again on every
    // call. A result of 0 means they could not be installed, and fn then runs unmeasured below.
    static const int s_iHooks = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
    if (s_iHooks != 0) {
        // Reset before watching starts, so that an earlier, larger measurement cannot carry over.
        s_uiLargestAllocation = 0;
        s_fWatchAllocations = true;
        fn();
        s_fWatchAllocations = false;
        return s_uiLargestAllocation;
    }
#endif
    // fn runs here as well, so the caller's other checks still hold; the empty result tells it
    // that there is no size to compare.
    fn();
    return std::nullopt;
}

} // namespace

TEST(CfpRecords, CurrentVersionsAsInTheTables) {
    ExpectReadAndWritten("SFluid", s_szFluid, Fluid());
    ExpectReadAndWritten("SSampleShape", s_szSampleShape, SampleShape());
    ExpectReadAndWritten("SPoreShape", s_szPoreShape, PoreShape());
    // Vectors of different lengths are kept as they are.
    ExpectReadAndWritten("SRawCurve", s_szRawCurve, RaggedCurve());
    ExpectReadAndWritten("SBubblePointData", s_szBubblePoint, BubblePoint());
    // The shared body has no version byte, so the current one, 3, is put in front.
    ExpectReadAndWritten("SWetDryData", WithVersion("03", s_szWetDry), WetDry());
}

// The first byte written is the record's version. These numbers have to be raised together with
// the format.
TEST(CfpRecords, WritingStoresTheCurrentVersions) {
    EXPECT_EQ(Written(SFluid()).front(), 1);
    EXPECT_EQ(Written(SSampleShape()).front(), 1);
    EXPECT_EQ(Written(SPoreShape()).front(), 1);
    EXPECT_EQ(Written(SRawCurve()).front(), 1);
    EXPECT_EQ(Written(SBubblePointData()).front(), 2);
    EXPECT_EQ(Written(SWetDryData()).front(), 3);
}

TEST(CfpRecords, OlderVersionsRead) {
    // Read over records that hold data, to see that what an older version lacks is emptied.
    {
        SCOPED_TRACE("SBubblePointData 1: no times");
        SBubblePointData s = BubblePoint();
        // Version 1 starts directly with the pressures: a count of 2 with its values, then a count
        // of 1 for the flows.
        ASSERT_TRUE(ReadInto(Hex("01"
                                 "02000000 0000000000000840 0000000000001040"
                                 "01000000 000000000000F83F"),
                             s));
        SBubblePointData cExpected = BubblePoint();
        cExpected.vdTime.clear();
        ExpectSame(s, cExpected);
    }
    {
        SCOPED_TRACE("SWetDryData 1: two curves only");
        SWetDryData s = WetDry();
        // The bytes end after the dry curve. ReadInto accepts this only if the reader asks for
        // neither a bubble-point record nor a flag.
        ASSERT_TRUE(ReadInto(Hex("01") + s_szRawCurve + Hex(s_cszEmptyCurve), s));
        ExpectSame(s.sWetCurve, RaggedCurve());
        ExpectSame(s.sBPData, SBubblePointData());
        EXPECT_EQ(s.sBPData.vdPressure.capacity(), 0u); // freed, not only emptied
        EXPECT_FALSE(s.fUseCalcDry);
    }
    {
        SCOPED_TRACE("SWetDryData 2: with the bubble-point record, without the flag");
        SWetDryData s = WetDry();
        ASSERT_TRUE(ReadInto(Hex("02") + s_szRawCurve + Hex(s_cszEmptyCurve) + s_szBubblePoint, s));
        ExpectSame(s.sBPData, BubblePoint());
        // WetDry set the flag to true beforehand, so false here shows that reading version 2
        // clears it.
        EXPECT_FALSE(s.fUseCalcDry);
    }
}

TEST(CfpRecords, StoredValuesOutsideTheNamedOnesRead) {
    // Any 16-bit enumeration value is representable; any non-zero flag reads as set.
    SFluid sFluid;
    // The fluid's enumeration sits at bytes 16 and 17: 1 byte of version, 7 bytes before the
    // name's characters and 8 bytes of characters come first. Only those two bytes are replaced.
    ASSERT_TRUE(ReadInto(s_szFluid.substr(0, 16) + Hex("7777") + s_szFluid.substr(18), sFluid));
    EXPECT_EQ(static_cast<uint16_t>(sFluid.eFluid), 0x7777);
    SWetDryData sWetDry;
    // The two flag bytes become 00 02, which is 0x0200 in little-endian order. The low byte is
    // zero, so a reader that looked at one byte only would take the flag as not set.
    ASSERT_TRUE(
        ReadInto(WithVersion("03", s_szWetDry.substr(0, s_szWetDry.size() - 2)) + Hex("0002"), sWetDry));
    EXPECT_TRUE(sWetDry.fUseCalcDry);
}

TEST(CfpRecords, LaterVersionsAreRefused) {
    struct SCase {
        const char *cszName;
        std::string szBytes;
    };
    // Each case raises one version byte, either of the outer record or of one nested in it. The
    // substr offsets cut out exactly the old version byte, so the rest of the data stays well
    // formed and the version is the only reason to refuse it.
    const SCase acCases[] = {
        {"SWetDryData 4", WithVersion("04", s_szWetDry)},
        {"wet curve 2", Hex("03 02") + s_szRawCurve.substr(1) + s_szWetDry.substr(s_szRawCurve.size())},
        {"dry curve 2", Hex("03") + s_szRawCurve + Hex("02") + s_szWetDry.substr(s_szRawCurve.size() + 1)},
        {"bubble point 3", Hex("03") + s_szRawCurve + Hex(s_cszEmptyCurve) + Hex("03") +
                               s_szBubblePoint.substr(1) + Hex("0100")},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.cszName);
        SWetDryData s = WetDry();
        // The stored flag is set, so starting from false makes a flag taken from refused data
        // visible.
        s.fUseCalcDry = false;
        EXPECT_FALSE(ReadInto(c.szBytes, s));
        ExpectSame(s.sWetCurve, RaggedCurve()); // untouched
        EXPECT_FALSE(s.fUseCalcDry);
    }
    SFluid sFluid;
    EXPECT_FALSE(ReadInto(WithVersion("02", s_szFluid.substr(1)), sFluid));
    // The bytes carry the name "Oil", so an empty name shows that nothing was taken over from
    // them.
    EXPECT_TRUE(sFluid.szName.IsEmpty());
    SSampleShape sSample;
    EXPECT_FALSE(ReadInto(WithVersion("02", s_szSampleShape.substr(1)), sSample));
    SPoreShape sPore;
    // FF is the largest version byte. Read as a signed 8-bit number it would be -1 and pass a
    // simple test for "not later than 1".
    EXPECT_FALSE(ReadInto(WithVersion("FF", s_szPoreShape.substr(1)), sPore));
    EXPECT_EQ(sPore.dShapeFactor, 0);
}

TEST(CfpRecords, EveryCutLeavesTheRecordUnchanged) {
    const std::string szWhole = WithVersion("03", s_szWetDry);
    // Tries every shorter length, from no bytes at all up to only the last flag byte missing, so
    // cuts fall inside counts, inside values and between records.
    for (size_t n = 0; n < szWhole.size(); ++n) {
        SCOPED_TRACE(n);
        SWetDryData s;
        // The marker 42 is not in the bytes, whose dry curve is empty, while their wet curve has
        // two times. A partial read would therefore show either as a lost 42 or as wet times that
        // appear.
        s.sDryCurve.vdFlow = Flows({42});
        EXPECT_FALSE(ReadInto(szWhole.substr(0, n), s));
        EXPECT_EQ(Plain(s.sDryCurve.vdFlow), std::vector<double>{42});
        EXPECT_TRUE(s.sWetCurve.vdTime.empty());
    }
    // These records are cut only once, inside their last value. By then all earlier fields have
    // been read, so this is the latest point at which a failure could leave a half-filled record.
    SFluid sFluid = Fluid();
    SSampleShape sSample = SampleShape();
    SPoreShape sPore = PoreShape();
    EXPECT_FALSE(ReadInto(s_szFluid.substr(0, s_szFluid.size() - 1), sFluid));
    EXPECT_FALSE(ReadInto(s_szSampleShape.substr(0, s_szSampleShape.size() - 1), sSample));
    EXPECT_FALSE(ReadInto(s_szPoreShape.substr(0, s_szPoreShape.size() - 1), sPore));
    ExpectSame(sFluid, Fluid());
    ExpectSame(sSample, SampleShape());
    ExpectSame(sPore, PoreShape());
}

TEST(CfpRecords, CountsPastTheEndAllocateNothing) {
    // 0x10000000 pressures (2 GiB) announced in a curve of a few bytes; then a count that would fit
    // one byte an element but not eight.
    const std::string szHuge = Hex("01 00000000 00000000 00000000 00000010") + std::string(64, '\0');
    // The count of 9 is followed by 64 bytes: enough for 9 elements of one byte, but 9 doubles
    // need 72. The check has to multiply by the element size.
    const std::string szEightFold = Hex("01 00000000 00000000 00000000 09000000") + std::string(64, '\0');
    for (const std::string &sz : {szHuge, szEightFold}) {
        SRawCurve s = RaggedCurve();
        // Starts as true, so the expectation below also fails if the function was never run.
        bool fRead = true;
        const std::optional<size_t> ouiLargest = LargestAllocation([&] { fRead = ReadInto(sz, s); });
        EXPECT_FALSE(fRead);
        // The curve held data before the refused read, and its other vectors have to survive as
        // well as the pressures.
        ExpectSame(s, RaggedCurve());
        // Without the sanitizer's hooks there is no measurement, and the refusal and the unchanged
        // record are the whole test.
        if (ouiLargest) {
            // The limit leaves room for the copy of the input and the stream's own small
            // allocations, while the announced 2 GiB would exceed it by far.
            EXPECT_LT(*ouiLargest, 4096u);
        }
    }
}
