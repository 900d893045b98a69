// The hardware operation object: the calibrations of a temperature channel and of the pressure
// transducer. Both take the user's readings of a reference through input forms, test the new
// calibration against the nominal one and against a check point, and post it to the web
// application, which stores it; neither sends it to the hardware.
#include "operations/hwoperation.h"

#include "base/fmt.h"
#include "base/jsonhelpers.h"
#include "hardware/densoradataitems.h"
#include "hardware/hwinterface.h"
#include "hardware/translatedtext.h"
#include "linux/restapi.h"
#include "log-query/logquery.h"
#include "log-query/loguiinput.h"
#include "num/pointslopecal.h"
#include "num/rtdcal.h"
#include "operations/operexceptions.h"
#include "operations/webappendpoints.h"

#include <algorithm>
#include <cmath>

namespace NOperation {

namespace {

constexpr int ciSerialLength = 16;
constexpr float cflMaxSlopeErrorFrac = 0.25f;
constexpr float cflMaxTempCheckError = 0.2f;      // C
constexpr double cdMaxPressureCheckError = 0.5;   // psia
constexpr float cflCheckFillAboveAmbient = 9.75f; // psi
constexpr float cflHighFillAboveAmbient = 19.5f;  // psi
// The simulated block reads its target within its noise (0.0005 C); it is looked at this often
// and at most this many times.
constexpr float cflSimReferenceTolerance = 0.001f; // C
constexpr uint32_t cuiSimReferenceEveryMs = 100u;
constexpr int ciSimReferenceLooks = 50;

// The slope lies within the allowed fraction of the mean of the two; a slope that is not a number
// does not.
bool SlopeNearNominal(float flCal, float flNom) {
    return std::fabs(flNom - flCal) <= (flNom + flCal) * cflMaxSlopeErrorFrac * 0.5f;
}

void Send(const char *cszPath, const rapidjson::Document &cDoc) {
    const std::string szBody = ToStdString(cDoc);
    NRestAPI::RestAPICall(NWebApp::Url(cszPath).c_str(), szBody.data(), szBody.size());
}

rapidjson::Value Number(float fl) { return rapidjson::Value(static_cast<double>(fl)); }

} // namespace

void CHWOperation::FailCalibration(const CStr &cszText) {
    NLogQuery::Post(cszText, NLogQuery::ceDefaultError);
    throw error_exception(ceOverrange);
}

void CHWOperation::AskCalibrationForm(CLogUIInput &rForm) {
    if (!NLogQuery::GetUserData(rForm, static_cast<int>(m_uiOperID)).IsOK())
        throw cancel_exception();
    std::vector<CStr> vszBad = rForm.UnansweredFields();
    for (const CStr &name : rForm.InvalidFields())
        if (std::find(vszBad.begin(), vszBad.end(), name) == vszBad.end())
            vszBad.push_back(name);
    if (vszBad.empty())
        return;
    std::string szNames;
    for (const CStr &name : vszBad)
        szNames += (szNames.empty() ? "" : ", ") + static_cast<const std::string &>(name);
    NLogQuery::Post(Fmt(TranslatedText("Invalid or missing value for %s. Calibration canceled.")) % szNames,
                    NLogQuery::ceDefaultError);
    throw cancel_exception();
}

void CHWOperation::SimulateReference(float flReference) {
    m_rHW.SetSimReferenceTemp(flReference);
    for (int i = 0; i < ciSimReferenceLooks; ++i) {
        WaitMs(cuiSimReferenceEveryMs);
        if (std::fabs(m_rHW.GetTemperature() - flReference) <= cflSimReferenceTolerance)
            return;
    }
    NLogQuery::Post(Fmt(TranslatedText("The simulated block did not reach the reference temperature %.2f °C. "
                                       "Calibration canceled.")) %
                        flReference,
                    NLogQuery::ceDefaultError);
    throw error_exception(ceTemperatureFailure);
}

void CHWOperation::Temperature(ETempChannel eChannel) {
    m_rHW.SetTempControl(0.0f, 0);
    NLogQuery::Post(TranslatedText("Temperature control is disabled."), NLogQuery::ceDefaultError);
    // The channel's resistance with the reference in place; the simulated block is brought to the
    // reference's temperature first.
    auto fcnOhms = [&](float flReference) {
        if (m_rHW.IsSimulated())
            SimulateReference(flReference);
        // A reading the board gave with the reference in place, after the answer.
        const SHWState s = ReadingFor(MarkStep(m_rHW));
        return eChannel == ceTempChannelInlet ? s.flInletOhms : s.flBlockOhms;
    };

    CLogUIInput lowForm(TranslatedText("Insert low temperature reference."));
    lowForm.Add("Standard SN", CStr(), ciSerialLength);
    lowForm.Add("Reference", DPycTemperatureLowCal());
    AskCalibrationForm(lowForm);
    const CStr cszSerial = lowForm.GetString("Standard SN");
    const float flLow = static_cast<float>(lowForm.GetDouble("Reference"));
    const float flRLow = fcnOhms(flLow);

    CLogUIInput highForm(TranslatedText("Insert high temperature reference."));
    highForm.Add("Reference", DPycTemperatureHighCal());
    AskCalibrationForm(highForm);
    const float flHigh = static_cast<float>(highForm.GetDouble("Reference"));
    const float flRHigh = fcnOhms(flHigh);

    CLogUIInput checkForm(TranslatedText("Insert check temperature reference."));
    checkForm.Add("Reference", DPycTemperatureCheckCal());
    AskCalibrationForm(checkForm);
    const double dCheck = checkForm.GetDouble("Reference");
    const float flRCheck = fcnOhms(static_cast<float>(dCheck));

    const CRTDCal cCal = CRTDCal::FromTwoPoints(flRLow, flLow, flRHigh, flHigh);
    const float flNominal = CHWInterface::NominalTempCal().Slope();
    if (!SlopeNearNominal(cCal.Slope(), flNominal))
        FailCalibration(
            Fmt(TranslatedText("Temperature slope calibration too far from nominal (cal: %.4f, nom: "
                               "%.4f, max error frac allowed: %.2f). Calibration canceled.")) %
            cCal.Slope() % flNominal % cflMaxSlopeErrorFrac);
    const float flRead = cCal.CalFromRaw(flRCheck);
    if (!(std::fabs(static_cast<double>(flRead) - dCheck) <= static_cast<double>(cflMaxTempCheckError)))
        FailCalibration(
            Fmt(TranslatedText("Temperature check too far from reference (check: %.4f °C, ref: %.4f "
                               "°C, max error allowed: %.4f °C). Calibration canceled.")) %
            flRead % dCheck % cflMaxTempCheckError);

    rapidjson::Document doc(rapidjson::kObjectType);
    auto &rAlloc = doc.GetAllocator();
    doc.AddMember("channel", eChannel == ceTempChannelInlet ? "I" : "B", rAlloc);
    doc.AddMember("slope", Number(cCal.Slope()), rAlloc);
    doc.AddMember("raw_resistance", Number(cCal.Point().first), rAlloc);
    doc.AddMember("actual_resistance", Number(cCal.Point().second), rAlloc);
    doc.AddMember("check_reference", Number(static_cast<float>(dCheck)), rAlloc);
    doc.AddMember("check_reading", Number(flRead), rAlloc);
    doc.AddMember("gauge_sn", ToJson(rAlloc, cszSerial), rAlloc);
    Send(NWebApp::cszHWCalSaveRTD, doc);
    SetStatus("");
}

void CHWOperation::Pressure() {
    const CStr cszWaiting = TranslatedText("Waiting for user input.");
    // The chambers that the doses filled are never left under pressure. The calibration has ended by
    // then: a cancel that stops this vent (a board in error) leaves the way it ended as it was.
    const auto VentEarly = [this] {
        try {
            Terminate(true);
        } catch (const cancel_exception &) {
        }
    };
    // The readings and answers, taken while the chambers are filled.
    double dAtm = 0.0;
    double dCheckRef = 0.0;
    double dHighGauge = 0.0;
    float flVLow = 0.0f;
    float flVCheck = 0.0f;
    float flVHigh = 0.0f;
    CStr szSerial;
    try {
        CloseAllValves();
        Vent();

        SetStatus(cszWaiting);
        CLogUIInput atmForm{CStr()};
        atmForm.Add("Atmospheric Pressure", DPycPressureAbsLowCal());
        AskCalibrationForm(atmForm);
        dAtm = atmForm.GetDouble("Atmospheric Pressure");
        // No calibration from a reading that is not finite, and no dose towards one. Each
        // reading is one the board gave after the user answered, with the step's valves: the
        // vented chambers here, the dosed ones below.
        const SHWState cAmbient = StateFor(MarkStep(m_rHW, m_vVentAll, AllValvesBut(m_vVentAll)));
        const float flAmbient = cAmbient.flPressure;
        flVLow = cAmbient.flPressureVolts;

        Dose(flAmbient + cflCheckFillAboveAmbient);
        SetStatus(cszWaiting);
        CLogUIInput checkForm{CStr()};
        checkForm.Add("Gauge SN", CStr(), ciSerialLength);
        checkForm.Add("Reference", DPycPressureGaugeCheckCal());
        AskCalibrationForm(checkForm);
        szSerial = checkForm.GetString("Gauge SN");
        dCheckRef = dAtm + checkForm.GetDouble("Reference");
        flVCheck = StateFor(MarkStep(m_rHW, m_vDosed, AllValvesBut(m_vDosed))).flPressureVolts;

        Dose(flAmbient + cflHighFillAboveAmbient);
        SetStatus(cszWaiting);
        CLogUIInput highForm{CStr()};
        highForm.Add("Reference", DPycPressureGaugeHighCal());
        AskCalibrationForm(highForm);
        dHighGauge = highForm.GetDouble("Reference");
        flVHigh = StateFor(MarkStep(m_rHW, m_vDosed, AllValvesBut(m_vDosed))).flPressureVolts;

        Vent();
        CloseAllValves();
    } catch (const cancel_exception &) {
        VentEarly();
        throw;
    } catch (const error_exception &) {
        VentEarly();
        throw;
    }
    const float flAtm = static_cast<float>(dAtm);
    const float flSlope =
        flVLow == flVHigh ? 0.0f : (static_cast<float>(dAtm + dHighGauge) - flAtm) / (flVHigh - flVLow);
    const CPointSlopeCal cCal(flSlope, flVLow, flAtm);
    const float flNominal = CHWInterface::NominalPressureCal().Slope();
    if (!SlopeNearNominal(flSlope, flNominal))
        FailCalibration(
            Fmt(TranslatedText("Pressure slope calibration too far from nominal (cal: %.1f psia/V, "
                               "nom: %.1f psia/V, max error frac allowed: %.2f). Calibration "
                               "canceled.")) %
            flSlope % flNominal % cflMaxSlopeErrorFrac);
    const float flRead = cCal.CalFromRaw(flVCheck);
    if (!(std::fabs(static_cast<double>(flRead) - dCheckRef) <= cdMaxPressureCheckError))
        FailCalibration(
            Fmt(TranslatedText("Pressure check too far from reference (check: %.4f psia, ref: %.4f "
                               "psia, max error allowed: %.4f psia). Calibration canceled.")) %
            flRead % dCheckRef % cdMaxPressureCheckError);
    m_rHW.SetLastP0(flAtm);

    rapidjson::Document doc(rapidjson::kObjectType);
    auto &rAlloc = doc.GetAllocator();
    doc.AddMember("slope", Number(flSlope), rAlloc);
    doc.AddMember("voltage", Number(flVLow), rAlloc);
    doc.AddMember("pressure", Number(flAtm), rAlloc);
    doc.AddMember("check_reference", Number(static_cast<float>(dCheckRef)), rAlloc);
    doc.AddMember("check_reading", Number(flRead), rAlloc);
    doc.AddMember("gauge_sn", ToJson(rAlloc, szSerial), rAlloc);
    Send(NWebApp::cszHWCalSavePressure, doc);
    SetStatus("");
}

} // namespace NOperation
