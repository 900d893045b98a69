// The operation process object without its operations: the requests its senders write, the
// status blocks, the status logger's columns, the handlers of cancel, resume and the idle
// process, the valve reset, and the rule that starts an idle purge.
#include "base/dataarchive.h"
#include "children.h"
#include "hwtestsupport.h"
#include "linux/filedesc.h"
#include "operationrig.h"
#include "operations/operexceptions.h"
#include "operations/operprocess.h"
#include "operations/operprocessrequests.h"
#include "operprocessinreach.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace NOperation;

namespace {

// Turns bytes into pairs of hex digits with a blank between: the bytes 1 and 0 give "01 00", an
// empty string stays empty. The loop variable is unsigned, since a negative char would be widened
// to eight digits and cut off by the buffer, which has room for two digits, the blank and the
// terminator.
std::string Hex(const std::string &csz) {
    std::string sz;
    char ach[4];
    for (unsigned char ch : csz) {
        snprintf(ach, sizeof ach, "%02x ", ch);
        sz += ach;
    }
    if (!sz.empty())
        sz.pop_back();
    return sz;
}

// Copies the object as it lies in memory, padding included, so two results are equal only if every
// byte is. It suits flat records only.
template <class T> std::string BytesOf(const T &c) {
    return std::string(reinterpret_cast<const char *>(&c), sizeof c);
}

// A text as the archive writes it.
std::string ArchiveOf(CStr sz) {
    std::ostringstream os;
    CDataArchive ar(os);
    Serialize(ar, sz);
    return os.str();
}

// The requests that reach the operation process: its child takes the place of the operation
// loop and writes each request's id and payload bytes to a file, one line each.
struct SReceivingOperProcess {
    SReceivingOperProcess() : oper(rig.Port(), nullptr) {
        CQueueProcess::CIDCallBackMap map;
        // One handler serves every id in the range and captures its own number, so the line it
        // writes tells which request came.
        for (int iID = NOperProcessRequest::ceCancel; iID <= NOperProcessRequest::ceScriptOperation; ++iID)
            map[iID] = [this, iID](CDataArchive &rAr) {
                std::string sz;
                for (char ch;;) {
                    // Reads byte by byte until the archive runs dry, so payloads of different
                    // lengths need no knowledge of their types. The check stands before the
                    // append, otherwise the failed last read would add a stray byte.
                    rAr.SerializeAtomicLittleEndian(&ch, 1);
                    if (!rAr.IsValid())
                        break;
                    sz += ch;
                }
                const std::string cszLine = std::to_string(iID) + ": " + Hex(sz) + "\n";
                // The handler runs in the child, whose memory the test cannot see, so the results
                // go through a file. Append mode keeps the earlier lines, and their order is the
                // order of arrival.
                const int fd =
                    open(dir.File("received").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
                WriteAll(fd, cszLine.data(), cszLine.size());
                close(fd);
            };
        // Map and loop function are set before Start runs the process, as the child works with
        // what the object held at that moment.
        oper.GetProcess().SetRequestMap(std::move(map));
        oper.GetProcess().SetProcessFcn([this] {
            for (;;)
                oper.GetProcess().Wait().WaitTimeOrEvent(CTimeInterval(10u));
        });
    }
    void Start() {
        oper.GetProcess().RunProcess("test");
        pChild = std::make_unique<NTest::CChildGuard>(oper.GetProcess().PID());
    }
    // Rereads the whole file up to 2000 times, 5 ms apart, about ten seconds in all. It returns
    // early once n lines are there and otherwise gives what it has, so callers must check the size
    // before indexing.
    std::vector<std::string> WaitForLines(size_t n) const {
        std::vector<std::string> v;
        for (int i = 0; i < 2000; ++i) {
            v.clear();
            // Before the first request the file does not exist; that counts as empty.
            std::istringstream is(access(dir.File("received").c_str(), F_OK) == 0
                                      ? NTest::ReadFile(dir.File("received"))
                                      : std::string());
            for (std::string sz; std::getline(is, sz);)
                v.push_back(sz);
            if (v.size() >= n)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return v;
    }

    // Members are destroyed in reverse: first the guard of the child, then the process object,
    // then the directory and the rig whose port it uses. Keep this order.
    NTest::COperationRig rig;
    NTest::CTempDir dir;
    COperProcess oper;
    std::unique_ptr<NTest::CChildGuard> pChild;
};

} // namespace

TEST(OperProcessSenders, StartsAreSentOnlyWhileIdleAndCarryTheirArgumentsInOrder) {
    SReceivingOperProcess r;
    r.Start();
    SAnalysisParameters sAnalysis;
    sAnalysis.uiAnlID = 7;
    sAnalysis.iNumberOfCycles = 3;
    // With an operation shown as running, the seven starts below are dropped, while cancel, resume
    // and skip still go out.
    r.oper.GetProcess().GetData().eOperation = ceAnalyze;
    r.oper.StartAnalysis(sAnalysis);
    r.oper.StartVolumeCalibration(SVolumeCalibrationParameters());
    r.oper.StartInsertMeasurement(SInsertMeasurementParameters());
    r.oper.HWTempCalibration(1, ceTempChannelInlet);
    r.oper.HWPressCalibration(2);
    r.oper.OtherOperation(3, ceOtherOpLeakTest);
    r.oper.ScriptOperation(4, "/tmp/s.py");
    r.oper.Cancel(true);
    r.oper.Resume();
    r.oper.SkipWait();
    // The receiving child leaves the state idle, so the three starts that follow are all sent.
    // With the last cancel and the three requests above that makes seven lines.
    r.oper.GetProcess().GetData().eOperation = ceIdle;
    r.oper.StartAnalysis(sAnalysis);
    // Four different bytes show the byte order: 0x01020304 arrives as 04 03 02 01, followed by the
    // channel in two bytes.
    r.oper.HWTempCalibration(0x01020304u, ceTempChannelInlet);
    r.oper.OtherOperation(9, ceOtherOpLeakTest);
    r.oper.Cancel(false, "Why");
    const std::vector<std::string> v = r.WaitForLines(7);
    ASSERT_EQ(v.size(), 7u);
    // A cancel carries the hardware's reason after its flag, as an archived text.
    EXPECT_EQ(v[0], "0: 01 00 " + Hex(ArchiveOf(CStr())));
    // Resume and skip have no payload, so only id, colon and blank remain.
    EXPECT_EQ(v[1], "1: ");
    EXPECT_EQ(v[2], "2: ");
    // The record travels as its 264 raw bytes.
    EXPECT_EQ(v[3], "3: " + Hex(BytesOf(sAnalysis)));
    // Each byte takes three characters except the last, which has no blank: 794 - 3 + 1 = 792, and
    // 792 / 3 = 264.
    EXPECT_EQ((v[3].size() - 3 + 1) / 3, 264u); // "3: ", then 264 bytes of "xx "
    EXPECT_EQ(v[4], "6: 04 03 02 01 01 00");
    EXPECT_EQ(v[5], "8: 09 00 00 00 02 00");
    // The flag takes two bytes, 01 00 for true in the first line and 00 00 for false here.
    EXPECT_EQ(v[6], "0: 00 00 " + Hex(ArchiveOf(CStr("Why"))));
}

TEST(OperProcessSenders, AScriptPathTravelsInItsArchiveForm) {
    SReceivingOperProcess r;
    r.Start();
    r.oper.ScriptOperation(5, "/a");
    const std::vector<std::string> v = r.WaitForLines(1);
    ASSERT_EQ(v.size(), 1u);
    // The number goes first in four bytes, low byte first, then the text. ArchiveOf builds the
    // expected text with the archive's own code, so its layout is not fixed here.
    EXPECT_EQ(v[0], "9: 05 00 00 00 " + Hex(ArchiveOf(CStr("/a"))));
}

TEST(OperProcessStatus, BothBlocksShowTheIdleLoopReadyAfterConstruction) {
    NTest::COperationRig rig;
    COperProcess oper(rig.Port(), nullptr);
    EXPECT_EQ(oper.GetStatus().eIdleOperation, ceIdleRun);
    EXPECT_EQ(oper.GetIdleProcess().GetStatus().eIdleOperation, ceIdleRun);
    EXPECT_TRUE(oper.IsIdle());
    // One call must reach both blocks, the operation process's and the idle process's.
    oper.SetIdleOperation(ceIdleDisabled);
    EXPECT_EQ(oper.GetStatus().eIdleOperation, ceIdleDisabled);
    EXPECT_EQ(oper.GetIdleProcess().GetStatus().eIdleOperation, ceIdleDisabled);
    oper.GetProcess().GetData().fNeedsTermination = true;
    oper.SkipScriptTermination();
    EXPECT_FALSE(oper.GetStatus().fNeedsTermination);
    oper.SetScriptStatus("Step 2 of 5");
    EXPECT_EQ(StatusText(oper.GetStatus()), "Step 2 of 5");
}

TEST(OperProcessStatus, ResumeClearsOnlyASetSuspension) {
    NTest::COperationRig rig;
    COperProcess oper(rig.Port(), nullptr);
    COperProcessInReach reach(oper);
    // A full copy, compared byte by byte, so that a resume without suspension is shown to alter no
    // field at all.
    const SStatus before = oper.GetStatus();
    reach.DoResume();
    EXPECT_EQ(BytesOf(oper.GetStatus()), BytesOf(before));
    oper.GetProcess().GetData().fIsSuspended = true;
    reach.DoResume();
    EXPECT_FALSE(oper.GetStatus().fIsSuspended);
}

TEST(OperStatusLogger, HeaderAndLineHaveTwelveColumns) {
    NTest::COperationRig rig;
    COperProcess oper(rig.Port(), nullptr);
    COperStatusLogger logger(nullptr, &oper);
    std::ostringstream osHeader;
    logger.LogHeader(osHeader);
    // Each column starts with a tab and nothing ends the line, so the text can be appended to a
    // line already begun.
    EXPECT_EQ(
        osHeader.str(),
        "\tST Operation\tST Idle Operation\tST Run Number\tST Ref Chamber Purge Number\tST Total Number of "
        "Ref "
        "Chamber Purges\tST Purge Number\tST Total Number of Purges\tST Cycle Number\tST Total Number of "
        "Cycles\tST Fraction Complete\tST Error\tST Status Message");
    std::ostringstream os;
    // Set so that the later check can tell that LogLine puts the precision back after writing the
    // fraction with four decimals.
    os.precision(6);
    logger.LogLine(os);
    // The error and message columns are empty but keep their tabs, so the line still has twelve
    // columns. The purge and cycle numbers stand at -1 while no operation has set them.
    EXPECT_EQ(os.str(), "\tIdle\tIdle Run\t0\t-1\t0\t-1\t0\t-1\t0\t0.0000\t\t");
    EXPECT_EQ(os.precision(), 6);
    EXPECT_TRUE(os.flags() & std::ios::fixed);

    oper.GetProcess().GetData().flFractionComplete = 1.0f / 3.0f;
    oper.GetProcess().GetData().eOperation = ceAnalyze;
    oper.GetProcess().GetData().eError = ceCanceled;
    oper.SetScriptStatus("Filling");
    std::ostringstream os2;
    logger.LogLine(os2);
    EXPECT_EQ(os2.str(), "\tAnalyze\tIdle Run\t0\t-1\t0\t-1\t0\t-1\t0\t0.3333\tCanceled\tFilling");
    // Fixed notation stays on after LogLine while the precision is back at the default six, so 2.5
    // comes out as 2.500000, eight characters.
    os2 << 2.5;
    EXPECT_EQ(os2.str().substr(os2.str().size() - 8), "2.500000");
}

TEST(OperStatusLogger, TextsOfTheThreeColumns) {
    // The last entry casts 99, outside the enumeration, and must give Unknown; the two tables
    // below do the same.
    const struct {
        EOperation e;
        const char *csz;
    } acOperation[] = {{ceIdle, "Idle"},
                       {ceAnalyze, "Analyze"},
                       {ceCalibrateVolume, "Calibrate Volume"},
                       {ceInsertMeasurement, "Insert Measurement"},
                       {ceHWCalibratePressure, "Calibrate Pressure"},
                       {ceHWCalibrateBlockTemp, "Calibrate Block Temperature"},
                       {ceHWCalibrateInletTemp, "Calibrate Inlet Temperature"},
                       {ceOtherOperation, "Other Operation"},
                       {ceScriptOperation, "Script Operation"},
                       {static_cast<EOperation>(99), "Unknown"}};
    for (const auto &c : acOperation)
        EXPECT_STREQ(COperStatusLogger::OperationText(c.e), c.csz) << c.e;
    const struct {
        EIdleOperation e;
        const char *csz;
    } acIdle[] = {{ceIdleDisabled, "Idle Disabled"},
                  {ceIdleRun, "Idle Run"},
                  {ceIdlePurgeRun, "Idle Purge Run"},
                  {ceIdlePurgeTerminate, "Idle Purge Terminate"},
                  {static_cast<EIdleOperation>(99), "Unknown"}};
    for (const auto &c : acIdle)
        EXPECT_STREQ(COperStatusLogger::IdleOperationText(c.e), c.csz) << c.e;
    // No error gives an empty text rather than a word, which is why the error column of an
    // undisturbed line is blank.
    const struct {
        EError e;
        const char *csz;
    } acError[] = {{ceNoError, ""},
                   {ceOverrange, "Overrange"},
                   {ceUnderrange, "Underrange"},
                   {ceFillFailure, "Fill Failure"},
                   {ceVacPrepFailure, "Vacuum Prep Failure"},
                   {ceEquilibrationFailure, "Equilibration Failure"},
                   {ceTemperatureFailure, "Temperature Failure"},
                   {ceIdleOpsWaitFailure, "Idle Ops Wait Failure"},
                   {ceCanceled, "Canceled"},
                   {ceScriptError, "Script error"},
                   {ceParameterError, "Parameter error"},
                   {static_cast<EError>(99), "Unknown"}};
    for (const auto &c : acError)
        EXPECT_STREQ(COperStatusLogger::ErrorText(c.e), c.csz) << c.e;
}

// While an operation's end runs, the user's cancel is ignored; the hardware's is noted and held, and
// the end goes on venting (the operation ends canceled). Otherwise a cancel resets the valves first.
TEST(OperProcessCancel, AUserCancelWhileTerminatingIsIgnoredAHardwareCancelLetsTheEndRunOn) {
    NTest::COperationRig rig;
    COperProcess oper(rig.Port(), nullptr);
    COperProcessInReach reach(oper);
    // No operation runs here, so the field that DoCancel goes by is set by hand.
    reach.LastOperation() = ceAnalyze;
    oper.GetProcess().GetData().fIsTerminating = true;
    // The user's cancel leaves no trace during the end: no exception, no held message, no flag.
    EXPECT_NO_THROW(reach.DoCancel(true));
    EXPECT_TRUE(oper.GetProcess().Held().IsEmpty());
    EXPECT_FALSE(oper.GetProcess().CanceledDuringEnd());
    // The hardware's cancel does not throw either, but CanceledDuringEnd remembers it.
    EXPECT_NO_THROW(reach.DoCancel(false));
    EXPECT_TRUE(oper.GetProcess().CanceledDuringEnd());
    EXPECT_TRUE(rig.Port().ValveTrace().empty()) << "a cancel during the end stops nothing";
    oper.GetProcess().GetData().fIsTerminating = false;
    // Past the end phase the same cancel resets the valves and then throws, leaving its messages
    // held.
    EXPECT_THROW(reach.DoCancel(true), cancel_exception);
    // The valves were reset before anything was told: the messages wait for the operation's end.
    EXPECT_EQ(rig.Port().ValveTrace(),
              (std::vector<std::string>{"CancelSetValvesAndWait", NTest::cszAllValvesClosed}));
    EXPECT_TRUE(NTest::LogEntries(rig.Web()).empty());
    // With no operation nothing is stopped or told, but the cancel still travels; the hardware's
    // reason is told at once.
    reach.LastOperation() = ceIdle;
    EXPECT_THROW(reach.DoCancel(true), cancel_exception);
    EXPECT_THROW(reach.DoCancel(false, "Too hot."), cancel_exception);
    // Still the two entries from the first reset: the idle cancels add none.
    EXPECT_EQ(rig.Port().ValveTrace().size(), 2u);
    EXPECT_EQ(NTest::WaitForLogEntries(rig.Web(), 2),
              (std::vector<std::string>{"Post: Too hot.", "SampleLog: Too hot."}));
    // The two cancels' messages once: one "Operation canceled.", one sample-log line of the cancel.
    oper.GetProcess().OperationEnded();
    EXPECT_EQ(NTest::WaitForLogEntries(rig.Web(), 4),
              (std::vector<std::string>{"Post: Too hot.", "SampleLog: Too hot.", "Post: Operation canceled.",
                                        "SampleLog: Operation canceled."}));
    // OperationEnded clears the note, so it does not carry over into the next operation.
    EXPECT_FALSE(oper.GetProcess().CanceledDuringEnd());
}

// A wait whose step never ends and stays active after its cancel.
class CStuckPort : public NTest::CFakeHWPort {
public:
    // A loop that waits for this port to become inactive would not finish without a limit; the
    // counter shows how often it asked.
    bool IsOperationActive() override {
        ++iActiveAsked;
        return true;
    }
    int iActiveAsked = 0;
};

TEST(OperProcessValves, ResetClosesAllSixAfterTenSleepsWhenTheWaitNeverEnds) {
    NTest::COperationRig rig;
    CStuckPort port;
    COperProcess oper(port, nullptr);
    COperProcessInReach reach(oper);
    const uint64_t cuiStart = rig.Clock().Now();
    reach.ResetValves();
    // Ten questions with 100 ms for each make 1000 ms on the test clock. The valves are closed
    // after that even though the port still reports activity.
    EXPECT_EQ(rig.Clock().Now() - cuiStart, 1000u);
    EXPECT_EQ(port.iActiveAsked, 10);
    EXPECT_EQ(port.ValveTrace(),
              (std::vector<std::string>{
                  "CancelSetValvesAndWait",
                  "SetValves open {} close {inlet, sample, reference, expansion, vent, vacuum}"}));
}

TEST(IdlePurgeDecision, RunsOnlyAtTheChangeToThreeAfterTheIdleDays) {
    const int64_t ciNow = 1700000000;
    // Six days is one more than the limit of 5 passed below, so in the rows that use it with ciNow
    // the age never stands in the way of a purge.
    const int64_t ciSixDaysAgo = ciNow - 6 * 86400;
    // Due needs an hour below 3 before and 3 or later now: 2 to 3 and 0 to 4 count, 3 to 4 and 23
    // to 3 do not. The age limit is strict: 432000 s is too little, 432001 s is enough. A last
    // activity of 0 or one later than now gives no purge.
    const struct {
        const char *cszCase;
        bool fEnabled;
        int iPrevious, iHour;
        int64_t last, now;
        bool fClockSet;
        bool fDue;
    } ac[] = {
        {"2 to 3", true, 2, 3, ciSixDaysAgo, ciNow, true, true},
        {"0 to 4 (the clock was set forward)", true, 0, 4, ciSixDaysAgo, ciNow, true, true},
        {"3 to 4", true, 3, 4, ciSixDaysAgo, ciNow, true, false},
        {"23 to 3", true, 23, 3, ciSixDaysAgo, ciNow, true, false},
        {"2 to 2", true, 2, 2, ciSixDaysAgo, ciNow, true, false},
        {"disabled", false, 2, 3, ciSixDaysAgo, ciNow, true, false},
        {"last activity 0", true, 2, 3, 0, ciNow, true, false},
        {"time 0", true, 2, 3, ciSixDaysAgo, 0, false, false},
        {"clock not set", true, 2, 3, ciSixDaysAgo, ciNow, false, false},
        {"exactly 5 days", true, 2, 3, ciNow - 5 * 86400, ciNow, true, false},
        {"5 days and a second", true, 2, 3, ciNow - 5 * 86400 - 1, ciNow, true, true},
        {"last activity in the future", true, 2, 3, ciNow + 10, ciNow, true, false},
    };
    for (const auto &c : ac)
        EXPECT_EQ(IsIdlePurgeDue(c.fEnabled, c.iPrevious, c.iHour, c.last, c.now, 5, c.fClockSet), c.fDue)
            << c.cszCase;
}

TEST(IdleProcessHandlers, SettingsCancelARunningPurgeOnlyWhenTheyChange) {
    NTest::COperationRig rig;
    COperProcess oper(rig.Port(), nullptr);
    COperProcessInReach reach(oper);
    SIdlePurgeParameters s;
    s.fIdlePurgeEnabled = true;
    s.lastActivityTime = 1000;
    reach.DoSetIdlePurge(s);
    oper.SetIdleOperation(ceIdlePurgeRun);
    // Equal settings sent again during a purge change nothing, so nothing is canceled.
    EXPECT_NO_THROW(reach.DoSetIdlePurge(s));
    SIdlePurgeParameters sOther = s;
    sOther.flIdlePurgeFillPressureGauge = 6.0f;
    EXPECT_THROW(reach.DoSetIdlePurge(sOther), cancel_exception);
    // The new value is there although the call threw, so the settings are stored before the
    // exception leaves.
    EXPECT_EQ(reach.IdlePurge().flIdlePurgeFillPressureGauge, 6.0f);
    // A time of 0 stands for the time of receipt; not running, nothing is canceled.
    oper.SetIdleOperation(ceIdleRun);
    sOther.lastActivityTime = 0;
    EXPECT_NO_THROW(reach.DoSetIdlePurge(sOther));
    // Compared with the system clock, not the test clock; two seconds allow for a tick between the
    // calls.
    EXPECT_NEAR(static_cast<double>(reach.IdlePurge().lastActivityTime), static_cast<double>(time(nullptr)),
                2.0);
}

TEST(IdleProcessHandlers, CancelAndDisableEndOnlyAPurge) {
    NTest::COperationRig rig;
    COperProcess oper(rig.Port(), nullptr);
    COperProcessInReach reach(oper);
    // An old time, so that a refresh to the present can be seen. The cancel refreshes it even when
    // no purge runs.
    reach.IdlePurge().lastActivityTime = 1000;
    EXPECT_NO_THROW(reach.DoCancelIdlePurges());
    EXPECT_NEAR(static_cast<double>(reach.IdlePurge().lastActivityTime), static_cast<double>(time(nullptr)),
                2.0);
    EXPECT_EQ(oper.GetIdleProcess().GetStatus().eIdleOperation, ceIdleRun);
    for (EIdleOperation e : {ceIdlePurgeRun, ceIdlePurgeTerminate}) {
        oper.SetIdleOperation(e);
        EXPECT_THROW(reach.DoCancelIdlePurges(), cancel_exception) << e;
    }
    oper.SetIdleOperation(ceIdlePurgeTerminate);
    // Disabling lets a purge in its end phase finish, whereas the cancel above throws in both
    // phases.
    EXPECT_NO_THROW(reach.DoEnableIdleOps(false));
    oper.SetIdleOperation(ceIdlePurgeRun);
    EXPECT_THROW(reach.DoEnableIdleOps(false), cancel_exception);
    EXPECT_FALSE(reach.IdleOpsEnabled());
    // Set back again to show that enabling also counts as activity.
    reach.IdlePurge().lastActivityTime = 1000;
    EXPECT_NO_THROW(reach.DoEnableIdleOps(true));
    EXPECT_TRUE(reach.IdleOpsEnabled());
    EXPECT_NEAR(static_cast<double>(reach.IdlePurge().lastActivityTime), static_cast<double>(time(nullptr)),
                2.0);
}

TEST(IdleProcessPurge, DisablingIdleWorkDuringAPurgeCancelsIt) {
    NTest::COperationRig rig;
    rig.Port().SetLastP0(14.7f);
    COperProcess oper(rig.Port(), nullptr);
    COperProcessInReach reach(oper);
    // Every pass of the purge's waits notes the idle state, moves the clock on by 10 ms and, at
    // the 50th, disables idle work as request 12 would.
    std::vector<EIdleOperation> veStates;
    int iPasses = 0;
    const SPipe pipe = MakePipe("the test's pipe");
    // The byte is never read, so the pipe stays readable and the handler is called on each pass of
    // the event loop.
    WriteAll(pipe.fdWrite.Get(), "s", 1);
    oper.GetIdleProcess().Wait().AddReadEventHandler(pipe.fdRead.Get(), [&] {
        // Notes a state only when it differs from the last, so many passes in one phase give one
        // entry.
        const EIdleOperation e = oper.GetIdleProcess().GetStatus().eIdleOperation;
        if (veStates.empty() || veStates.back() != e)
            veStates.push_back(e);
        rig.Clock().Advance(CTimeInterval::MilliSec(10u));
        // Equality, not "at least": the request comes once, after 50 x 10 ms = 500 ms of test
        // time, and throws out of the wait because the state is still ceIdlePurgeRun.
        if (++iPasses == 50)
            reach.DoEnableIdleOps(false);
    });
    reach.RunIdlePurge();
    // No wait is left to note the final state, so it is added by hand once RunIdlePurge has dealt
    // with the cancel and returned.
    veStates.push_back(oper.GetIdleProcess().GetStatus().eIdleOperation);
    EXPECT_EQ(veStates, (std::vector<EIdleOperation>{ceIdlePurgeRun, ceIdlePurgeTerminate, ceIdleRun}));
    EXPECT_EQ(oper.GetStatus().eIdleOperation, ceIdleRun);
    EXPECT_FALSE(oper.GetIdleProcess().GetStatus().fIsTerminating) << "its end is over";
    EXPECT_FALSE(reach.IdleOpsEnabled());
    // The finish is logged after a cancel as well, since the end phase still runs.
    EXPECT_EQ(NTest::LogEntries(rig.Web()),
              (std::vector<std::string>{"action 0: Background purges started.",
                                        "action 0: Background purges canceled.",
                                        "action 0: Background purges finished."}));
    EXPECT_EQ(NTest::ValveNames(rig.Port().Valves()), "{}");
    const std::vector<std::string> vLED = rig.Port().Calls("SetLEDState");
    // Stops before front() and back() are used on an empty list. Only the first and the last call
    // are fixed; other LED states may come between.
    ASSERT_FALSE(vLED.empty());
    EXPECT_EQ(vLED.front(), "SetLEDState 1");
    EXPECT_EQ(vLED.back(), "SetLEDState 0");
}

TEST(IdleProcessPurge, APurgeThatEndsLogsItsStartAndEnd) {
    NTest::COperationRig rig;
    rig.Port().SetLastP0(14.7f);
    COperProcess oper(rig.Port(), nullptr);
    COperProcessInReach reach(oper);
    // No handler interferes here and the rig's clock passes the waits, so the purge runs to its
    // own end.
    reach.RunIdlePurge();
    EXPECT_EQ(oper.GetIdleProcess().GetStatus().eIdleOperation, ceIdleRun);
    EXPECT_FALSE(oper.GetIdleProcess().GetStatus().fIsTerminating) << "its end is over";
    EXPECT_EQ(NTest::LogEntries(rig.Web()),
              (std::vector<std::string>{"action 0: Background purges started.",
                                        "action 0: Background purges finished."}));
    // The fill pressure of the settings, 5 psig over the last P0.
    EXPECT_EQ(rig.Port().Calls("SetValvesAndWaitPressure").size(), 10u);
    // 14.7 + 5 = 19.7: the port is given the pressure with P0 already added, not the gauge value.
    EXPECT_EQ(rig.Port().Calls("SetValvesAndWaitPressure").front(),
              "SetValvesAndWaitPressure {inlet, reference, expansion} 19.7 {expansion}");
}
