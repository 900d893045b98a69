// The byte-wise decoders of the records that arrive as UDP payloads and replies: the hardware
// state, the three wait records, the operation status and the four operation start records. The
// leading byte picks the record; the rest are its bytes, read through the decoder, the raw reader
// of the UDP payloads and replies, and the archive form of the request pipes.
// Promises: a decoder takes exactly the buffers that hold the whole record and leaves the record
// untouched otherwise; a decoded record holds the bytes it came from, except that every flag (and
// every valve byte of a wait record) is 0 or 1, 1 exactly when its byte was not 0; an archive
// reads exactly when it holds the record, and a short one changes nothing of a record that travels
// as its raw bytes; the texts and counts read from a record stay within their fields.
#include "base/dataarchive.h"
#include "base/rawrecord.h"
#include "fuzzcheck.h"
#include "hardware/hwprocess.h"
#include "hardware/hwstate.h"
#include "records/operparameters.h"
#include "records/operstatus.h"

#include <cstddef>
#include <sstream>
#include <utility>
#include <vector>

using namespace NOperation;

namespace {

// Fields whose bytes a decoder turns into 0 or 1: offset and length.
using TFlagFields = std::vector<std::pair<size_t, size_t>>;

bool IsFlagByte(const TFlagFields &cFlags, size_t uiOffset) {
    for (const auto &c : cFlags)
        if (uiOffset >= c.first && uiOffset < c.first + c.second)
            return true;
    return false;
}

// The decoded record against the bytes it came from.
template <class R> bool HoldsTheBytes(const R &r, const char *pch, const TFlagFields &cFlags) {
    unsigned char ab[sizeof(R)];
    std::memcpy(ab, &r, sizeof ab);
    for (size_t i = 0; i < sizeof ab; ++i) {
        const unsigned char ubIn = static_cast<unsigned char>(pch[i]);
        if (IsFlagByte(cFlags, i) ? ab[i] != (ubIn != 0 ? 1 : 0) : ab[i] != ubIn)
            return false;
    }
    return true;
}

template <class R> bool SameBytes(const R &r1, const R &r2) { return std::memcmp(&r1, &r2, sizeof(R)) == 0; }

// The archive form a record has in the request pipes: none, its raw bytes through the decoder,
// or field by field (the wait records: the valve bytes as they come, made flags where they are
// used).
enum EArchive { ceNoArchive, ceRawRecord, ceFields };

// What every record goes through; fcnTexts checks what is read from the decoded record.
template <class R, EArchive eArchive, class F>
void Decode(const std::string &csz, const TFlagFields &cFlags, F fcnTexts) {
    R r;
    const bool fDecoded = DecodeRecord(csz.data(), csz.size(), r);
    NFuzz::Check(fDecoded == (csz.size() >= sizeof(R)), "a decoder takes exactly what holds the record");
    if (!fDecoded) {
        NFuzz::Check(SameBytes(r, R()), "a refused buffer leaves the record untouched");
    } else {
        NFuzz::Check(HoldsTheBytes(r, csz.data(), cFlags), "a decoded record holds its bytes, flags 0 or 1");
        R rRaw;
        NRawRecord::Read(csz.data(), rRaw);
        NFuzz::Check(SameBytes(r, rRaw), "the raw reader decodes as the decoder does");
        fcnTexts(r);
    }

    if constexpr (eArchive != ceNoArchive) {
        std::istringstream is(csz);
        CDataArchive ar(is);
        R rArchived;
        Serialize(ar, rArchived);
        NFuzz::Check(ar.IsValid() == (csz.size() >= sizeof(R)), "an archive holding the record reads");
        if (eArchive == ceRawRecord && !ar.IsValid())
            NFuzz::Check(SameBytes(rArchived, R()), "a short archive changes nothing");
        if (ar.IsValid())
            NFuzz::Check(
                HoldsTheBytes(rArchived, csz.data(), eArchive == ceRawRecord ? cFlags : TFlagFields{}),
                "an archived record reads as its bytes");
    }
}

constexpr auto NoTexts = [](const auto &) {};

template <class R> TFlagFields WaitValves() {
    return {{offsetof(R, afPreValveState), ceValveNum}, {offsetof(R, afPostValveState), ceValveNum}};
}

template <class R> void GasAndInserts(const R &r) {
    NFuzz::Check(GasName(r.szGasName).size() <= r.szGasName.size(), "the gas name stays in its field");
    const int iInserts = NumInserts(r.iNumInserts);
    NFuzz::Check(iInserts >= 0 && iInserts <= static_cast<int>(r.asInsert.size()),
                 "the insert count stays in range");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t uiSize) {
    NFuzz::CInput in(pData, uiSize);
    const unsigned uiRecord = in.Take<uint8_t>();
    const std::string sz = in.Rest();
    switch (uiRecord % 9) {
    case 0:
        Decode<SHWState, ceNoArchive>(sz,
                                      {{offsetof(SHWState, afValveOpen), sizeof(SHWState::TValveStates)},
                                       {offsetof(SHWState, fIs100cm3), 1},
                                       {offsetof(SHWState, fIsInit), 1},
                                       {offsetof(SHWState, fIsHardwareError), 3},
                                       {offsetof(SHWState, fPressureSwitchPresent), 2},
                                       {offsetof(SHWState, fAllowTempCtrl), 2}},
                                      [](const SHWState &r) {
                                          NFuzz::Check(HWText(r.szFirmwareVersion).size() <= 12 &&
                                                           HWText(r.szChipID).size() <= 12 &&
                                                           HWText(r.szPCBDownloadStatus).size() <= 64,
                                                       "the hardware texts stay in their fields");
                                      });
        break;
    case 1:
        Decode<CHWProcess::SWaitTime, ceFields>(sz, WaitValves<CHWProcess::SWaitTime>(), NoTexts);
        break;
    case 2:
        Decode<CHWProcess::SWaitPressure, ceFields>(sz, WaitValves<CHWProcess::SWaitPressure>(), NoTexts);
        break;
    case 3:
        Decode<CHWProcess::SWaitEvac, ceFields>(sz, WaitValves<CHWProcess::SWaitEvac>(), NoTexts);
        break;
    case 4:
        Decode<SStatus, ceNoArchive>(sz, {{offsetof(SStatus, fIsTerminating), 4}}, [](const SStatus &r) {
            NFuzz::Check(StatusText(r).size() <= r.szStatus.size(), "the status text stays in its field");
        });
        break;
    case 5:
        Decode<SAnalysisParameters, ceRawRecord>(
            sz,
            {{offsetof(SAnalysisParameters, fDoPrePurges), 2},
             {offsetof(SAnalysisParameters, fP1RecordEquilibrationData), 1},
             {offsetof(SAnalysisParameters, fP2RecordEquilibrationData), 1},
             {offsetof(SAnalysisParameters, fUseRunPrecision), 1}},
            GasAndInserts<SAnalysisParameters>);
        break;
    case 6:
        Decode<SVolumeCalibrationParameters, ceRawRecord>(
            sz, {{offsetof(SVolumeCalibrationParameters, fIsCheck), 1}},
            [](const SVolumeCalibrationParameters &r) {
                NFuzz::Check(GasName(r.szGasName).size() <= r.szGasName.size(),
                             "the gas name stays in its field");
            });
        break;
    case 7:
        Decode<SInsertMeasurementParameters, ceRawRecord>(sz, {},
                                                          GasAndInserts<SInsertMeasurementParameters>);
        break;
    case 8:
        Decode<SIdlePurgeParameters, ceRawRecord>(
            sz, {{offsetof(SIdlePurgeParameters, fIdlePurgeEnabled), 1}}, NoTexts);
        break;
    }
    return 0;
}
