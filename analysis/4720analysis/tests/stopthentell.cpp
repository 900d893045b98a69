/*
 * Turns the records of a stop into facts a test can check: when the valves closed and what the web
 * application heard. A test takes a Moment before it provokes the stop, gets the closing times
 * from the board's frame log or the simulator's polled state, and hands both to
 * ExpectStoppedThenTold. ToldWithTimes brings the posts since the moment into one list of prefixed
 * lines, which Told, SecondsUntilTold, HasEnded and the final check read. The moment carries a
 * post count and two clocks, since frames and posts are timed differently.
 */
#include "stopthentell.h"

#include "operations/udpclientfunctions.h"
#include "records/operstatus.h"
#include "testsupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <thread>
#include <utility>

namespace {

// A log entry's "action": shown to the user, or only logged.
constexpr int ciActionPost = 2;
constexpr int ciActionLog = 0;

constexpr uint8_t cubSetValves = 36;

// Told's entries of an end.
constexpr char cszEndPrefix[] = "end: ";

// Told, each entry with the seconds from the moment until the stand-in received it.
std::vector<std::pair<std::string, double>> ToldWithTimes(const NTest::CWebAppStandin &cWeb,
                                                          const SMoment &cFrom) {
    const std::vector<NTest::SWebPost> vPosts = cWeb.Posts();
    std::vector<std::pair<std::string, double>> v;
    for (size_t i = cFrom.uiPosts; i < vPosts.size(); ++i) {
        const NTest::SWebPost &c = vPosts[i];
        const double dSec = c.dTime - cFrom.dEpoch;
        if (c.szPath == "/rest/otheroper_done/" || c.szPath == "/rest/anldone/") {
            v.emplace_back(cszEndPrefix + c.szBody, dSec);
            continue;
        }
        const rapidjson::Document doc = c.Json();
        // Each member is tested for presence and type first, as rapidjson asserts on access to a
        // missing member or the wrong type. Posts to other paths drop out here.
        if (c.szPath != "/rest/log_query/add_log_entry/" || !doc.IsObject() || !doc.HasMember("action") ||
            !doc["action"].IsInt() || !doc.HasMember("message") || !doc["message"].IsString())
            continue;
        const int iAction = doc["action"].GetInt();
        if (iAction == ciActionPost || iAction == ciActionLog)
            v.emplace_back((iAction == ciActionPost ? "post: " : "log: ") +
                               std::string(doc["message"].GetString()),
                           dSec);
    }
    return v;
}

// The end notices of the operation uiOperID, and of the analysis uiAnlID, whatever their state,
// begin with these.
std::string EndOf(uint32_t uiOperID) {
    // The comma closes the number: without it the prefix for 12 would also fit an end of 123.
    return cszEndPrefix + ("{\"operID\":" + std::to_string(uiOperID) + ",");
}
std::string AnalysisEndOf(uint32_t uiAnlID) {
    return cszEndPrefix + ("{\"anl_id\":" + std::to_string(uiAnlID) + ",");
}

bool HasOneThat(const NTest::CWebAppStandin &cWeb, const SMoment &cFrom,
                const std::function<bool(const std::string &)> &fcnIs) {
    const std::vector<std::string> v = Told(cWeb, cFrom);
    return std::any_of(v.begin(), v.end(), fcnIs);
}

} // namespace

SMoment Moment(const NTest::CWebAppStandin &cWeb) {
    SMoment s;
    // The count is read before the clocks, so a post that arrives in between still belongs to the
    // time after the moment, perhaps with a slightly negative time.
    s.uiPosts = cWeb.Posts().size();
    s.dMs = NTest::BoardClockMs();
    s.dEpoch = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    return s;
}

std::vector<SValveFrame> BoardValveFrames(const NTest::CBoardEmulator &cBoard, double dFromMs) {
    std::vector<SValveFrame> v;
    // The mask is the third byte, hence the size of at least 3. The cast matters where char is
    // signed: inlet and sample open, 0x88, must read 136 and not -120.
    for (const NTest::SBoardFrame &c : cBoard.Frames("rx"))
        if (c.dTimeMs >= dFromMs && c.szBytes.size() >= 3 &&
            static_cast<uint8_t>(c.szBytes[1]) == cubSetValves)
            v.push_back({c.dTimeMs, static_cast<uint8_t>(c.szBytes[2])});
    return v;
}

std::vector<int> BoardOpeningMasks(const NTest::CBoardEmulator &cBoard, double dFromMs) {
    std::vector<int> vi;
    for (const SValveFrame &c : BoardValveFrames(cBoard, dFromMs))
        if (c.iMask != 0)
            vi.push_back(c.iMask);
    return vi;
}

SValvesClosed BoardValvesClosed(const NTest::CBoardEmulator &cBoard, const SMoment &cFrom, int iTimeoutMs) {
    SValvesClosed s;
    NTest::WaitFor(
        [&] {
            // Each poll reads the log again from the moment, so the result starts fresh. Masks
            // 0x88 at 0.2 s, 0x08 at 0.5 s and 0 at 0.8 s give an inlet time of 0.5 and a total of
            // 0.8; a timeout before the last leaves dAll at -1 and keeps dInlet.
            s = SValvesClosed();
            for (const SValveFrame &c : BoardValveFrames(cBoard, cFrom.dMs)) {
                const int iMask = c.iMask;
                const double dSec = (c.dMs - cFrom.dMs) / 1000.0;
                if (s.dInlet < 0.0 && (iMask & ciBoardInlet) == 0)
                    s.dInlet = dSec;
                if (iMask == 0) {
                    s.dAll = dSec;
                    return true;
                }
            }
            return false;
        },
        iTimeoutMs);
    return s;
}

SValvesClosed SimulatorValvesClosed(const SMoment &cFrom, int iTimeoutMs) {
    SValvesClosed s;
    while (NTest::BoardClockMs() - cFrom.dMs < iTimeoutMs) {
        const SHWState c = UDPGetHWState();
        // The clock is read after the reply, so the time given is no earlier than the state it
        // describes.
        const double dSec = (NTest::BoardClockMs() - cFrom.dMs) / 1000.0;
        if (s.dInlet < 0.0 && !c.afValveOpen[ceInletValve])
            s.dInlet = dSec;
        if (c.afValveOpen == TValveStates{}) {
            s.dAll = dSec;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return s;
}

std::vector<std::string> Told(const NTest::CWebAppStandin &cWeb, const SMoment &cFrom) {
    std::vector<std::string> v;
    for (const auto &c : ToldWithTimes(cWeb, cFrom))
        v.push_back(c.first);
    return v;
}

double SecondsUntilTold(const NTest::CWebAppStandin &cWeb, const SMoment &cFrom, const std::string &cszTold) {
    for (const auto &c : ToldWithTimes(cWeb, cFrom))
        if (c.first == cszTold)
            return c.second;
    return -1.0;
}

// With 7 and C this gives end: {"operID":7,"state":"C"}, which has to match the posted body
// character for character.
std::string EndNotice(uint32_t uiOperID, const char *cszState) {
    return EndOf(uiOperID) + "\"state\":\"" + cszState + "\"}";
}

std::string AnalysisEndNotice(uint32_t uiAnlID, const char *cszState) {
    return AnalysisEndOf(uiAnlID) + "\"state\":\"" + cszState + "\"}";
}

std::string AnalysisEndState(uint32_t uiAnlID, const std::vector<std::string> &cvszTold) {
    if (cvszTold.empty())
        return "";
    // Another last line, such as a state X or a late log line, comes back whole, so a failed
    // comparison shows it.
    for (const char *csz : {"C", "E"})
        if (cvszTold.back() == AnalysisEndNotice(uiAnlID, csz))
            return csz;
    return cvszTold.back();
}

std::optional<NTest::SWebPost> LastRunData(const NTest::CWebAppStandin &cWeb, uint32_t uiAnlID) {
    const std::vector<NTest::SWebPost> cvPosts = cWeb.Posts("/rest/anldata/");
    if (cvPosts.empty() ||
        cvPosts.back().szBody.find("\"anl_id\":" + std::to_string(uiAnlID) + ",") == std::string::npos)
        return std::nullopt;
    return cvPosts.back();
}

bool HasEnded(const NTest::CWebAppStandin &cWeb, uint32_t uiID, const SMoment &cFrom) {
    // Both forms are tried because the caller gives a bare number; rfind with position 0 tests for
    // a prefix only. The default moment has a count of 0 and so covers the whole record.
    const std::string cszOperation = EndOf(uiID);
    const std::string cszAnalysis = AnalysisEndOf(uiID);
    return HasOneThat(cWeb, cFrom, [&](const std::string &csz) {
        return csz.rfind(cszOperation, 0) == 0 || csz.rfind(cszAnalysis, 0) == 0;
    });
}

void ExpectStoppedThenTold(const SValvesClosed &cClosed, double dBoundSec, const NTest::CWebAppStandin &cWeb,
                           const SMoment &cFrom, std::vector<std::string> vszTold,
                           const std::string &cszEnd) {
    printf("Closed after the moment: the inlet at %.2f s, every valve at %.2f s.\n", cClosed.dInlet,
           cClosed.dAll);
    // A valve not seen closed within the wait has -1, which would pass the upper bound, so the
    // lower one is needed too.
    EXPECT_GE(cClosed.dInlet, 0.0) << "the inlet stayed open";
    EXPECT_LE(cClosed.dInlet, dBoundSec) << "seconds until the inlet closed";
    EXPECT_GE(cClosed.dAll, 0.0) << "a valve stayed open";
    EXPECT_LE(cClosed.dAll, dBoundSec) << "seconds until every valve closed";
    vszTold.push_back(cszEnd);
    // Whatever end: a wrong one is told below.
    EXPECT_TRUE(NTest::WaitFor(
        [&] {
            return HasOneThat(cWeb, cFrom,
                              [](const std::string &csz) { return csz.rfind(cszEndPrefix, 0) == 0; });
        },
        100000))
        << "no end";
    for (const auto &c : ToldWithTimes(cWeb, cFrom))
        printf("Told at %6.2f s: %s\n", c.second, c.first.c_str());
    // The end must come last and once: anything told in addition, before or after it, fails the
    // comparison.
    EXPECT_EQ(Told(cWeb, cFrom), vszTold);
    // Waits up to 10 s and doesn't read just once, as the status may turn idle only after the end
    // was told.
    EXPECT_TRUE(
        NTest::WaitFor([] { return UDPGetOperationStatus().eOperation == NOperation::ceIdle; }, 10000));
}

void ExpectStoppedThenTold(const SValvesClosed &cClosed, double dBoundSec, const NTest::CWebAppStandin &cWeb,
                           const SMoment &cFrom, std::vector<std::string> vszTold, uint32_t uiOperID,
                           const char *cszState) {
    ExpectStoppedThenTold(cClosed, dBoundSec, cWeb, cFrom, std::move(vszTold), EndNotice(uiOperID, cszState));
}
