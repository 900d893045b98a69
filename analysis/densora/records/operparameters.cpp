/*
 * Turns raw bytes into parameter records and back. Each decoder lets NRawRecord::Copy fill the
 * record and returns false if that fails; where the record has flags, it then sets them again from
 * the source buffer, found by offsetof. The archive forms all go through NRawRecord::SerializeRaw.
 * Two small helpers bound a name and a count that such bytes may carry out of range.
 */
#include "records/operparameters.h"

#include "base/rawrecord.h"

#include <algorithm>
#include <cstring>

namespace NOperation {

using NRawRecord::Flag;

std::string GasName(const TGasName &caName) {
    return std::string(caName.data(), strnlen(caName.data(), caName.size()));
}

// A count of 5 gives 3 and -1 gives 0, so a loop up to the result stays inside asInsert. The
// explicit int32_t is needed because size() has another type and deduction would fail.
int NumInserts(int32_t iNumInserts) { return std::clamp<int32_t>(iNumInserts, 0, TInsertArray().size()); }

// A NaN pressure compares unequal even to itself.
bool SIdlePurgeParameters::operator!=(const SIdlePurgeParameters &c) const {
    return fIdlePurgeEnabled != c.fIdlePurgeEnabled ||
           flIdlePurgeFillPressureGauge != c.flIdlePurgeFillPressureGauge ||
           uiIdlePurgeDays != c.uiIdlePurgeDays || lastActivityTime != c.lastActivityTime;
}

bool DecodeRecord(const char *pch, size_t uiSize, SAnalysisParameters &r) {
    if (!NRawRecord::Copy(pch, uiSize, r))
        return false;
    // A bool may hold only 0 or 1, and reading one copied from a byte such as 2 is undefined. A
    // new flag in the record therefore needs its own line here.
    r.fDoPrePurges = Flag(pch, offsetof(SAnalysisParameters, fDoPrePurges));
    r.fUseVacuumPrep = Flag(pch, offsetof(SAnalysisParameters, fUseVacuumPrep));
    r.fP1RecordEquilibrationData = Flag(pch, offsetof(SAnalysisParameters, fP1RecordEquilibrationData));
    r.fP2RecordEquilibrationData = Flag(pch, offsetof(SAnalysisParameters, fP2RecordEquilibrationData));
    r.fUseRunPrecision = Flag(pch, offsetof(SAnalysisParameters, fUseRunPrecision));
    return true;
}

bool DecodeRecord(const char *pch, size_t uiSize, SVolumeCalibrationParameters &r) {
    if (!NRawRecord::Copy(pch, uiSize, r))
        return false;
    r.fIsCheck = Flag(pch, offsetof(SVolumeCalibrationParameters, fIsCheck));
    return true;
}

bool DecodeRecord(const char *pch, size_t uiSize, SInsertMeasurementParameters &r) {
    return NRawRecord::Copy(pch, uiSize, r); // no flags
}

bool DecodeRecord(const char *pch, size_t uiSize, SIdlePurgeParameters &r) {
    if (!NRawRecord::Copy(pch, uiSize, r))
        return false;
    r.fIdlePurgeEnabled = Flag(pch, offsetof(SIdlePurgeParameters, fIdlePurgeEnabled));
    return true;
}

void Serialize(CDataArchive &rAr, SAnalysisParameters &r) { NRawRecord::SerializeRaw(rAr, r); }
void Serialize(CDataArchive &rAr, SVolumeCalibrationParameters &r) { NRawRecord::SerializeRaw(rAr, r); }
void Serialize(CDataArchive &rAr, SInsertMeasurementParameters &r) { NRawRecord::SerializeRaw(rAr, r); }
void Serialize(CDataArchive &rAr, SIdlePurgeParameters &r) { NRawRecord::SerializeRaw(rAr, r); }

} // namespace NOperation
