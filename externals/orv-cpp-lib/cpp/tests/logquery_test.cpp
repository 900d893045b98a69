/*
 * Exercises the NLogQuery front end through recorder interfaces that note in an SLogRecord what
 * they are asked to add, show or read. The front end keeps its state for the whole process, so the
 * fixture resets it around each test. Entries made before InitializeLog wait in a queue, a
 * successful InitializeLog replays them into the new interface, and later calls go straight to it.
 * Questions take a second path: they are shown first, then logged together with the answer. The
 * tests check the order, texts, actions and severities that arrive at the recorder.
 */
#include "base/orvsyslog.h"
#include "log-query/logquery.h"
#include "logrecorder.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <syslog.h>
#include <unistd.h>

using namespace NLogQuery;
using NTest::SLogRecord;

namespace {

// The string table must hold no text for this id: the tests use it to get a message that turns out
// empty only once the id is looked up.
constexpr unsigned int ciNoSuchId = 99999;

// The front end as a process has it before its first use, with the base library's texts. The
// records outlive the interfaces, which the front end destroys at the latest in TearDown.
struct LogQuery : ::testing::Test {
    // One record for each interface a test installs, so that it can tell which interface received
    // an entry and which was destroyed.
    SLogRecord rec, rec2, recNoDb, recNoOpen;

    void SetUp() override {
        CStr::InitStringTable(g_baselib_id_lookup);
        ResetForTests();
    }
    // The reset comes before the table is emptied, so that the front end lets go of its interface
    // while ids still have their texts.
    void TearDown() override {
        ResetForTests();
        CStr::InitStringTable({});
    }
};

} // namespace

TEST_F(LogQuery, QueueBeforeInitialisationAndItsReplay) {
    SetCfrParameters("alice", "admin");
    Post("  hello  ", ceDefaultError);
    Post(" \t ", ceDefaultError);     // blanks only: nothing
    Post(ciNoSuchId, ceDefaultError); // empty text of an id: queued now, dropped at replay
    // With no interface nobody can be asked, so a question returns its declining answer at once:
    // No for YesNo, Cancel where the question offers one. Its text is queued all the same.
    EXPECT_TRUE(YesNo("q1", 7, ceDefaultError).IsNo());
    EXPECT_TRUE(YesNoCancel("q2", 0, ceDefaultError).IsCancel());
    EXPECT_TRUE(OKCancel("q3", 0, ceDefaultError).IsCancel());
    InformWait("i4", 0, ceDefaultError);
    SampleLog("s5", ceVerbose);
    EXPECT_TRUE(GetAllData("log").empty());
    EXPECT_FALSE(IsInitialized());
    EXPECT_EQ(GetUIInterface(), nullptr);

    // The recorder reports that the last run crashed. The front end then logs that log-off itself,
    // ahead of the queued entries.
    rec.fDidAppCrash = true;
    const time_t tBefore = time(nullptr);
    EXPECT_EQ(InitializeLog(NTest::MakeRecorder(rec)), ceSuccess);
    EXPECT_TRUE(IsInitialized());
    // The replay only adds entries. Showing the queued questions now would ask for answers whose
    // callers have long gone on.
    EXPECT_TRUE(rec.vShown.empty());
    EXPECT_EQ(rec.AddedTexts(),
              (std::vector<std::string>{"User logged off due to unexpected application crash.", "hello", "q1",
                                        "q2", "q3", "i4", "s5"}));
    // Index 0 is the crash entry, the rest follow the order of the calls. Queued questions and the
    // InformWait carry ceUActNone because they were never shown, while Post and SampleLog keep
    // their own actions.
    const EUserAction aeExpected[] = {ceUActNone, ceUActPost, ceUActNone,     ceUActNone,
                                      ceUActNone, ceUActNone, ceUActSampleLog};
    for (size_t i = 0; i < rec.vAdded.size(); ++i) {
        EXPECT_EQ(rec.vAdded[i].eUserAction, aeExpected[i]) << i;
        EXPECT_EQ(rec.vAdded[i].szUserName, CStr("alice"));
        EXPECT_EQ(rec.vAdded[i].szAccountType, CStr("admin"));
        // The 7 given to YesNo above is a modal context and not a post id, so it must not turn up
        // here.
        EXPECT_EQ(rec.vAdded[i].iPostID, 0);
    }
    EXPECT_EQ(rec.vAdded[0].eSeverity, ceDefaultInfo);
    EXPECT_EQ(rec.vAdded[6].eSeverity, ceVerbose);
    // The crash entry is stamped during InitializeLog, hence between tBefore and now.
    EXPECT_LE(rec.vAdded[0].iTimeStamp, time(nullptr));
    EXPECT_GE(rec.vAdded[0].iTimeStamp, tBefore);

    // Once installed: an empty id text is dropped, entries go straight through.
    Post(ciNoSuchId, ceDefaultError);
    PostUpdate("  step 2 ", 12);
    PostOnce("once", 5, ceDefaultError);
    LogToFileOnly(10348u, ceImported);
    // Seven replayed entries and three new ones; the Post with the unknown id adds none.
    ASSERT_EQ(rec.vAdded.size(), 10u);
    EXPECT_EQ(rec.vAdded[7].szMessage, CStr("step 2"));
    EXPECT_EQ(rec.vAdded[7].eUserAction, ceUActPostUpdate);
    // PostUpdate takes no severity from its caller; its entries get ceDefaultError.
    EXPECT_EQ(rec.vAdded[7].eSeverity, ceDefaultError);
    EXPECT_EQ(rec.vAdded[7].iPostID, 12);
    EXPECT_EQ(rec.vAdded[8].eUserAction, ceUActPostOnce);
    EXPECT_EQ(rec.vAdded[8].iPostID, 5);
    EXPECT_EQ(rec.vAdded[9].szMessage, CStr("Yes"));
    EXPECT_EQ(rec.vAdded[9].eUserAction, ceUActNone);
}

TEST_F(LogQuery, FailedInitialisationKeepsTheQueue) {
    Post("queued", ceDefaultError);
    recNoDb.fCreateDB = false; // no message at all
    EXPECT_EQ(InitializeLog(NTest::MakeRecorder(recNoDb)), ceUnableToOpenDb);
    EXPECT_TRUE(recNoDb.vAdded.empty());

    // Here the database can be created but not opened. Unlike the first failure, this one is
    // reported to the interface as an error post.
    recNoOpen.fOpenDB = false;
    EXPECT_EQ(InitializeLog(NTest::MakeRecorder(recNoOpen)), ceUnableToOpenDb);
    EXPECT_EQ(recNoDb.iDestroyed, 1); // replaced
    EXPECT_FALSE(IsInitialized());
    // Only the failure message has arrived: "queued" is held back until an initialisation
    // succeeds.
    ASSERT_EQ(recNoOpen.vAdded.size(), 1u);
    EXPECT_EQ(recNoOpen.AddedTexts()[0],
              "2030-  Error logger cannot be initialized.  Error code 0.  Program will terminate.");
    EXPECT_EQ(recNoOpen.vAdded[0].eUserAction, ceUActPost);
    EXPECT_EQ(recNoOpen.vAdded[0].eSeverity, ceDefaultError);
    Post("direct", ceDefaultError); // the failed interface still receives entries
    EXPECT_EQ(recNoOpen.AddedTexts().back(), "direct");

    // The third attempt succeeds and replays the queue once. "direct" is not in it, as it already
    // went to the failed interface.
    EXPECT_EQ(InitializeLog(NTest::MakeRecorder(rec)), ceSuccess);
    EXPECT_EQ(rec.AddedTexts(), (std::vector<std::string>{"queued"}));
}

TEST_F(LogQuery, QuestionAnswersAndTheirLoggedTexts) {
    struct SCase {
        CQueryResponse (*pfnAsk)(const CStr &, CModalContext, ESeverity);
        EUserResponse eAnswer;
        const char *cszLogged;
        EUserAction eAction;
    };
    // The caller gets the interface's answer unchanged, but the log names only answers the
    // question offers. A Cancel to YesNo is logged as "No", and ceRespNone or the unknown value 7
    // to YesNoCancel as "Cancel".
    const SCase acCases[] = {
        {YesNo, ceRespYes, "Go on? - Yes", ceUActYesno},
        {YesNo, ceRespNo, "Go on? - No", ceUActYesno},
        {YesNo, ceRespCancel, "Go on? - No", ceUActYesno},
        {YesNoCancel, ceRespYes, "Go on? - Yes", ceUActYesnocancel},
        {YesNoCancel, ceRespNo, "Go on? - No", ceUActYesnocancel},
        {YesNoCancel, ceRespNone, "Go on? - Cancel", ceUActYesnocancel},
        {YesNoCancel, static_cast<EUserResponse>(7), "Go on? - Cancel", ceUActYesnocancel},
        {OKCancel, ceRespOK, "Go on? - OK", ceUActOkcancel},
        {OKCancel, ceRespCancel, "Go on? - Cancel", ceUActOkcancel},
    };
    InitializeLog(NTest::MakeRecorder(rec));
    for (const SCase &rc : acCases) {
        rec.vAdded.clear();
        rec.vShown.clear();
        // The recorder gives this answer to the next question.
        rec.deAnswers = {rc.eAnswer};
        EXPECT_EQ(rc.pfnAsk("  Go on?  ", 42, ceDefaultError).Response(), rc.eAnswer) << rc.cszLogged;
        ASSERT_EQ(rec.vShown.size(), 1u);
        EXPECT_EQ(rec.vShown[0].szMessage, CStr("Go on?"));
        EXPECT_EQ(rec.vShown[0].eUserAction, rc.eAction);
        EXPECT_EQ(rec.viContexts.back(), 42);
        ASSERT_EQ(rec.vAdded.size(), 1u);
        EXPECT_EQ(rec.AddedTexts()[0], rc.cszLogged);
        EXPECT_EQ(rec.vAdded[0].eUserAction, rc.eAction);
        // The log entry keeps the time at which the question was shown, not the time of the
        // answer.
        EXPECT_EQ(rec.vAdded[0].iTimeStamp, rec.vShown[0].iTimeStamp);
    }
    rec.vAdded.clear();
    rec.vShown.clear();
    InformWait("Wait", 0, ceDefaultError);
    EXPECT_EQ(rec.AddedTexts(), (std::vector<std::string>{"Wait"}));
    EXPECT_EQ(rec.vAdded[0].eUserAction, ceUActInformWait);
    // No answer was set after the loop's last Cancel, so this OK is the recorder's own default.
    EXPECT_TRUE(OKCancel(10350u, 0, ceDefaultError).IsOK()); // id form: the table's text
    EXPECT_EQ(rec.AddedTexts().back(), "Cancel - OK");
    EXPECT_EQ(YesNo("   ", 0, ceDefaultError).Response(), ceRespNone); // not asked
    InformWait("", 0, ceDefaultError);
    // "Wait" and the OKCancel question were shown; the blank question and the empty InformWait
    // were not.
    EXPECT_EQ(rec.vShown.size(), 2u);
}

TEST_F(LogQuery, ResponseTests) {
    struct SCase {
        EUserResponse e;
        bool fOK, fNo, fCancel;
    };
    // IsOK and IsYes agree in each case. ceRespNone satisfies none of the four tests, so a caller
    // must not read "not No" as a yes.
    for (const SCase &rc :
         {SCase{ceRespOK, true, false, false}, SCase{ceRespNo, false, true, false},
          SCase{ceRespCancel, false, false, true}, SCase{ceRespNone, false, false, false}}) {
        const CQueryResponse c(rc.e);
        EXPECT_EQ(c.IsOK(), rc.fOK);
        EXPECT_EQ(c.IsYes(), rc.fOK);
        EXPECT_EQ(c.IsNo(), rc.fNo);
        EXPECT_EQ(c.IsCancel(), rc.fCancel);
    }
    EXPECT_TRUE(IsModal(ceUActInputForm));
    EXPECT_FALSE(IsModal(ceUActPostUpdate));
}

// Small codes take their text from strerror, codes in the front end's own range from the string
// table. ceFSErrorOwnerDeny + 1 is the 1006 in the expected text. A code without a text is still
// logged, with empty brackets, but an empty file name gives no entry: five calls, three entries.
TEST_F(LogQuery, FileErrorTexts) {
    InitializeLog(NTest::MakeRecorder(rec));
    PostFileError(2, "/data/x.smp", ceDefaultError); // runs in the C locale: strerror's English
    PostFileError(ceFSErrorOwnerDeny + 1, "y", ceVerbose);
    PostFileError(1011, "z", ceDefaultError); // no text for the code
    PostFileError(2, "", ceDefaultError);
    PostFileError(ceFSErrorBase, "", ceDefaultError);
    EXPECT_EQ(rec.AddedTexts(),
              (std::vector<std::string>{
                  "2010-  Error accessing file /data/x.smp, error code = 2 (No such file or directory).",
                  "2010-  Error accessing file y, error code = 1006 (2017-  Subset wrote the wrong "
                  "amount of data.).",
                  "2010-  Error accessing file z, error code = 1011 ()."}));
    EXPECT_EQ(rec.vAdded[1].eSeverity, ceVerbose);
    EXPECT_EQ(rec.vAdded[1].eUserAction, ceUActPost);
}

// Messages carry texts from outside (file names, gas names, board texts): no log call throws on
// one that is not UTF-8, before or after the log is initialised; its bad bytes become U+FFFD.
TEST_F(LogQuery, TextsThatAreNotUtf8AreLoggedWithReplacementCharacters) {
    Post(" Gas \xEE ", ceDefaultError); // queued before initialisation
    InitializeLog(NTest::MakeRecorder(rec));
    // A sequence cut short, \xE2\x82, becomes one replacement character, while \xFF\xFE below are
    // two ill-formed parts and become two.
    Post("Gas \xE2\x82 ", ceDefaultError);
    SampleLog("\xFF\xFE sample", ceVerbose);
    // \xC3 wants a continuation byte and \x28 is a plain "(", so only the first is replaced and
    // the bracket stays.
    PostUpdate("step \xC3\x28", 3);
    PostFileError(2, "/data/\xFF.smp", ceDefaultError);
    rec.deAnswers = {ceRespYes};
    EXPECT_TRUE(YesNo("Use \xEE?", 0, ceDefaultError).IsYes());
    EXPECT_EQ(
        rec.AddedTexts(),
        (std::vector<std::string>{
            "Gas \xEF\xBF\xBD", "Gas \xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD sample", "step \xEF\xBF\xBD(",
            "2010-  Error accessing file /data/\xEF\xBF\xBD.smp, error code = 2 (No such file or directory).",
            "Use \xEF\xBF\xBD? - Yes"}));
    ASSERT_EQ(rec.vShown.size(), 1u);
    // The text is already repaired when the question is shown, not just when it is logged.
    EXPECT_EQ(rec.vShown[0].szMessage, CStr("Use \xEF\xBF\xBD?"));
}

// Before initialisation the queue keeps the first 1000 entries; the replay counts what was dropped
// in one syslog line.
TEST_F(LogQuery, QueueBeforeInitialisationIsCapped) {
    // Static, so that the lambda below can reach it without a capture; cleared because it would
    // keep its lines if the test ran again in the same process.
    static std::vector<std::pair<int, std::string>> s_vSyslog;
    s_vSyslog.clear();
    SetSyslogCalls({[](int) {}, [](const char *, int, int) {},
                    [](int iPriority, const char *, const char *cszText) {
                        s_vSyslog.emplace_back(iPriority, cszText);
                    }});
    // 1002 posts and one question make 1003 entries. The first 1000, "0" to "999", are kept and 3
    // are dropped, which is the number in the syslog line.
    for (int i = 0; i < 1002; ++i)
        Post(CStr(std::to_string(i)), ceDefaultError);
    EXPECT_TRUE(YesNo("q", 0, ceDefaultError).IsNo()); // answered at once, dropped from the queue
    // The dropped entries are reported during this call, so the syslog calls must be replaced
    // before it and restored only after it.
    InitializeLog(NTest::MakeRecorder(rec));
    ResetSyslogCalls();
    ASSERT_EQ(rec.vAdded.size(), 1000u);
    EXPECT_EQ(rec.AddedTexts().front(), "0");
    EXPECT_EQ(rec.AddedTexts().back(), "999");
    EXPECT_EQ(s_vSyslog, (std::vector<std::pair<int, std::string>>{
                             {LOG_WARNING, "3 log entries made before the log was set up were dropped"}}));
}

// Each child inherits the parent's counter at 2 and returns its next id, 3, as its exit status.
// _exit ends the child without running the exit handlers it inherited from the test process. The
// children count in their own memory, so the parent's next id is 3 as well.
TEST_F(LogQuery, PostIdsCountPerProcessFromTheFork) {
    EXPECT_EQ(GetNextPostID(), 1);
    EXPECT_EQ(GetNextPostID(), 2);
    NTest::CChild a([] { _exit(GetNextPostID()); }), b([] { _exit(GetNextPostID()); });
    for (NTest::CChild *p : {&a, &b})
        EXPECT_EQ(p->Wait().iExitStatus, 3); // both continue from the parent's 2
    EXPECT_EQ(GetNextPostID(), 3);
}

TEST_F(LogQuery, CloseLogAndReaders) {
    CloseLog(); // nothing installed: nothing happens
    EXPECT_FALSE(IsInitialized());
    InitializeLog(NTest::MakeRecorder(rec));

    // The audit trail passes the file and time range through and leaves ceVerbose out of the
    // severities. GetAllData asks for ceVerbose too, from time 0 up to the present.
    VLogEntry v = GetAuditTrailData("audit.log", 10, 20);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(rec.szDataFile, CStr("audit.log"));
    EXPECT_EQ(rec.iFrom, 10);
    EXPECT_EQ(rec.iTo, 20);
    EXPECT_EQ(rec.veSeverities, (std::vector<ESeverity>{ceImported, ceDefaultError, ceDefaultInfo}));
    const time_t tNow = time(nullptr);
    GetAllData("all.log");
    EXPECT_EQ(rec.iFrom, 0);
    EXPECT_GE(rec.iTo, tNow);
    EXPECT_EQ(rec.veSeverities,
              (std::vector<ESeverity>{ceImported, ceVerbose, ceDefaultError, ceDefaultInfo}));

    // The log-off entry is added before the interface is destroyed, otherwise it would have
    // nowhere to go.
    CloseLog();
    EXPECT_EQ(rec.iDestroyed, 1);
    EXPECT_EQ(rec.AddedTexts(), (std::vector<std::string>{"User logged off."}));
    EXPECT_EQ(rec.vAdded[0].eSeverity, ceDefaultInfo);
    EXPECT_TRUE(IsInitialized()); // the state stays; entries queue again
    Post("after", ceDefaultError);
    // The new interface gets only what was queued after the close, not the entries the first one
    // received.
    InitializeLog(NTest::MakeRecorder(rec2));
    EXPECT_EQ(rec2.AddedTexts(), (std::vector<std::string>{"after"}));
}
