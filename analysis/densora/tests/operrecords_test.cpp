/*
 * Holds the operation records to a fixed byte image, the one that DecodeRecord reads from a buffer
 * and Serialize moves through a CDataArchive. Most checks turn a record into a string with BytesOf
 * and compare it with bytes spelled out in hex or with another record's image, so a moved field or
 * a changed default shows up as a difference. Filled and With prepare records on a known
 * background, and ExpectRoundTrip sends one out and back through an archive. The later tests cover
 * odd flag bytes, short input, unterminated names, counts out of range, the idle purge comparison
 * and the exceptions. Each test builds its own records, so their order does not matter.
 */
#include "bytes.h"
#include "operations/operexceptions.h"
#include "records/operparameters.h"
#include "records/operstatus.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

using namespace NOperation;

namespace {

// "00 A0 41 ..." as bytes.
std::string Hex(const std::string &csz) {
    std::string szBytes;
    std::istringstream is(csz);
    // Extraction splits on white space, so adjacent literals must keep a blank between them: "01 "
    // "02" gives two bytes, while "01" "02" would become the single token 0102 and be cut down to
    // one byte. A token that does not start with a hex digit makes stoi throw.
    for (std::string szByte; is >> szByte;)
        szBytes.push_back(static_cast<char>(std::stoi(szByte, nullptr, 16)));
    return szBytes;
}

// A record whose bytes are all cFill; its fields are only written afterwards (bools included).
template <class R> R Filled(char cFill) {
    R r;
    // Overwrites the defaults the constructor has just set. sizeof r takes in reserved bytes as
    // well, so no byte of the image is left to chance.
    std::memset(static_cast<void *>(&r), cFill, sizeof r);
    return r;
}

// One field written into an all-zero record: the bytes it occupies and their value.
struct SFieldCase {
    const char *cszField;
    // Hiding the record type behind a function that returns a string lets cases for different
    // records share one array and one loop.
    std::function<std::string()> fnBytes; // the record's bytes with the field set
    size_t uiOffset;
    std::string szValue; // the field's bytes
};

template <class R> std::string With(const std::function<void(R &)> &fnSet) {
    // Starts from zeros and not from the defaults: SStatus, for one, has non-zero bytes by
    // default, and these would appear beside the field under test.
    R r = Filled<R>(0);
    fnSet(r);
    return BytesOf(r);
}

} // namespace

// Where each field lies, found by writing it into a zeroed record and looking for its bytes: the
// wire format of the four travelling records and of the status record.
TEST(OperationRecords, EveryFieldAtItsOffset) {
    // Numbers are expected low byte first, so 0x01020304 reads 04 03 02 01. The enum cases list
    // two bytes and the int cases four, which shows the width as well as the place.
    const SFieldCase aCases[] = {
        {"SStatus::eOperation",
         [] { return With<SStatus>([](auto &r) { r.eOperation = ceScriptOperation; }); }, 0, Hex("08 00")},
        {"SStatus::eIdleOperation",
         [] { return With<SStatus>([](auto &r) { r.eIdleOperation = ceIdlePurgeTerminate; }); }, 2,
         Hex("03 00")},
        {"SStatus::fIsTerminating", [] { return With<SStatus>([](auto &r) { r.fIsTerminating = true; }); }, 4,
         Hex("01")},
        {"SStatus::fIsSuspended", [] { return With<SStatus>([](auto &r) { r.fIsSuspended = true; }); }, 5,
         Hex("01")},
        {"SStatus::fIsWaitingSkip", [] { return With<SStatus>([](auto &r) { r.fIsWaitingSkip = true; }); }, 6,
         Hex("01")},
        {"SStatus::fNeedsTermination",
         [] { return With<SStatus>([](auto &r) { r.fNeedsTermination = true; }); }, 7, Hex("01")},
        {"SStatus::iRun", [] { return With<SStatus>([](auto &r) { r.iRun = 0x01020304; }); }, 8,
         Hex("04 03 02 01")},
        {"SStatus::iRefPurge", [] { return With<SStatus>([](auto &r) { r.iRefPurge = 5; }); }, 12,
         Hex("05 00 00 00")},
        {"SStatus::iRefPurgeNum", [] { return With<SStatus>([](auto &r) { r.iRefPurgeNum = 6; }); }, 16,
         Hex("06 00 00 00")},
        {"SStatus::iPurge", [] { return With<SStatus>([](auto &r) { r.iPurge = 7; }); }, 20,
         Hex("07 00 00 00")},
        {"SStatus::iPurgeNum", [] { return With<SStatus>([](auto &r) { r.iPurgeNum = 8; }); }, 24,
         Hex("08 00 00 00")},
        {"SStatus::iCycle", [] { return With<SStatus>([](auto &r) { r.iCycle = -2; }); }, 28,
         Hex("FE FF FF FF")},
        {"SStatus::iCycleNum", [] { return With<SStatus>([](auto &r) { r.iCycleNum = 9; }); }, 32,
         Hex("09 00 00 00")},
        {"SStatus::flFractionComplete",
         [] { return With<SStatus>([](auto &r) { r.flFractionComplete = 0.5f; }); }, 36, Hex("00 00 00 3F")},
        {"SStatus::eError", [] { return With<SStatus>([](auto &r) { r.eError = ceScriptError; }); }, 40,
         Hex("09 00")},
        {"SStatus::szStatus",
         [] {
             // Marking the first and last characters fixes both the start and the length of the
             // text: 42 + 191 puts the Z at byte 233, leaving two bytes before the record ends at
             // 236.
             return With<SStatus>([](auto &r) {
                 r.szStatus[0] = 'A';
                 r.szStatus[191] = 'Z';
             });
         },
         42, "A" + std::string(190, '\0') + "Z"},
        {"SAnalysisParameters::eFillDirection",
         [] {
             return With<SAnalysisParameters>(
                 [](auto &r) { r.eFillDirection = NPyc::NP1P2P0::ceFillReference; });
         },
         8, Hex("01 00")},
        {"SAnalysisParameters::fUseVacuumPrep",
         [] { return With<SAnalysisParameters>([](auto &r) { r.fUseVacuumPrep = true; }); }, 17, Hex("01")},
        {"SAnalysisParameters::eP1_P2_EndBy",
         [] { return With<SAnalysisParameters>([](auto &r) { r.eP1_P2_EndBy = ceEndByFixedInterval; }); }, 44,
         Hex("01 00")},
        {"SAnalysisParameters::fP1RecordEquilibrationData",
         [] { return With<SAnalysisParameters>([](auto &r) { r.fP1RecordEquilibrationData = true; }); }, 56,
         Hex("01")},
        {"SAnalysisParameters::iP2EquilibrationDataPoints",
         [] { return With<SAnalysisParameters>([](auto &r) { r.iP2EquilibrationDataPoints = 25; }); }, 76,
         Hex("19 00 00 00")},
        {"SAnalysisParameters::flFracturePressureGauge",
         [] { return With<SAnalysisParameters>([](auto &r) { r.flFracturePressureGauge = 2.0f; }); }, 96,
         Hex("00 00 00 40")},
        {"SAnalysisParameters::fUseRunPrecision",
         [] { return With<SAnalysisParameters>([](auto &r) { r.fUseRunPrecision = true; }); }, 100,
         Hex("01")},
        {"SAnalysisParameters::iNumInserts",
         [] { return With<SAnalysisParameters>([](auto &r) { r.iNumInserts = 3; }); }, 108,
         Hex("03 00 00 00")},
        {"SAnalysisParameters::asInsert[2].dThermalExpansion",
         [] { return With<SAnalysisParameters>([](auto &r) { r.asInsert[2].dThermalExpansion = 2.0; }); },
         176, Hex("00 00 00 00 00 00 00 40")},
        {"SAnalysisParameters::szGasName",
         [] {
             // Same approach for the gas name: H at 184 and e at 184 + 31 = 215, so the chamber
             // calibration follows at 216. The inserts before it take 24 bytes each, which is why
             // the expansion of asInsert[2] lies at 112 + 2 * 24 + 16 = 176.
             return With<SAnalysisParameters>([](auto &r) {
                 r.szGasName[0] = 'H';
                 r.szGasName[31] = 'e';
             });
         },
         184, "H" + std::string(30, '\0') + "e"},
        {"SAnalysisParameters::sChamberCal.dThermalExpansion",
         [] { return With<SAnalysisParameters>([](auto &r) { r.sChamberCal.dThermalExpansion = 2.0; }); },
         256, Hex("00 00 00 00 00 00 00 40")},
        {"SVolumeCalibrationParameters::fIsCheck",
         [] { return With<SVolumeCalibrationParameters>([](auto &r) { r.fIsCheck = true; }); }, 4, Hex("01")},
        {"SVolumeCalibrationParameters::eInsPrompt",
         [] { return With<SVolumeCalibrationParameters>([](auto &r) { r.eInsPrompt = ceInsPromptRef; }); }, 6,
         Hex("06 00")},
        {"SVolumeCalibrationParameters::flCalibrationTemperatureC",
         [] {
             return With<SVolumeCalibrationParameters>([](auto &r) { r.flCalibrationTemperatureC = 2.0f; });
         },
         12, Hex("00 00 00 40")},
        {"SVolumeCalibrationParameters::szGasName",
         [] { return With<SVolumeCalibrationParameters>([](auto &r) { r.szGasName[31] = 'x'; }); }, 47, "x"},
        {"SInsertMeasurementParameters::iNumInserts",
         [] { return With<SInsertMeasurementParameters>([](auto &r) { r.iNumInserts = 2; }); }, 16,
         Hex("02 00 00 00")},
        {"SInsertMeasurementParameters::asInsert[0].dVolume",
         [] { return With<SInsertMeasurementParameters>([](auto &r) { r.asInsert[0].dVolume = 2.0; }); }, 24,
         Hex("00 00 00 00 00 00 00 40")},
        {"SInsertMeasurementParameters::szGasName",
         [] { return With<SInsertMeasurementParameters>([](auto &r) { r.szGasName[0] = 'N'; }); }, 96, "N"},
        {"SInsertMeasurementParameters::sChamberCal.dFSVolumeSample",
         [] {
             return With<SInsertMeasurementParameters>([](auto &r) { r.sChamberCal.dFSVolumeSample = 2.0; });
         },
         128, Hex("00 00 00 00 00 00 00 40")},
        {"SIdlePurgeParameters::fIdlePurgeEnabled",
         [] { return With<SIdlePurgeParameters>([](auto &r) { r.fIdlePurgeEnabled = true; }); }, 0,
         Hex("01")},
        {"SIdlePurgeParameters::uiIdlePurgeDays",
         [] { return With<SIdlePurgeParameters>([](auto &r) { r.uiIdlePurgeDays = 0x0102; }); }, 8,
         Hex("02 01")},
        {"SIdlePurgeParameters::lastActivityTime",
         [] { return With<SIdlePurgeParameters>([](auto &r) { r.lastActivityTime = -2; }); }, 16,
         Hex("FE FF FF FF FF FF FF FF")},
    };
    for (const SFieldCase &c : aCases) {
        SCOPED_TRACE(c.cszField);
        const std::string szBytes = c.fnBytes();
        // The expected image is zero everywhere except the field, and whole images are compared. A
        // setter that touched a neighbouring byte would therefore fail, as would a field at the
        // wrong offset.
        std::string szExpected(szBytes.size(), '\0');
        // Replaces as many bytes as it inserts, so the length stays that of the record. An offset
        // past the end makes replace throw and fails the test.
        szExpected.replace(c.uiOffset, c.szValue.size(), c.szValue);
        EXPECT_EQ(szBytes, szExpected);
    }
    // The sizes need their own check, because the loop takes each length from the record itself
    // and would not notice extra bytes at the end.
    EXPECT_EQ(sizeof(SStatus), 236u);
    EXPECT_EQ(sizeof(SAnalysisParameters), 264u);
    EXPECT_EQ(sizeof(SVolumeCalibrationParameters), 48u);
    EXPECT_EQ(sizeof(SInsertMeasurementParameters), 176u);
    EXPECT_EQ(sizeof(SIdlePurgeParameters), 24u);
}

// The defaults, byte for byte (worked out with python3's struct.pack). Default- and
// value-initialised records are the same bytes.
TEST(OperationRecords, DefaultRecordsHaveExactlyTheseBytes) {
    std::string szStatus(236, '\0');
    // Byte 7 is fNeedsTermination, the one flag of a fresh status that is set.
    szStatus[7] = 1;
    // Offsets 12, 20 and 28 are iRefPurge, iPurge and iCycle, which start at -1, while the
    // matching Num fields start at 0.
    for (size_t uiOffset : {12, 20, 28})
        szStatus.replace(uiOffset, 4, Hex("FF FF FF FF"));
    EXPECT_EQ(BytesOf(SStatus()), szStatus);

    // One default insert, 24 bytes as three doubles: 0, 20.0 and 0. The first is dVolume and the
    // last dThermalExpansion.
    const std::string szInsert =
        Hex("00 00 00 00 00 00 00 00 00 00 00 00 00 00 34 40") + std::string(8, '\0');
    // The default chamber calibration, 48 bytes as six doubles: 0, 10.0, 10.0, 10.0, 20.0 and 0.
    // The first is dFSVolumeSample and the last dThermalExpansion.
    const std::string szChambers =
        std::string(8, '\0') + Hex("00 00 00 00 00 00 24 40 00 00 00 00 00 00 24 40") +
        Hex("00 00 00 00 00 00 24 40 00 00 00 00 00 00 34 40") + std::string(8, '\0');
    // The pieces must add up to the record size: 56 bytes of hex, 56 zeros, three inserts of 24, a
    // gas name of 32 and 48 for the chambers make 264. In the hex, 00 00 A0 41 is 20.0f, 00 00 9C
    // 41 is 19.5f and 0A D7 A3 3B is 0.005f.
    const std::string szAnalysis =
        Hex("00 00 00 00 00 00 00 00 00 00 00 00 00 00 A0 41 01 00 00 00 00 00 00 00 00 00 00 00 0A 00 00 00 "
            "00 00 9C 41 0A 00 00 00 00 00 9C 41 00 00 00 00 00 00 00 00 0A D7 A3 3B") +
        std::string(56, '\0') + szInsert + szInsert + szInsert + std::string(32, '\0') + szChambers;
    EXPECT_EQ(BytesOf(SAnalysisParameters()), szAnalysis);
    // Checks the expected string itself: the chamber block must begin at 216 with a sample volume
    // of 0 followed by 10.0.
    EXPECT_EQ(szAnalysis.substr(216, 16), Hex("00 00 00 00 00 00 00 00 00 00 00 00 00 00 24 40"));

    EXPECT_EQ(BytesOf(SVolumeCalibrationParameters()), std::string(48, '\0'));
    // The same inserts, gas name and chambers as in the analysis record, here behind a header of
    // 24 bytes: 24 + 72 + 32 + 48 = 176.
    EXPECT_EQ(BytesOf(SInsertMeasurementParameters()),
              Hex("00 00 00 00 00 00 00 00 00 00 A0 41 00 00 9C 41 00 00 00 00 00 00 00 00") + szInsert +
                  szInsert + szInsert + std::string(32, '\0') + szChambers);
    // 00 00 A0 40 is a fill pressure of 5.0f and 05 00 is five days. The switch and the last
    // activity time start at zero.
    EXPECT_EQ(BytesOf(SIdlePurgeParameters()), Hex("00 00 00 00 00 00 A0 40 05 00") + std::string(14, '\0'));

    // Default-initialised (no braces) gives the same.
    const SAnalysisParameters sDefault;
    EXPECT_EQ(BytesOf(sDefault), szAnalysis);
    // The stand-alone chamber calibration has a sample chamber of 10 cm3 where these have 0.
    EXPECT_EQ(NPyc::NP1P2P0::SChamberCalibration().dFSVolumeSample, 10.0);
    EXPECT_EQ(sDefault.sChamberCal.dFSVolumeSample, 0.0);
}

namespace {

// Written through Serialize and read back into a record of other bytes: the same bytes, reserved
// ones included.
template <class R> void ExpectRoundTrip(const char *cszRecord) {
    // An ASSERT that fails below leaves only this helper, so the caller goes on to the next
    // record; the trace tells which record a failure belongs to.
    SCOPED_TRACE(cszRecord);
    R sOut = Filled<R>(static_cast<char>(0xA5));
    // Flags must hold 0 or 1 to be written: decoding the A5 image sets each to true.
    ASSERT_TRUE(DecodeRecord(BytesOf(sOut).data(), sizeof(R), sOut));
    std::ostringstream os;
    CDataArchive arOut(os);
    Serialize(arOut, sOut);
    ASSERT_TRUE(arOut.IsValid());
    // The archive holds the record's bytes and nothing else, with no length or header in front.
    EXPECT_EQ(os.str(), BytesOf(sOut));
    std::istringstream is(os.str());
    CDataArchive arIn(is);
    // Starts with the defaults, which differ from the A5 pattern, so equality afterwards shows
    // that the bytes really were read.
    R sIn;
    Serialize(arIn, sIn);
    EXPECT_TRUE(arIn.IsValid());
    EXPECT_EQ(BytesOf(sIn), BytesOf(sOut));

    // One byte short: the archive ends bad and the record stays as it was.
    std::istringstream isShort(os.str().substr(1));
    CDataArchive arShort(isShort);
    R sUntouched;
    Serialize(arShort, sUntouched);
    EXPECT_FALSE(arShort.IsValid());
    EXPECT_EQ(BytesOf(sUntouched), BytesOf(R()));
}

} // namespace

TEST(OperationRecords, SerializeCarriesTheRawBytesAndRefusesAShortArchive) {
    ExpectRoundTrip<SAnalysisParameters>("SAnalysisParameters");
    ExpectRoundTrip<SVolumeCalibrationParameters>("SVolumeCalibrationParameters");
    ExpectRoundTrip<SInsertMeasurementParameters>("SInsertMeasurementParameters");
    ExpectRoundTrip<SIdlePurgeParameters>("SIdlePurgeParameters");
    // 263 bytes of an analysis start are refused.
    std::istringstream is(std::string(263, '\x01'));
    CDataArchive ar(is);
    SAnalysisParameters s;
    Serialize(ar, s);
    EXPECT_FALSE(ar.IsValid());
    EXPECT_EQ(BytesOf(s), BytesOf(SAnalysisParameters()));
}

// Flag bytes from outside that are neither 0 nor 1 read as true, and no byte is ever read as a
// bool (the sanitizer build reports such a read). Each record's flags, and every other byte.
TEST(OperationRecords, DecodersTakeAnyNonZeroFlagByteAsTrue) {
    // 02 has its lowest bit clear, so a decoder that tested only that bit would read it as false;
    // FF has every bit set.
    for (char cFlag : {'\x02', '\xFF'}) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(cFlag)));
        // Filling the whole buffer sets every flag byte without naming offsets, and the other
        // fields must accept the pattern too.
        const std::string szStatus(236, cFlag);
        SStatus sStatus;
        ASSERT_TRUE(DecodeRecord(szStatus.data(), szStatus.size(), sStatus));
        EXPECT_TRUE(sStatus.fIsTerminating && sStatus.fIsSuspended && sStatus.fIsWaitingSkip &&
                    sStatus.fNeedsTermination);
        // Skips the two enums and the four flags in bytes 0 to 7, since the flags come back as 1
        // and not as cFlag. Everything from iRun on must be copied unchanged.
        EXPECT_EQ(BytesOf(sStatus).substr(8), szStatus.substr(8));

        SAnalysisParameters sAnalysis;
        const std::string szAnalysis(264, cFlag);
        ASSERT_TRUE(DecodeRecord(szAnalysis.data(), szAnalysis.size(), sAnalysis));
        EXPECT_TRUE(sAnalysis.fDoPrePurges && sAnalysis.fUseVacuumPrep &&
                    sAnalysis.fP1RecordEquilibrationData && sAnalysis.fP2RecordEquilibrationData &&
                    sAnalysis.fUseRunPrecision);
        SVolumeCalibrationParameters sVolume;
        // The temporary string lives until DecodeRecord returns, so the pointer stays valid for
        // the whole call.
        ASSERT_TRUE(DecodeRecord(std::string(48, cFlag).data(), 48, sVolume));
        EXPECT_TRUE(sVolume.fIsCheck);
        SIdlePurgeParameters sIdle;
        ASSERT_TRUE(DecodeRecord(std::string(24, cFlag).data(), 24, sIdle));
        EXPECT_TRUE(sIdle.fIdlePurgeEnabled);
        SInsertMeasurementParameters sInsert;
        ASSERT_TRUE(DecodeRecord(std::string(176, cFlag).data(), 176, sInsert));
        // This record has no flags to normalise, so all 176 bytes must come back exactly as given.
        EXPECT_EQ(BytesOf(sInsert), std::string(176, cFlag));

        // Through the archive form as well.
        std::istringstream is(szAnalysis);
        CDataArchive ar(is);
        SAnalysisParameters sRead;
        Serialize(ar, sRead);
        EXPECT_TRUE(ar.IsValid());
        EXPECT_TRUE(sRead.fDoPrePurges && sRead.fUseVacuumPrep && sRead.fP1RecordEquilibrationData &&
                    sRead.fP2RecordEquilibrationData && sRead.fUseRunPrecision);
    }
    // A zero byte is false; a buffer one byte short is refused and leaves the record alone.
    SStatus s;
    // A fresh SStatus has fNeedsTermination set, so finding it false shows that the zero byte was
    // decoded and not merely skipped.
    EXPECT_TRUE(DecodeRecord(std::string(236, '\0').data(), 236, s));
    EXPECT_FALSE(s.fNeedsTermination);
    SStatus sUntouched;
    EXPECT_FALSE(DecodeRecord(std::string(235, '\x02').data(), 235, sUntouched));
    EXPECT_EQ(BytesOf(sUntouched), BytesOf(SStatus()));
}

TEST(OperationRecords, IdlePurgeSettingsDifferByTheirFourFieldsOnly) {
    const SIdlePurgeParameters sBase;
    // Each case changes one thing in a copy of the defaults and says whether the copy must then
    // compare as different. The new values must not equal the defaults: 6 days against 5, for
    // example.
    const struct {
        const char *cszChange;
        std::function<void(SIdlePurgeParameters &)> fnChange;
        bool fDiffers;
    } aCases[] = {
        {"nothing", [](auto &) {}, false},
        {"the time", [](auto &r) { r.lastActivityTime = 1; }, true},
        {"the switch", [](auto &r) { r.fIdlePurgeEnabled = true; }, true},
        {"the pressure", [](auto &r) { r.flIdlePurgeFillPressureGauge = 6.0f; }, true},
        {"the days", [](auto &r) { r.uiIdlePurgeDays = 6; }, true},
        {"reserved bytes",
         [](auto &r) {
             // Comparing the raw bytes would call these records different, so the operator has to
             // look at the fields one by one.
             r.aubReserved1.fill(0xA5);
             r.aubReserved10.fill(0xA5);
         },
         false},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszChange);
        SIdlePurgeParameters s = sBase;
        c.fnChange(s);
        EXPECT_EQ(s != sBase, c.fDiffers);
        // Asked in both directions, because the answer must not depend on which operand was
        // changed.
        EXPECT_EQ(sBase != s, c.fDiffers);
    }
}

// Texts and counts from outside are read within their fields.
TEST(OperationRecords, GasNameAndInsertCountStayWithinTheirFields) {
    SAnalysisParameters s;
    EXPECT_EQ(GasName(s.szGasName), "");
    // Seven bytes are the six letters and the terminating null.
    std::memcpy(s.szGasName.data(), "Helium", 7);
    EXPECT_EQ(GasName(s.szGasName), "Helium");
    s.szGasName.fill('A'); // no terminator: the name ends with the field
    EXPECT_EQ(GasName(s.szGasName), std::string(32, 'A'));
    // Counts are clamped to 0 to 3, the number of inserts a record has room for: 4 becomes 3 and
    // -1 becomes 0. A caller that loops up to the result therefore stays inside asInsert.
    const struct {
        int32_t iIn;
        int iOut;
    } aCounts[] = {{0, 0}, {1, 1}, {3, 3}, {4, 3}, {7, 3}, {-1, 0}, {INT32_MIN, 0}, {INT32_MAX, 3}};
    for (const auto &c : aCounts)
        EXPECT_EQ(NumInserts(c.iIn), c.iOut) << c.iIn;
}

TEST(OperationRecords, ExceptionsCarryTheirReason) {
    try {
        throw error_exception(ceFillFailure);
    } catch (const std::exception &e) {
        // Caught as the base class, so the cast shows that handlers for std::exception receive the
        // real type. It gives null for any other exception, hence the check before p is used.
        const auto *p = dynamic_cast<const error_exception *>(&e);
        ASSERT_NE(p, nullptr);
        // Fixes the numeric value of ceFillFailure as well as the fact that it is carried.
        EXPECT_EQ(p->GetError(), 3);
    }
    EXPECT_THROW(throw cancel_exception(), std::exception);
    // Values from outside that name no enumerator are still values of their type.
    SStatus s;
    // The explicit length 2 plus 234 zeros gives the 236 bytes a status needs; only eOperation, in
    // the first two, is out of range.
    const std::string sz = std::string("\xFF\xFF", 2) + std::string(234, '\0');
    ASSERT_TRUE(DecodeRecord(sz.data(), sz.size(), s));
    // 0xFFFF and not -1: the two bytes are held as an unsigned value and reach the caller
    // unaltered.
    EXPECT_EQ(static_cast<int>(s.eOperation), 0xFFFF);
}
