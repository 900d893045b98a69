// The leak test: three chamber configurations, each filled, settled and watched for a minute.
#include "operations/hwoperation.h"

#include "base/fmt.h"
#include "base/timetimer.h"
#include "hardware/hwprocess.h"
#include "hardware/translatedtext.h"
#include "log-query/logquery.h"
#include "operations/analysis.h"
#include "operations/operexceptions.h"

#include <algorithm>
#include <cmath>

namespace NOperation {

namespace {

constexpr float cflFillAboveP0 = 19.5f;      // psi
constexpr float cflMinBelowTarget = 1.0f;    // psi
constexpr float cflMaxPressureRate = 0.004f; // psi/min
constexpr float cflMaxTempRate = 0.025f;     // C/min
constexpr float cflKPaPerPsi = 6.89476f;
constexpr float cflMaxPressureRateKPa = cflMaxPressureRate * cflKPaPerPsi;
constexpr int ciLeakVentSec = 5;
constexpr int ciPreSettleSec = 5;
constexpr int ciSettleSec = 30;
constexpr int ciHoldSec = 60;

struct SLeakTestInfo {
    CStr szTestName;
    EFillType eFillType;
    const TValveVector &vEquilOpen;
    float flPressureRate = 0.0f; // psi/min
};

// A change between two readings per minute of the time that really passed between them: the
// operation may notice the end of the hold late (a loaded machine, a slow post), a silent board may
// give the end's reading late, and the change goes on meanwhile. Readings within the same
// millisecond count as 1 ms apart.
float PerMinute(float flChange, CTimeInterval between) {
    return static_cast<float>(flChange / std::max(between, CTimeInterval(1u)).FullPrecMinutes());
}

void Log(const char *cszEnglish) {
    NLogQuery::LogToFileOnly(TranslatedText(cszEnglish), NLogQuery::ceDefaultError);
}

} // namespace

void CHWOperation::LeakTest() {
    RunThenEnd(
        m_rStatusProcess, {"Leak Test completed.", "Leak Test canceled.", "Leak Test error."},
        [this] {
            CloseAllValves();
            Log("Leak Test started.");
            m_rHW.SetLEDState(CHWProcess::ceLEDWaitingForUser);
            if (NLogQuery::OKCancel(TranslatedText("Make sure the sample chamber is empty."), 0,
                                    NLogQuery::ceDefaultError)
                    .IsCancel())
                throw cancel_exception();
            m_rHW.SetLEDState(CHWProcess::ceLEDAnalysis);
            CAnalysis analysis(SOtherOperationParameters(), m_rHW, m_rStatusProcess);
            analysis.SetTempAndWaitForStable(m_rHW.GetState().flTempControlTarget, CTimeInterval());
            TimedStep(m_vVentAll, ciLeakVentSec, {}, "Venting for %d of %d s.", ceVenting);

            SLeakTestInfo aTests[] = {
                {TranslatedText("Reference Chamber"), ceFillRef, m_vReference},
                {TranslatedText("Both Chambers"), ceFillBoth, m_vEquilSampRef},
                {TranslatedText("Sample Chamber"), ceFillSampVentRef, m_vEquilSampVentRef}};
            CStr szResult;
            const float flTarget = m_rHW.GetLastP0() + cflFillAboveP0;
            const float flMinStart = flTarget - cflMinBelowTarget;
            for (SLeakTestInfo &rTest : aTests) {
                CloseAllValves();
                TimedStep(rTest.vEquilOpen, ciPreSettleSec, rTest.vEquilOpen,
                          "Equilibrating for %d of %d s.");
                analysis.Fill(flTarget, rTest.eFillType, [] { return CStr(); });
                TimedStep(rTest.vEquilOpen, ciSettleSec, rTest.vEquilOpen, "Equilibrating for %d of %d s.");
                // Each end of the hold is a reading the board gave at or after it, pressure and
                // temperature alike; the rates run over the time between seeing the two.
                const TValveVector cvClosed = AllValvesBut(rTest.vEquilOpen);
                const SHWState cStart = StateFor(MarkStep(m_rHW, rTest.vEquilOpen, cvClosed));
                const CTimeTimer sinceStart;
                const float flStartP = CheckPressureOutOfRange(cStart.flPressure);
                const float flStartT = cStart.flBlockTemp;
                if (flStartP < flMinStart) {
                    szResult =
                        Fmt(TranslatedText("Leak Test failed during %s sub-test. Pressure: %0.4f psia (%0.4f "
                                           "kPa), min allowed pressure: %0.4f psia (%0.4f kPa).")) %
                        rTest.szTestName % flStartP % (flStartP * cflKPaPerPsi) % flMinStart %
                        (flMinStart * cflKPaPerPsi);
                    break;
                }
                TimedStep(rTest.vEquilOpen, ciHoldSec, rTest.vEquilOpen, "Waiting for %d of %d s.");
                const SHWState cEnd = StateFor(MarkStep(m_rHW, rTest.vEquilOpen, cvClosed));
                const CTimeInterval between = sinceStart.Elapsed();
                const float flEndT = cEnd.flBlockTemp;
                const float flEndP = CheckPressureOutOfRange(cEnd.flPressure);
                const float flTempRate = PerMinute(flEndT - flStartT, between);
                rTest.flPressureRate = PerMinute(flEndP - flStartP, between);
                // A rate that is not a number (a temperature reading that is not) is no pass.
                if (!(std::fabs(flTempRate) <= cflMaxTempRate)) {
                    szResult =
                        Fmt(TranslatedText("Leak Test failed during %s sub-test. Temperature rate: %0.3f "
                                           "°C/min, max allowed rate: +/-%0.3f °C/min.")) %
                        rTest.szTestName % flTempRate % cflMaxTempRate;
                    break;
                }
                if (!(std::fabs(rTest.flPressureRate) <= cflMaxPressureRate)) {
                    szResult =
                        Fmt(TranslatedText("Leak Test failed during %s sub-test. Leak rate: %0.4f psi/min "
                                           "(%0.4f kPa/min), max allowed rate: +/-%0.4f psi/min (%0.4f "
                                           "kPa/min).")) %
                        rTest.szTestName % rTest.flPressureRate % (rTest.flPressureRate * cflKPaPerPsi) %
                        cflMaxPressureRate % cflMaxPressureRateKPa;
                    break;
                }
            }
            if (szResult.IsEmpty()) {
                boost::format fmt = Fmt(
                    TranslatedText("Leak Test passed. Leak rate for %s: %0.4f psi/min (%0.4f kPa/min), %s: "
                                   "%0.4f psi/min (%0.4f kPa/min), %s: %0.4f psi/min (%0.4f kPa/min)."));
                for (const SLeakTestInfo &rc : {aTests[2], aTests[0], aTests[1]})
                    fmt % rc.szTestName % rc.flPressureRate % (rc.flPressureRate * cflKPaPerPsi);
                szResult = CStr(fmt);
            }
            NLogQuery::Post(szResult, NLogQuery::ceDefaultError);
        },
        [this] { Terminate(true); });
}

} // namespace NOperation
