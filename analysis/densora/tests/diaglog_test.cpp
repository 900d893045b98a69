// The diagnostic data log: the controller composes in this process (as the hardware process
// does), its logger process, forked by the controller, writes the files of a temporary tree.
#include "base/timedate.h"
#include "hardware/diaglogcontroller.h"
#include "hardware/diaglogfiles.h"
#include "hardware/diaglogger.h"
#include "hwtestsupport.h"
#include "linux/platformpaths.h"
#include "log-query/logquery.h"
#include "logrecorder.h"
#include "reportpipe.h"
#include "temppaths.h"
#include "testsupport.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <type_traits>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// A column source whose titles and values the test chooses.
class CColumns : public CDiagLogger {
public:
    using FnLine = std::function<void(std::ostream &)>;
    // Given a controller, the base constructor attaches the source to it, so most tests need no
    // Register call; given null, the source stays unattached until Register. Without fcnLine the
    // source has a title but adds nothing to data lines.
    CColumns(CDiagLogController *pCtrl, std::string szHeader, FnLine fcnLine = nullptr)
        : CDiagLogger(pCtrl), m_szHeader(std::move(szHeader)), m_fcnLine(std::move(fcnLine)) {}
    void LogHeader(std::ostream &rOs) override { rOs << m_szHeader; }
    void LogLine(std::ostream &rOs) override {
        // Calling an empty std::function would throw std::bad_function_call.
        if (m_fcnLine)
            m_fcnLine(rOs);
    }
    // Reads the base's pointer, which the controller clears when it ends before its sources.
    bool IsAttached() const { return m_pLogCtrl != nullptr; }

private:
    std::string m_szHeader;
    FnLine m_fcnLine;
};

// The name is appended as it is, so the folder's path must already end with its separator.
std::string ManualLog(const std::string &cszName) { return PlatformPaths().szManualDiagLogFolder + cszName; }

// The file's lines once fcnDone accepts them (at most 5 s); what it has otherwise.
std::vector<std::string> WaitForLines(const std::string &cszPath,
                                      const std::function<bool(const std::vector<std::string> &)> &fcnDone) {
    std::vector<std::string> v;
    // The writer is another process, so the file is polled: 500 rounds of 10 ms make the 5 s. Each
    // round reads the whole file again, and the condition is tested before the sleep, so a file
    // that is ready costs no wait. A time-out is not reported here; callers must check what they
    // get.
    for (int i = 0; i < 500; ++i) {
        v = NTest::Lines(NTest::ReadFile(cszPath));
        if (fcnDone(v))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return v;
}

// ... once it has at least n.
std::vector<std::string> WaitForLines(const std::string &cszPath, size_t n) {
    // The result can have more than n lines, which is why callers compare the exact size
    // afterwards.
    return WaitForLines(cszPath, [n](const std::vector<std::string> &v) { return v.size() >= n; });
}

// The titles of the registered sources follow this text directly, each bringing its own leading
// tab. Data lines start with a time instead, so this start also tells the two kinds of line apart.
const std::string cszHeaderStart = "Local Time\tElapsed Time (min)";

// A controller with its logger process, ended with the test.
struct SLog {
    CDiagLogController ctrl;
    // Must stay declared after ctrl: its initializer asks ctrl for the process ID, and it is
    // destroyed before ctrl.
    NTest::CChildGuard guard{ctrl.GetProcess().PID()};

    // Every request sent so far has been carried out once the header of a last manual log is in
    // its file. Leaves that log running.
    void Sync() {
        // This works because the logger carries out requests in the order they were sent. It also
        // changes the controller's state to manual on, so a test that checks GetState has to do so
        // before it calls Sync.
        ctrl.SetLog(CDiagLogController::ceManualOn, "sync");
        // A failed ASSERT leaves only Sync, not the test that called it; the test then goes on,
        // already marked as failed.
        ASSERT_EQ(WaitForLines(ManualLog("sync"), 1).size(), 1u);
    }
};

} // namespace

TEST(DiagLog, TheHeaderAndEachDataLineHaveTheirExactForm) {
    // Declared before the log in each test: the controller uses these paths from its construction
    // on, and the logger must have ended before the tree goes away.
    NTest::CTempPlatformPaths paths;
    SLog log;
    // The value is streamed without any format of its own, yet 14.700000 is expected below: the
    // stream that sources receive is already set to fixed notation with six decimals.
    CColumns pressure(&log.ctrl, "\tPressure (psia)", [](std::ostream &r) { r << '\t' << 14.7; });
    CColumns valves(&log.ctrl, "\tInlet", [](std::ostream &r) { r << '\t' << "O"; });
    // A start far from zero shows that minutes count from the switching on: counted from the
    // clock's zero, the first line would read 83.3333. The clock is set in this process after the
    // logger was forked, so the elapsed time has to be worked out on the controller's side.
    CTimeTestClock clock(5000000);
    log.ctrl.SetLog(CDiagLogController::ceAutoOn, "ignored");

    // Minutes since switching on, with 4 decimals.
    const struct {
        // For example 6 ms is 6 / 60000 = 0.0001 min, and 5999 ms is 0.09998 min, which must be
        // rounded to 0.1000 and not cut to 0.0999.
        uint32_t uiElapsedMs;
        const char *cszMinutes;
    } acCases[] = {{0, "0.0000"}, {90000, "1.5000"}, {6, "0.0001"}, {5999, "0.1000"}, {36000000, "600.0000"}};
    // Local time is not fixed by the test, so it is taken before and after the loop and a line may
    // show either value. This holds as long as the text changes at most once while the loop runs.
    const std::string szBefore = CTimeDate::Now().GetBoth();
    for (const auto &c : acCases) {
        clock.Set(5000000 + c.uiElapsedMs);
        log.ctrl.AddLogLine();
    }
    const std::string szAfter = CTimeDate::Now().GetBoth();

    const std::vector<std::string> v = WaitForLines(NDiagLogFile::AutoLogFullPath(1), 6);
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0], "Local Time\tElapsed Time (min)\tPressure (psia)\tInlet");
    for (size_t i = 0; i < std::size(acCases); ++i) {
        const std::string szTail = std::string("\t") + acCases[i].cszMinutes + "\t14.700000\tO";
        EXPECT_TRUE(v[i + 1] == szBefore + szTail || v[i + 1] == szAfter + szTail) << v[i + 1];
    }
    // The last line is ended too, so that whatever is appended next starts on a line of its own.
    EXPECT_EQ(NTest::ReadFile(NDiagLogFile::AutoLogFullPath(1)).back(), '\n');
}

TEST(DiagLog, AnAutomaticStartMovesTheEarlierLogsOneNumberUp) {
    struct SCase {
        std::vector<int> viPresent;
        std::vector<std::pair<int, int>> vMoved; // old number, new number
    };
    std::vector<int> viAll;
    std::vector<std::pair<int, int>> vAllMoved;
    // Twenty logs are the full set: 1 to 19 each move up by one, and 20 has no place to go.
    for (int i = 1; i <= 20; ++i) {
        viAll.push_back(i);
        if (i < 20)
            vAllMoved.push_back({i, i + 1});
    }
    const SCase acCases[] = {
        {viAll, vAllMoved},                // the oldest goes
        {{1, 3}, {{1, 2}, {3, 4}}},        // gaps move up with the logs
        {{}, {}},                          // the first log
        {{20}, {}},                        // only the oldest: gone
        {{2, 19, 20}, {{2, 3}, {19, 20}}}, // 20 deleted before 19 takes its place
    };
    for (const SCase &c : acCases) {
        // Each case gets a fresh tree, and its old logs are written before the automatic start
        // that has to move them.
        NTest::CTempPlatformPaths paths;
        for (int i : c.viPresent)
            NTest::WriteFile(NDiagLogFile::AutoLogFullPath(i), "old " + std::to_string(i) + "\n");
        SLog log;
        log.ctrl.SetLog(CDiagLogController::ceAutoOn, "");
        // Waiting for a number of lines would not do here: before the rotation, number 1 can still
        // be the old log with its one line. Once the header is at number 1, the moves are over,
        // because a header written earlier would have been moved as well. No source is registered,
        // so the header has no further titles.
        const std::vector<std::string> v = WaitForLines(NDiagLogFile::AutoLogFullPath(1), [](const auto &r) {
            return !r.empty() && r[0] == cszHeaderStart;
        });
        ASSERT_EQ(v, std::vector<std::string>{cszHeaderStart});
        // Index 0 is unused and 1 to 20 are the logs; 21 is there to catch a log moved past the
        // last number. The marker keeps a missing file apart from an empty one.
        std::vector<std::string> vszExpected(22, "<none>"), vszFound(22, "<none>");
        vszExpected[1] = cszHeaderStart + "\n";
        for (auto [iOld, iNew] : c.vMoved)
            vszExpected[iNew] = "old " + std::to_string(iOld) + "\n";
        for (int i = 1; i <= 21; ++i)
            if (NTest::Exists(NDiagLogFile::AutoLogFullPath(i)))
                vszFound[i] = NTest::ReadFile(NDiagLogFile::AutoLogFullPath(i));
        EXPECT_EQ(vszFound, vszExpected) << c.viPresent.size() << " logs before";
    }
}

// The states are the controller's own, with the values and the width that travel in requests.
TEST(DiagLog, TheLogStatesAreTheControllersOwn) {
    using EState = CDiagLogController::EDiagLogState;
    // Checked when compiling: std::declval is never evaluated, so no controller is made and no
    // process is forked.
    static_assert(std::is_same_v<decltype(std::declval<const CDiagLogController &>().GetState()), EState>);
    static_assert(std::is_same_v<std::underlying_type_t<EState>, uint16_t>);
    const std::pair<EState, int> aCases[] = {{CDiagLogController::ceManualOn, 0},
                                             {CDiagLogController::ceManualOff, 1},
                                             {CDiagLogController::ceAutoOn, 2},
                                             {CDiagLogController::ceAutoOff, 3}};
    for (const auto &c : aCases)
        EXPECT_EQ(static_cast<int>(c.first), c.second);
}

TEST(DiagLog, ManualAndAutomaticRequestsFollowTheStateRules) {
    struct SStep {
        CDiagLogController::EDiagLogState eState;
        const char *cszName;
    };
    struct SCase {
        const char *cszWhat;
        std::vector<SStep> vSteps; // one data line is added after each
        CDiagLogController::EDiagLogState eFinal;
        // For example, with manual "a" on, then automatic on, then automatic off, the first step
        // gives a header and a line, and the two ignored requests add only their lines: "HDDD" in
        // a, and nothing in the automatic log.
        std::string szAuto, szA, szB; // "H" header, "D" data line, per line of the file
    };
    // A header is written each time a log is switched on, also when the file already has content,
    // hence "HDHD" after on, off and on again. The value 7 fits the enum's 16 bits, so the cast is
    // well defined and the controller itself has to refuse it.
    const SCase acCases[] = {
        {"off at first", {}, CDiagLogController::ceAutoOff, "", "", ""},
        {"automatic on and off",
         {{CDiagLogController::ceAutoOn, ""}, {CDiagLogController::ceAutoOff, ""}},
         CDiagLogController::ceAutoOff,
         "HD",
         "",
         ""},
        {"an automatic request leaves a manual log running",
         {{CDiagLogController::ceManualOn, "a"},
          {CDiagLogController::ceAutoOn, ""},
          {CDiagLogController::ceAutoOff, ""}},
         CDiagLogController::ceManualOn,
         "",
         "HDDD",
         ""},
        {"manual off stops it",
         {{CDiagLogController::ceManualOn, "a"}, {CDiagLogController::ceManualOff, ""}},
         CDiagLogController::ceManualOff,
         "",
         "HD",
         ""},
        {"after manual off automatic requests count again",
         {{CDiagLogController::ceManualOn, "a"},
          {CDiagLogController::ceManualOff, ""},
          {CDiagLogController::ceAutoOn, ""}},
         CDiagLogController::ceAutoOn,
         "HD",
         "HD",
         ""},
        {"manual on overrides automatic",
         {{CDiagLogController::ceAutoOn, ""}, {CDiagLogController::ceManualOn, "a"}},
         CDiagLogController::ceManualOn,
         "HD",
         "HD",
         ""},
        {"a new manual name",
         {{CDiagLogController::ceManualOn, "a"}, {CDiagLogController::ceManualOn, "b"}},
         CDiagLogController::ceManualOn,
         "",
         "HD",
         "HD"},
        {"on again appends to the same file",
         {{CDiagLogController::ceManualOn, "a"},
          {CDiagLogController::ceManualOff, ""},
          {CDiagLogController::ceManualOn, "a"}},
         CDiagLogController::ceManualOn,
         "",
         "HDHD",
         ""},
        {"an unknown state is refused",
         {{CDiagLogController::ceManualOn, "a"}, {static_cast<CDiagLogController::EDiagLogState>(7), ""}},
         CDiagLogController::ceManualOn,
         "",
         "HDD",
         ""},
    };
    for (const SCase &c : acCases) {
        NTest::CTempPlatformPaths paths;
        SLog log;
        CColumns columns(&log.ctrl, "\tX", [](std::ostream &r) { r << "\t1"; });
        // No log runs yet, so this line must not turn up in any file; it is the whole of the "off
        // at first" case.
        log.ctrl.AddLogLine();
        for (const SStep &s : c.vSteps) {
            log.ctrl.SetLog(s.eState, s.cszName);
            log.ctrl.AddLogLine();
        }
        // Has to come before Sync, which switches a manual log on. The controller knows its state
        // at once, whereas the files need the wait.
        EXPECT_EQ(log.ctrl.GetState(), c.eFinal) << c.cszWhat;
        log.Sync();
        // Turns a file into one letter per line; rfind with position 0 is a test for the start of
        // the line. A file that was never made counts as the empty string.
        const auto Kinds = [](const std::string &cszPath) {
            std::string sz;
            for (const std::string &szLine : NTest::Lines(NTest::ReadFile(cszPath)))
                sz += szLine.rfind(cszHeaderStart, 0) == 0 ? "H" : "D";
            return sz;
        };
        EXPECT_EQ(Kinds(NDiagLogFile::AutoLogFullPath(1)), c.szAuto) << c.cszWhat;
        EXPECT_EQ(Kinds(ManualLog("a")), c.szA) << c.cszWhat;
        EXPECT_EQ(Kinds(ManualLog("b")), c.szB) << c.cszWhat;
    }
}

TEST(DiagLog, LinesLostWhileTheLoggerIsStoppedAreCountedOnTheNextLineWritten) {
    NTest::CTempPlatformPaths paths;
    SLog log;
    // Short enough for one request, so no line is skipped for its length, and long enough to fill
    // the pipe well before the bound of 1000 lines.
    CColumns big(&log.ctrl, "\tBig", [](std::ostream &r) { r << '\t' << std::string(3000, 'x'); });
    log.ctrl.SetLog(CDiagLogController::ceAutoOn, "");
    const std::string szFile = NDiagLogFile::AutoLogFullPath(1);
    // The header shows that the logger has taken the start request and opened its file before it
    // is stopped.
    ASSERT_EQ(WaitForLines(szFile, 1).size(), 1u);

    // SIGSTOP cannot be caught or ignored. The stopped process keeps its end of the pipe open, so
    // writes meet a full pipe and not a broken one.
    ASSERT_EQ(kill(log.ctrl.GetProcess().PID(), SIGSTOP), 0);
    size_t uiSent = 0;
    while (uiSent < 1000) {
        log.ctrl.AddLogLine();
        // Leaving before the increment keeps the first skipped line out of uiSent, which thus
        // counts exactly the lines that are in the pipe.
        if (log.ctrl.LinesSkipped() > 0)
            break;
        ++uiSent;
    }
    ASSERT_EQ(log.ctrl.LinesSkipped(), 1) << "the pipe never filled";
    // These calls must return although nobody reads the pipe: a controller that waited for room
    // would hang here, since the logger is continued only further down.
    log.ctrl.AddLogLine();
    log.ctrl.AddLogLine();
    EXPECT_EQ(log.ctrl.LinesSkipped(), 3);
    ASSERT_EQ(kill(log.ctrl.GetProcess().PID(), SIGCONT), 0);

    // Once the logger has written what was sent, the pipe has room again.
    ASSERT_EQ(WaitForLines(szFile, 1 + uiSent).size(), 1 + uiSent);
    // The first line to get through carries the note with the count, and only then does the count
    // return to 0.
    log.ctrl.AddLogLine();
    EXPECT_EQ(log.ctrl.LinesSkipped(), 0);
    log.ctrl.AddLogLine();
    // One header, uiSent lines from the pipe and the two just added make 3 + uiSent. The line with
    // the note is therefore at index 1 + uiSent, and the one after it at 2 + uiSent.
    const std::vector<std::string> v = WaitForLines(szFile, 3 + uiSent);
    ASSERT_EQ(v.size(), 3 + uiSent);
    for (size_t i = 1; i <= uiSent; ++i)
        ASSERT_EQ(v[i].find("skipped"), std::string::npos) << i;
    // The note belongs to the first column, behind the local time, so the other columns keep their
    // places.
    const std::string szFirstColumn = v[1 + uiSent].substr(0, v[1 + uiSent].find('\t'));
    EXPECT_NE(szFirstColumn, "");
    EXPECT_EQ(szFirstColumn.substr(szFirstColumn.size() - std::string(" (3 lines skipped)").size()),
              " (3 lines skipped)");
    EXPECT_EQ(v[2 + uiSent].find("skipped"), std::string::npos);
}

TEST(DiagLog, ALineTooLongForOneRequestIsCountedAsSkipped) {
    NTest::CTempPlatformPaths paths;
    SLog log;
    // Pads the line to uiTotal bytes with its line feed: 12 bytes of request head and 4 of
    // string length leave 4080 for the line.
    size_t uiTotal = 0;
    // The stream holds the line from its start, so tellp gives the bytes already used by the time,
    // any note of skipped lines and the minutes. Taking those and 2 more, for the tab and the line
    // feed, from uiTotal leaves the padding. uiTotal is captured by reference and must be set
    // before each AddLogLine; at 0 the subtraction would wrap.
    CColumns pad(&log.ctrl, "\tPad", [&](std::ostream &r) {
        const size_t uiSoFar = static_cast<size_t>(r.tellp());
        r << '\t' << std::string(uiTotal - uiSoFar - 2, 'x');
    });
    log.ctrl.SetLog(CDiagLogController::ceAutoOn, "");
    // 16 + 4080 bytes make a request of 4096, the largest that is sent; 4081 is one too many. The
    // two long lines raise the count to 1 and 2, then the first line that fits reports both and
    // resets it.
    const struct {
        size_t uiTotal;
        int iSkippedAfter;
    } acCases[] = {{4081, 1}, {5000, 2}, {4080, 0}, {4080, 0}};
    for (const auto &c : acCases) {
        uiTotal = c.uiTotal;
        log.ctrl.AddLogLine();
        EXPECT_EQ(log.ctrl.LinesSkipped(), c.iSkippedAfter) << c.uiTotal;
    }
    const std::vector<std::string> v = WaitForLines(NDiagLogFile::AutoLogFullPath(1), 3);
    ASSERT_EQ(v.size(), 3u);
    // 4080 bytes less the line feed. The note is part of the measured start of the line, so it
    // takes its room from the padding and does not make the line too long.
    EXPECT_EQ(v[1].size(), 4079u);
    EXPECT_NE(v[1].find(" (2 lines skipped)\t"), std::string::npos);
    EXPECT_EQ(v[2].size(), 4079u);
    EXPECT_EQ(v[2].find("skipped"), std::string::npos);
}

TEST(DiagLog, AManualLogNeedsAPlainFileName) {
    NTest::SLogRecord record;
    NLogQuery::InitializeLog(NTest::MakeRecorder(record));
    // Declared after the record and before the log, so the recorder stays installed until the
    // controller has ended and is removed while the record still exists. As a destructor it also
    // runs when an ASSERT leaves the test early.
    struct SReset {
        ~SReset() { NLogQuery::ResetForTests(); }
    } reset;
    NTest::CTempPlatformPaths paths;
    SLog log;
    // With an automatic log running, a refused name must leave a state that differs from both
    // manual ones.
    log.ctrl.SetLog(CDiagLogController::ceAutoOn, "");
    const struct {
        // A std::string with its length given keeps the NUL inside "nul\0x", 5 bytes; a C string
        // would end at "nul" and be a valid name. The limit lies between 255 and 256 bytes.
        // Control characters and 0x7f are refused, but bytes above it, as in UTF-8 text, are
        // taken, and of the names made of dots only "." and ".." are refused.
        std::string szName;
        bool fTaken;
    } acCases[] = {
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"../escaped", false},
        {"/etc/x", false},
        {"dir/", false},
        {"tab\tname", false},
        {"line\nfeed", false},
        {std::string("nul\0x", 5), false},
        {"bell\x07", false},
        {"del\x7f", false},
        {std::string(256, 'n'), false},
        {std::string(255, 'n'), true},
        {"...", true},
        {".hidden", true},
        {"log 1.txt", true},
        {"Messung-\xC3\xBC.txt", true},
    };
    for (const auto &c : acCases) {
        // Taken before the request, so that a refusal can be shown to post exactly one message and
        // an accepted name none.
        const size_t uiPosts = record.vAdded.size();
        log.ctrl.SetLog(CDiagLogController::ceManualOn, c.szName);
        EXPECT_EQ(log.ctrl.GetState(),
                  c.fTaken ? CDiagLogController::ceManualOn : CDiagLogController::ceAutoOn)
            << c.szName;
        if (!c.fTaken) {
            // An ASSERT, because the next lines call back(), which needs at least one entry.
            ASSERT_EQ(record.vAdded.size(), uiPosts + 1) << c.szName;
            EXPECT_EQ(record.AddedTexts().back(), CDiagLogController::cszRefusedName);
            EXPECT_EQ(record.vAdded.back().eSeverity, NLogQuery::ceDefaultError);
            continue;
        }
        EXPECT_EQ(record.vAdded.size(), uiPosts) << c.szName;
        EXPECT_EQ(WaitForLines(ManualLog(c.szName), 1).size(), 1u) << c.szName;
        // The manual log has to be switched off first: an automatic request is ignored while one
        // runs. The two requests restore the state the next case starts from.
        log.ctrl.SetLog(CDiagLogController::ceManualOff, "");
        log.ctrl.SetLog(CDiagLogController::ceAutoOn, "");
    }
    log.Sync();
    // Only the accepted names and the automatic log's folder are there.
    std::vector<std::string> vszFiles;
    for (const auto &r : std::filesystem::directory_iterator(PlatformPaths().szManualDiagLogFolder))
        vszFiles.push_back(r.path().filename().string());
    // A directory is listed in no particular order. Sorting is by bytes, so dots come before
    // capitals and capitals before small letters.
    std::sort(vszFiles.begin(), vszFiles.end());
    EXPECT_EQ(vszFiles, (std::vector<std::string>{"...", ".hidden", "Messung-\xC3\xBC.txt", "log 1.txt",
                                                  std::string(255, 'n'), "sync"}));
    // Each automatic start took a new number 1, and no data line was ever added, so only the
    // header is there.
    EXPECT_EQ(NTest::Lines(NTest::ReadFile(NDiagLogFile::AutoLogFullPath(1))).size(), 1u);
}

TEST(DiagLog, NothingPlantedAtALogsPathIsFollowedOrWaitedFor) {
    NTest::CTempDir outside;
    const std::string szTarget = outside.File("target");
    NTest::WriteFile(szTarget, "keep\n");
    enum EPlant { ceLink, ceDanglingLink, ceFifo, ceFolder };
    const struct {
        bool fAuto;
        EPlant ePlant;
        // The '@' stands for the planted path, which differs per case and is put in before the
        // comparison.
        const char *cszError; // in the one syslog line
    } acCases[] = {
        {false, ceLink, "open failed for @: Too many levels of symbolic links (errno 40)"},
        {true, ceLink, "open failed for @: Too many levels of symbolic links (errno 40)"},
        {false, ceDanglingLink, "open failed for @: Too many levels of symbolic links (errno 40)"},
        {false, ceFifo, "open failed for @: No such device or address (errno 6)"},
        {true, ceFolder, "open failed for @: Is a directory (errno 21)"},
    };
    for (const auto &c : acCases) {
        NTest::CTempPlatformPaths tree;
        NTest::CReportPipe report;
        // Set up before SLog, because the logger is forked there and starts with what this process
        // has in place at that moment.
        NTest::CSyslogToReport toReport(report);
        const std::string szPlanted = c.fAuto ? NDiagLogFile::AutoLogFullPath(1) : ManualLog("planted");
        const std::string szDangling = outside.File("made");
        switch (c.ePlant) {
        case ceLink:
            std::filesystem::create_symlink(szTarget, szPlanted);
            break;
        case ceDanglingLink:
            // The target does not exist: an open that followed the link would create it, which the
            // check for szDangling below would show.
            std::filesystem::create_symlink(szDangling, szPlanted);
            break;
        case ceFifo:
            // Opening a FIFO for writing normally blocks until there is a reader. The expected
            // errno 6 is what a non-blocking open gives without one, so the logger does not hang.
            ASSERT_EQ(mkfifo(szPlanted.c_str(), 0666), 0);
            break;
        case ceFolder:
            std::filesystem::create_directory(szPlanted);
            break;
        }
        SLog log;
        CColumns columns(&log.ctrl, "\tX", [](std::ostream &r) { r << "\t1"; });
        log.ctrl.SetLog(c.fAuto ? CDiagLogController::ceAutoOn : CDiagLogController::ceManualOn, "planted");
        // Two lines with no file to take them: neither may lead to a second report.
        log.ctrl.AddLogLine();
        log.ctrl.AddLogLine();
        log.Sync(); // the logger went on
        std::string szExpected = c.cszError;
        szExpected.replace(szExpected.find('@'), 1, szPlanted);
        EXPECT_EQ(report.Next(), "syslog Diagnostic log: " + szExpected);
        EXPECT_EQ(report.Next(200), "<timeout>") << "reported once for the file";
        EXPECT_EQ(NTest::ReadFile(szTarget), "keep\n");
        EXPECT_FALSE(NTest::Exists(szDangling));
        // What was planted is still there: a link is not moved by the rotation either.
        struct stat st;
        // lstat looks at the link itself; stat would follow it, and would fail for the dangling
        // one.
        ASSERT_EQ(lstat(szPlanted.c_str(), &st), 0);
        EXPECT_EQ(S_ISLNK(st.st_mode), c.ePlant == ceLink || c.ePlant == ceDanglingLink);
        if (c.fAuto) {
            // A rotation that had moved the planted entry would have left it at number 2.
            EXPECT_FALSE(NTest::Exists(NDiagLogFile::AutoLogFullPath(2)));
        }
    }
}

TEST(DiagLog, TheControllerMakesAMissingAutomaticFolderForItsOwnerOnly) {
    NTest::CTempPlatformPaths paths;
    const std::string szFolder = PlatformPaths().szDiagLogFolder;
    std::filesystem::remove(szFolder);
    // With no mask the mode found below is exactly the one asked for; a usual mask of 022 would
    // turn 0777 into 0755 and hide the difference. The logger inherits this mask at the fork, so
    // the same goes for its file.
    const mode_t uiMask = umask(0);
    struct SRestore {
        mode_t ui;
        ~SRestore() { umask(ui); }
    } restore{uiMask};
    SLog log;
    struct stat st;
    // No wait is needed: the folder has to exist as soon as the controller is constructed.
    ASSERT_EQ(stat(szFolder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask drops the file type and keeps the permission bits together with set-user-ID,
    // set-group-ID and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    log.ctrl.SetLog(CDiagLogController::ceAutoOn, "");
    EXPECT_EQ(WaitForLines(NDiagLogFile::AutoLogFullPath(1), 1).size(), 1u);
    struct stat stFile;
    ASSERT_EQ(stat(NDiagLogFile::AutoLogFullPath(1).c_str(), &stFile), 0);
    EXPECT_EQ(stFile.st_mode & 07777, 0644u);
}

TEST(DiagLog, WithoutBothFoldersTheLoggerKeepsItsFile) {
    NTest::CTempPlatformPaths paths;
    SLog log;
    CColumns columns(&log.ctrl, "\tX", [](std::ostream &r) { r << "\t1"; });
    log.ctrl.SetLog(CDiagLogController::ceManualOn, "a");
    log.ctrl.AddLogLine();
    // The removal below does not go through the pipe, so the test first makes sure that the logger
    // has dealt with everything sent before it.
    ASSERT_EQ(WaitForLines(ManualLog("a"), 2).size(), 2u);
    std::filesystem::remove(PlatformPaths().szDiagLogFolder);
    log.ctrl.SetLog(CDiagLogController::ceAutoOn, ""); // ignored: a manual log runs
    log.ctrl.SetLog(CDiagLogController::ceManualOn, "b");
    log.ctrl.AddLogLine();
    // The request for "b" could not be carried out, so its header and the next data line went to
    // the file still open: header, line, header, line in a.
    const std::vector<std::string> v = WaitForLines(ManualLog("a"), 4);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[2].rfind(cszHeaderStart, 0), 0u);
    EXPECT_FALSE(NTest::Exists(ManualLog("b")));
}

TEST(DiagLog, SourcesComeAndGoInEitherOrder) {
    NTest::CTempPlatformPaths paths;
    // Held by pointer so that the test can end the controller before its sources.
    auto pLog = std::make_unique<SLog>();
    CDiagLogController &rCtrl = pLog->ctrl;
    auto pA = std::make_unique<CColumns>(&rCtrl, "\tA");
    // Made without a controller and attached by Register, where pA is attached by its constructor;
    // both ways have to work.
    auto pB = std::make_unique<CColumns>(nullptr, "\tB");
    rCtrl.Register(pB.get());
    rCtrl.Register(nullptr);
    rCtrl.Register(pB.get()); // twice: two sets of columns
    { CColumns gone(&rCtrl, "\tGone"); }
    // The header is composed here from the sources of this moment. "Gone" has already removed
    // itself at the end of its block, and removing pB afterwards does not change the header of
    // "one".
    rCtrl.SetLog(CDiagLogController::ceManualOn, "one");
    rCtrl.Unregister(pB.get()); // both times
    rCtrl.SetLog(CDiagLogController::ceManualOn, "two");
    EXPECT_EQ(WaitForLines(ManualLog("one"), 1), std::vector<std::string>{cszHeaderStart + "\tA\tB\tB"});
    EXPECT_EQ(WaitForLines(ManualLog("two"), 1), std::vector<std::string>{cszHeaderStart + "\tA"});

    // The controller goes first: the sources are detached and their end touches nothing.
    rCtrl.Register(pB.get());
    // rCtrl refers to nothing from here on.
    pLog.reset();
    EXPECT_FALSE(pA->IsAttached());
    EXPECT_FALSE(pB->IsAttached());
    // The source's end would reach for the destroyed controller if its pointer had not been
    // cleared.
    pA.reset();
    pB.reset();
}
