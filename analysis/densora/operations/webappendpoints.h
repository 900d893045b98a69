#pragma once
// The web application's endpoints that the instrument posts to: paths below its address, which
// the platform paths hold (SPlatformPaths::szWebAppAddress, "127.0.0.1:8000" on the instrument).
// Every URL is built by Url from one of these paths. A post's outcome is examined only for the run
// data and the ends of operations, which the operation process keeps until they are delivered
// (endofoperation.h).

#include <string>

namespace NWebApp {

// Once, after every process has been started; empty body.
constexpr const char *cszInitAnal = "/rest/init_anal/";
// The whole run after every new expansion point: analysis, chamber-volume calibration, insert
// measurement.
constexpr const char *cszAnlData = "/rest/anldata/";
constexpr const char *cszCalData = "/rest/caldata/";
constexpr const char *cszInsMeasRunData = "/rest/insmeas_run_data/";
// One recorded equilibration curve ("anl_id" and a 1-based "run" whatever the operation).
constexpr const char *cszEquilData = "/rest/equildata/";
// The end of an analysis, calibration or insert measurement: its id and the end-state letter
// ("oper_id" for insert measurements).
constexpr const char *cszAnlDone = "/rest/anldone/";
constexpr const char *cszCalDone = "/rest/caldone/";
constexpr const char *cszInsMeasDone = "/rest/insmeas_done/";
// The end of every other operation: {"operID", "state"}.
constexpr const char *cszOtherOperDone = "/rest/otheroper_done/";
// The results of a successful temperature or pressure calibration.
constexpr const char *cszHWCalSaveRTD = "/rest/hwcal_save_rtd/";
constexpr const char *cszHWCalSavePressure = "/rest/hwcal_save_pressure/";
// A failed script operation: {"error"}.
constexpr const char *cszScriptSetError = "/rest/scripts/start/set_error/";
// The root of the log channel's paths (messages, questions, input forms).
constexpr const char *cszLogQuery = "/rest/log_query";

// The web application's address followed by cszPath, as curl takes it.
std::string Url(const char *cszPath);
// The log channel's root URL, for CLogUIPython::Init.
inline std::string LogQueryRoot() { return Url(cszLogQuery); }

} // namespace NWebApp
