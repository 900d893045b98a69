#pragma once
// What the end-to-end suites of an operation's stop measure: how soon after a moment (a cancel, a
// failing transducer) the valves closed, and what the web application was told from then on.

#include "boardemulator.h"
#include "webappstandin.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The board emulator's valve bits (a set bit is an open valve).
constexpr int ciBoardInlet = 0x80;
constexpr int ciBoardSample = 0x08;
constexpr int ciBoardReference = 0x10;
constexpr int ciBoardExpansion = 0x40;
constexpr int ciBoardVent = 0x20;

// A moment, taken just before the test provokes what it watches.
struct SMoment {
    size_t uiPosts = 0;  // the posts the web application had received
    double dMs = 0.0;    // NTest::BoardClockMs()
    double dEpoch = 0.0; // seconds since the epoch, the clock of the stand-in's record
};
SMoment Moment(const NTest::CWebAppStandin &cWeb);

// Seconds after the moment until the inlet was closed and until every valve was; -1 when that did
// not come within the wait.
struct SValvesClosed {
    double dInlet = -1.0;
    double dAll = -1.0;
};

// A valve command the board emulator received: when (ms, its frame log's clock) and its mask.
struct SValveFrame {
    double dMs;
    int iMask;
};
// The valve commands in the frame log from dFromMs on, in the order received.
std::vector<SValveFrame> BoardValveFrames(const NTest::CBoardEmulator &cBoard, double dFromMs);
// The masks of those that open a valve.
std::vector<int> BoardOpeningMasks(const NTest::CBoardEmulator &cBoard, double dFromMs);

// On the board emulator, from the valve commands in its frame log after the moment: waits up to
// iTimeoutMs for one that closes every valve, so that a close however brief counts.
SValvesClosed BoardValvesClosed(const NTest::CBoardEmulator &cBoard, const SMoment &cFrom, int iTimeoutMs);
// On the simulator, from its hardware state read every 20 ms after the moment until every valve
// reads closed, at most iTimeoutMs.
SValvesClosed SimulatorValvesClosed(const SMoment &cFrom, int iTimeoutMs);

// What the web application was told from the moment on, in the order received: "post: " and a
// message to the user, "log: " and a log line, "end: " and the body of an operation's or an
// analysis's end; sample-log lines, questions, forms and data are left out.
std::vector<std::string> Told(const NTest::CWebAppStandin &cWeb, const SMoment &cFrom);
// Seconds after the moment until the web application was first told cszTold (in the form of
// Told); -1 when it was not.
double SecondsUntilTold(const NTest::CWebAppStandin &cWeb, const SMoment &cFrom, const std::string &cszTold);
// The end notice of the operation uiOperID, and that of the analysis uiAnlID, in the form of Told.
std::string EndNotice(uint32_t uiOperID, const char *cszState);
std::string AnalysisEndNotice(uint32_t uiAnlID, const char *cszState);
// Whether an end notice of the operation or the analysis uiID, whatever its state, was received
// since the moment.
bool HasEnded(const NTest::CWebAppStandin &cWeb, uint32_t uiID, const SMoment &cFrom = SMoment());
// How the analysis uiAnlID ended, by the last of cvszTold (in the form of Told): "C", "E", or that
// line whole where it is neither.
std::string AnalysisEndState(uint32_t uiAnlID, const std::vector<std::string> &cvszTold);
// The last run data (/rest/anldata/) the web application received, where it is the analysis
// uiAnlID's.
std::optional<NTest::SWebPost> LastRunData(const NTest::CWebAppStandin &cWeb, uint32_t uiAnlID);

// Expects the inlet and every valve closed within dBoundSec of the moment; waits for an end notice
// and expects the web application told exactly vszTold from the moment on, then cszEnd; the
// operation idle again. Prints what it measured.
void ExpectStoppedThenTold(const SValvesClosed &cClosed, double dBoundSec, const NTest::CWebAppStandin &cWeb,
                           const SMoment &cFrom, std::vector<std::string> vszTold, const std::string &cszEnd);
// The same with the end of the operation uiOperID in the state cszState.
void ExpectStoppedThenTold(const SValvesClosed &cClosed, double dBoundSec, const NTest::CWebAppStandin &cWeb,
                           const SMoment &cFrom, std::vector<std::string> vszTold, uint32_t uiOperID,
                           const char *cszState);
