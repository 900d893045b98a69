/*
 * Drives one analysis over the UDP client and makes its results readable. ShortAnalysis and
 * SendSettings prepare a run, WaitForInitialP0 waits for a first pressure, and FollowOperation
 * polls the status until the operation has run and gone idle, reporting where IsNewStep sees a
 * change. CycleVolumes and EndState then take the JSON bodies of the data and of the end, and give
 * an empty result for one that doesn't fit. MeanAndSD condenses a series of numbers.
 */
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
#include <tuple>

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

// A P0 of exactly 0 is taken as not measured yet, so 0 is also the answer after a stop or a
// timeout. fcnStop is called without a test for emptiness and must hold a function.
float WaitForInitialP0(int iTimeoutMs, const std::function<bool()> &fcnStop) {
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
    for (;;) {
        if (fcnStop())
            return 0.0f;
        const float flP0 = UDPGetHWState().flLastP0;
        if (flP0 != 0.0f || std::chrono::steady_clock::now() >= tEnd)
            return flP0;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

namespace {

// "cycle 2 of 3", "" before the first cycle; after the last one the counter stands one past it.
std::string CycleText(const NOperation::SStatus &cs) {
    if (cs.iCycle < 0)
        return "";
    return "cycle " + std::to_string(std::min(cs.iCycle + 1, cs.iCycleNum)) + " of " +
           std::to_string(cs.iCycleNum);
}

} // namespace

std::string StatusLine(const NOperation::SStatus &cs) {
    char ach[64];
    snprintf(ach, sizeof ach, "%4d %%", static_cast<int>(std::lround(cs.flFractionComplete * 100.0f)));
    const std::string szCycle = CycleText(cs);
    return ach + (szCycle.empty() ? "" : "  " + szCycle) + "  " + NOperation::StatusText(cs);
}

namespace {

// The text with every number as one "#": "Waiting 29:16" and "Waiting 0:05" read the same, while
// digits that belong to a word stay ("P1", "P2").
std::string WithoutNumbers(const std::string &csz) {
    std::string sz;
    bool fInWord = false;
    for (const char c : csz) {
        const bool fLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool fDigit = c >= '0' && c <= '9';
        // A digit is kept only when a letter came before it in its word. Waiting 29:16 becomes
        // Waiting #:#, P12 stays P12, and 100 gives a single # because each further digit finds
        // one at the end.
        if (!fDigit || fInWord)
            sz += c;
        else if (sz.empty() || sz.back() != '#')
            sz += '#';
        fInWord = fLetter || (fInWord && fDigit);
    }
    return sz;
}

} // namespace

bool IsNewStep(const NOperation::SStatus &cBefore, const NOperation::SStatus &cNow) {
    const auto Step = [](const NOperation::SStatus &c) {
        // The percentage is left out, as its progress alone is no new step. The cycle goes in as
        // text, so the counter's move past the last cycle is no change.
        return std::make_tuple(c.eOperation, c.eError, CycleText(c),
                               WithoutNumbers(NOperation::StatusText(c)));
    };
    return Step(cBefore) != Step(cNow);
}

bool FollowOperation(int iTimeoutMs, const std::function<void(const NOperation::SStatus &)> &fcnOnChange,
                     const std::function<bool()> &fcnCancelWanted) {
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
    // Idle means ended only after a running status was seen; before that it means not started yet
    // and the wait goes on.
    bool fSeenRunning = false, fCanceled = false;
    NOperation::SStatus sBefore;
    while (std::chrono::steady_clock::now() < tEnd) {
        // The cancel is sent once, and the loop goes on until the operation is idle, so true is
        // also the result of a canceled run.
        if (!fCanceled && fcnCancelWanted && fcnCancelWanted()) {
            UDPCancelOperation();
            fCanceled = true;
        }
        const NOperation::SStatus s = UDPGetOperationStatus();
        const bool fRunning = s.eOperation != NOperation::ceIdle;
        if (fRunning) {
            if ((!fSeenRunning || IsNewStep(sBefore, s)) && fcnOnChange)
                fcnOnChange(s);
            sBefore = s;
        } else if (fSeenRunning) {
            return true;
        }
        fSeenRunning = fSeenRunning || fRunning;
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
            // The length is tested before the index is used. One array of another length or one
            // value that is no number drops the whole result, so cycles don't come out shifted or
            // partial.
            if (apArrays[j]->Size() != n || !(*apArrays[j])[i].IsNumber())
                return {};
            ad[j] = (*apArrays[j])[i].GetDouble();
        }
        SCycleVolume s{ad[0], ad[1], ad[2], ad[3]};
        s.dVolume = calc.CalcVolume(s.dP0, s.dP1, s.dP2, s.dTempC);
        // For an ideal gas let into the sample chamber first, (P1 - P0) * free = (P2 - P0) * (free
        // + reference), solved here for the free volume. With pressures 0, 3 and 2, a reference of
        // 10 and a sample chamber of 30, the ratio 1.5 gives 10 / 0.5 = 20 free and a sample of
        // 10.
        const double dFree =
            cParams.sChamberCal.dFSVolumeReference / ((s.dP1 - s.dP0) / (s.dP2 - s.dP0) - 1.0);
        s.dIdealGasVolume = cParams.sChamberCal.dFSVolumeSample - dFree;
        v.push_back(s);
    }
    return v;
}

std::string EndState(const std::string &cszBody, uint32_t uiID) {
    const rapidjson::Document doc = ParseJson(cszBody);
    if (doc.HasParseError() || !doc.IsObject())
        return "";
    const auto itID = doc.FindMember("anl_id"), itState = doc.FindMember("state");
    // The type is tested before GetUint, which asserts on another one. The end of another analysis
    // gives the same empty string as a body that can't be read.
    if (itID == doc.MemberEnd() || !itID->value.IsUint() || itID->value.GetUint() != uiID ||
        itState == doc.MemberEnd() || !itState->value.IsString())
        return "";
    return itState->value.GetString();
}

std::string EndStateMeaning(const std::string &cszState) {
    if (cszState == "C")
        return "complete";
    if (cszState == "X")
        return "canceled";
    if (cszState == "E")
        return "ended by an error";
    return "unknown";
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
    // Divides by n and not n - 1: 2 and 4 give a mean of 3 and an SD of 1, and a single value
    // gives 0.
    s.dSD = std::sqrt(dSum / static_cast<double>(cv.size()));
    return s;
}

} // namespace NLauncher
