// Every function converts and checks its arguments first, then releases the interpreter lock for
// the send (and a query's wait of up to two seconds), so that a program that does not answer
// stalls only the calling thread; the result is built after the lock is taken back. The client
// functions serialise the threads' queries themselves. A call that fails its checks sends nothing.
#include "udpfunctions.h"

#include "finitevalues.h"
#include "pythontext.h"

#include "linux/udpprocess.h"
#include "linux/udprequestresponse.h"
#include "operations/udpclientfunctions.h"
#include "operations/uirequestprotocol.h"

#include <boost/python/def.hpp>
#include <boost/python/errors.hpp>
#include <boost/python/str.hpp>

#include <Python.h>

#include <string>
#include <utility>

namespace NI4720 {
namespace {

namespace bp = boost::python;
using namespace NUIRequest;

class CReleasedInterpreter {
public:
    CReleasedInterpreter() : m_pState(PyEval_SaveThread()) {}
    CReleasedInterpreter(const CReleasedInterpreter &) = delete;
    CReleasedInterpreter &operator=(const CReleasedInterpreter &) = delete;
    ~CReleasedInterpreter() { PyEval_RestoreThread(m_pState); }

private:
    PyThreadState *m_pState;
};

// A client function called with the interpreter lock released; same arguments and result. An
// argument holding a float that is not finite is refused first.
template <auto F> struct TReleased;
template <class R, class... A, R (*F)(A...)> struct TReleased<F> {
    static R Call(A... a) {
        (CheckFinite(a), ...);
        CReleasedInterpreter released;
        return F(std::forward<A>(a)...);
    }
};
template <class F> auto Released(F f) {
    CReleasedInterpreter released;
    return f();
}

[[noreturn]] void RaiseValueError(const std::string &csz) {
    PyErr_SetString(PyExc_ValueError, csz.c_str());
    throw bp::error_already_set();
}

// The UTF-8 of a text argument of request TReq, refused when the datagram could not hold it (the
// server would never see it). A NUL would end the text there (a path would name another file).
template <class TReq> std::string RequestText(const bp::str &cText, const char *cszName) {
    std::string sz = Utf8Text(cText.ptr(), cszName);
    constexpr size_t cuiMax = CUDPProcess::cuiMaxDatagram - 8 - FixedPayloadBytes<TReq>();
    if (sz.size() > cuiMax)
        RaiseValueError(std::string(cszName) + ": " + std::to_string(sz.size()) +
                        " bytes do not fit in one request (at most " + std::to_string(cuiMax) + ")");
    return sz;
}

// Values the server would drop without a word.
int CheckedRange(int i, int iLast, const char *cszName) {
    if (i < 0 || i > iLast)
        RaiseValueError(std::string(cszName) + ": " + std::to_string(i) + " is not in 0 to " +
                        std::to_string(iLast));
    return i;
}

void OpenValve(int iValve) {
    const int i = CheckedRange(iValve, ceValveNum - 1, "valve");
    Released([i] { UDPOpenValve(i); });
}
void CloseValve(int iValve) {
    const int i = CheckedRange(iValve, ceValveNum - 1, "valve");
    Released([i] { UDPCloseValve(i); });
}
void OtherOperation(unsigned int uiOperID, int iOperation) {
    const int i = CheckedRange(iOperation, NOperation::ceOtherOpNum - 1, "operation");
    Released([uiOperID, i] { UDPOtherOperation(uiOperID, i); });
}
void DownloadPCBSoftware(const bp::str &cPath) {
    const std::string sz = RequestText<TDownloadPCBSoftware>(cPath, "firmware file");
    Released([&sz] { UDPDownloadPCBSoftware(sz); });
}
void ScriptOperation(unsigned int uiOperID, const bp::str &cPath) {
    const std::string sz = RequestText<TScriptOperation>(cPath, "script");
    Released([uiOperID, &sz] { UDPScriptOperation(uiOperID, sz); });
}
void SetDiagnosticLog(bool fOn, const bp::str &cPath) {
    const std::string sz = RequestText<TSetDiagnosticLog>(cPath, "log file");
    Released([fOn, &sz] { UDPSetDiagnosticLog(fOn, sz); });
}
void SetScriptStatus(const bp::str &cText) {
    const std::string sz = RequestText<TSetScriptStatus>(cText, "status text");
    Released([&sz] { UDPSetScriptStatus(sz); });
}

// The base library's requests, on the client of the calling process (a process forked after the
// import gets its own).
void UpdateUnitSelections(const bp::str &cJson) {
    const std::string sz = RequestText<NCommonRequest::TUpdateUnitSelections>(cJson, "unit selections");
    Released([&sz] { GetUDP()->UpdateUnitSelections(sz); });
}
void SetTranslationLocale(const bp::str &cLocale, const bp::str &cTimeZone) {
    const std::string szLocale = RequestText<NCommonRequest::TSetTranslationLocale>(cLocale, "locale");
    const std::string szZone = RequestText<NCommonRequest::TSetTimeZone>(cTimeZone, "time zone");
    Released([&] {
        CUDPRequestResponse *pClient = GetUDP();
        pClient->SetTranslationLocale(szLocale);
        pClient->SetTimeZone(szZone);
    });
}
void LogQueryUserResponded(int iPID, int iResp) {
    Released([=] { GetUDP()->LogQueryUserResponded(iPID, iResp); });
}
void LogQueryInputUserResponded(int iPID, int iResp, const bp::str &cJson) {
    const std::string sz = RequestText<NCommonRequest::TLogQueryInputUserResponded>(cJson, "answered form");
    Released([&] { GetUDP()->LogQueryInputUserResponded(iPID, iResp, sz); });
}

} // namespace

void RegisterUDPFunctions() {
    using bp::def;
    def("UDPIsReady", &TReleased<&UDPIsReady>::Call);
    def("UDPGetHWState", &TReleased<&UDPGetHWState>::Call);
    def("UDPSetConfig", &TReleased<&UDPSetConfig>::Call);
    def("UDPOpenValve", &OpenValve);
    def("UDPCloseValve", &CloseValve);
    def("UDPSetLEDColor", &TReleased<&UDPSetLEDColor>::Call);
    def("UDPSetTempControl", &TReleased<&UDPSetTempControl>::Call);
    def("UDPSetBlockTempCal", &TReleased<&UDPSetBlockTempCal>::Call);
    def("UDPSetInletTempCal", &TReleased<&UDPSetInletTempCal>::Call);
    def("UDPSetPressureCal", &TReleased<&UDPSetPressureCal>::Call);
    def("UDPSetTempTarget", &TReleased<&UDPSetTempTarget>::Call);
    def("UDPSetSimSampleVolume", &TReleased<&UDPSetSimSampleVolume>::Call);
    def("UDPSetSimInletPressure", &TReleased<&UDPSetSimInletPressure>::Call);
    def("UDPDownloadPCBSoftware", &DownloadPCBSoftware);
    def("UDPSetValvesAndWaitTime", &TReleased<&UDPSetValvesAndWaitTime>::Call);
    def("UDPSetValvesAndWaitPressure", &TReleased<&UDPSetValvesAndWaitPressure>::Call);
    def("UDPSetValvesAndWaitEvac", &TReleased<&UDPSetValvesAndWaitEvac>::Call);
    def("UDPHWIsOperationActive", &TReleased<&UDPHWIsOperationActive>::Call);
    def("UDPHWIsTemperatureStable", &TReleased<&UDPHWIsTemperatureStable>::Call);
    def("UDPGetOperationStatus", &TReleased<&UDPGetOperationStatus>::Call);
    def("UDPCancelOperation", &TReleased<&UDPCancelOperation>::Call);
    def("UDPResumeOperation", &TReleased<&UDPResumeOperation>::Call);
    def("UDPSkipWait", &TReleased<&UDPSkipWait>::Call);
    def("UDPStartAnalysis", &TReleased<&UDPStartAnalysis>::Call);
    def("UDPStartVolumeCalibration", &TReleased<&UDPStartVolumeCalibration>::Call);
    def("UDPStartInsertMeasurement", &TReleased<&UDPStartInsertMeasurement>::Call);
    def("UDPHWTempCalibration", &TReleased<&UDPHWTempCalibration>::Call);
    def("UDPHWPressCalibration", &TReleased<&UDPHWPressCalibration>::Call);
    def("UDPOtherOperation", &OtherOperation);
    def("UDPScriptOperation", &ScriptOperation);
    def("UDPSkipScriptTermination", &TReleased<&UDPSkipScriptTermination>::Call);
    def("UDPSetIdlePurge", &TReleased<&UDPSetIdlePurge>::Call);
    def("UDPSetPurgeFlowInfo", &TReleased<&UDPSetPurgeFlowInfo>::Call);
    def("UDPCancelIdlePurges", &TReleased<&UDPCancelIdlePurges>::Call);
    def("UDPSetDiagnosticLog", &SetDiagnosticLog);
    def("UDPSetScriptStatus", &SetScriptStatus);
    def("UDPNotifyAnalysisSeen", &TReleased<&UDPNotifyAnalysisSeen>::Call);
    def("UDPNotifyMessageShown", &TReleased<&UDPNotifyMessageShown>::Call);

    def("UDPUpdateUnitSelections", &UpdateUnitSelections);
    def("UDPSetTranslationLocale", &SetTranslationLocale);
    def("UDPLogQueryUserResponded", &LogQueryUserResponded);
    def("UDPLogQueryInputUserResponded", &LogQueryInputUserResponded);
}

} // namespace NI4720
