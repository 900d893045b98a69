#include "analysisrun.h"

#include "base/jsonhelpers.h"
#include "linux/udprequestresponse.h"
#include "operations/udpclientfunctions.h"
#include "pycnometry/samplevolume.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

namespace NLauncher {

NOperation::SAnalysisParameters ShortAnalysis(uint32_t uiID, int32_t iCycles) {
    NOperation::SAnalysisParameters s;
    s.uiAnlID = uiID;
    s.eFillDirection = NPyc::NP1P2P0::ceFillSample;
    s.flAnalysisTemperatureC = 20.0f;
    s.fDoPrePurges = false;
    s.iNumberOfPurges = 0;
    s.iNumberOfCycles = iCycles;
    const char cszGas[] = "Helium";
    memcpy(s.szGasName.data(), cszGas, sizeof cszGas);
    s.sChamberCal.dFSVolumeSample = cdSampleChamber;
    s.sChamberCal.dFSVolumeReference = cdReferenceChamber;
    return s;
}

void SendSettings() {
    GetUDP()->SetTranslationLocale("en_US");
    GetUDP()->SetTimeZone("UTC");
    UDPSetConfig(false, 20.0f);
}

std::string StatusLine(const NOperation::SStatus &cs) {
    char ach[64];
    snprintf(ach, sizeof ach, "%4d %%", static_cast<int>(std::lround(cs.flFractionComplete * 100.0f)));
    std::string sz = ach;
    // After the last cycle the counter stands one past it.
    if (cs.iCycle >= 0)
        sz += "  cycle " + std::to_string(std::min(cs.iCycle + 1, cs.iCycleNum)) + " of " +
              std::to_string(cs.iCycleNum);
    return sz + "  " + NOperation::StatusText(cs);
}

bool FollowOperation(int iTimeoutMs, const std::function<void(const NOperation::SStatus &)> &fcnOnChange,
                     const std::function<bool()> &fcnCancelWanted) {
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
    bool fSeenRunning = false, fCanceled = false;
    std::string szLast;
    while (std::chrono::steady_clock::now() < tEnd) {
        if (!fCanceled && fcnCancelWanted && fcnCancelWanted()) {
            UDPCancelOperation();
            fCanceled = true;
        }
        const NOperation::SStatus s = UDPGetOperationStatus();
        const bool fRunning = s.eOperation != NOperation::ceIdle;
        fSeenRunning = fSeenRunning || fRunning;
        if (fRunning) {
            const std::string sz = StatusLine(s);
            if (sz != szLast && fcnOnChange)
                fcnOnChange(s);
            szLast = sz;
        } else if (fSeenRunning) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

std::vector<SCycleVolume> CycleVolumes(const std::string &cszBody,
                                       const NOperation::SAnalysisParameters &cParams) {
    const rapidjson::Document doc = ParseJson(cszBody);
    if (doc.HasParseError() || !doc.IsObject())
        return {};
    const char *const acszArrays[] = {"p0", "p1", "p2", "temp_anl"};
    const rapidjson::Value *apArrays[4] = {};
    for (size_t i = 0; i < 4; ++i) {
        const auto it = doc.FindMember(acszArrays[i]);
        if (it == doc.MemberEnd() || !it->value.IsArray())
            return {};
        apArrays[i] = &it->value;
    }
    const rapidjson::SizeType n = apArrays[0]->Size();
    const NPyc::NP1P2P0::CCalcSampleVolume calc(CStr(NOperation::GasName(cParams.szGasName).c_str()),
                                                cParams.eFillDirection, cParams.sChamberCal);
    std::vector<SCycleVolume> v;
    for (rapidjson::SizeType i = 0; i < n; ++i) {
        double ad[4];
        for (size_t j = 0; j < 4; ++j) {
            if (apArrays[j]->Size() != n || !(*apArrays[j])[i].IsNumber())
                return {};
            ad[j] = (*apArrays[j])[i].GetDouble();
        }
        SCycleVolume s{ad[0], ad[1], ad[2], ad[3]};
        s.dVolume = calc.CalcVolume(s.dP0, s.dP1, s.dP2, s.dTempC);
        const double dFree =
            cParams.sChamberCal.dFSVolumeReference / ((s.dP1 - s.dP0) / (s.dP2 - s.dP0) - 1.0);
        s.dIdealGasVolume = cParams.sChamberCal.dFSVolumeSample - dFree;
        v.push_back(s);
    }
    return v;
}

SMeanSD MeanAndSD(const std::vector<double> &cv) {
    SMeanSD s;
    if (cv.empty())
        return s;
    for (const double d : cv)
        s.dMean += d;
    s.dMean /= static_cast<double>(cv.size());
    double dSum = 0;
    for (const double d : cv)
        dSum += (d - s.dMean) * (d - s.dMean);
    s.dSD = std::sqrt(dSum / static_cast<double>(cv.size()));
    return s;
}

} // namespace NLauncher
