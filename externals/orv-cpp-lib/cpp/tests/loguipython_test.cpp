#include "base/jsonhelpers.h"
#include "base/orvsyslog.h"
#include "children.h"
#include "linux/answerfifo.h"
#include "linux/eventwait.h"
#include "linux/filedesc.h"
#include "linux/loguipython.h"
#include "linux/platformpaths.h"
#include "linux/restapi.h"
#include "log-query/logquery.h"
#include "log-query/loguiinput.h"
#include "reportpipe.h"
#include "testsupport.h"
#include "webappstandin.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <sys/stat.h>

using namespace NLogQuery;

namespace {

struct SPost {
    std::string szPath;
    std::string szBody;
};

// The log channel against the stand-in web application, with the answer FIFOs in a temporary
// folder. Each case runs the channel in a forked child, so the test process keeps no state.
struct LogUIPython : ::testing::Test {
    NTest::CTempDir dir;
    // Copied while the fixture is constructed, so before SetUp redirects the folders; TearDown can
    // then put the original paths back for the tests that follow.
    SPlatformPaths sSaved = PlatformPaths();
    // Carries text from the forked children to the test process. A child's own EXPECT failures
    // would stay in the child, so results are sent here and compared in the parent.
    NTest::CReportPipe report;

    // Runs before the test body forks, so the child that opens a FIFO and the parent that writes
    // the answer look in the same folder.
    void SetUp() override { FifosIn(dir.Path()); }
    void TearDown() override { SetPlatformPaths(sSaved); }

    // Points this process's answer FIFOs at csz.
    static void FifosIn(const std::string &csz) {
        SPlatformPaths s = PlatformPaths();
        // Both folders are set, so the FIFO lands in the temporary folder whether the test runs as
        // root or as an ordinary user.
        s.szRootFifoFolder = s.szUserFifoFolder = csz;
        SetPlatformPaths(s);
    }
    static std::string Root(const NTest::CWebAppStandin &c) { return c.Address() + "/rest/log_query"; }

    // The n-th post (0-based) that the stand-in received, waiting for it.
    static SPost PostAt(const NTest::CWebAppStandin &c, size_t n) {
        // The index is 0-based, so the n-th post exists once n + 1 requests are in.
        std::vector<std::string> v = c.WaitForRequests(n + 1);
        // Too few requests after the wait give a path that matches no expectation: the test fails
        // with a readable difference instead of reading past the end of the vector.
        if (v.size() <= n)
            return {"<none>", ""};
        rapidjson::Document doc = ParseJson(v[n]);
        return {doc["path"].GetString(), doc["body"].GetString()};
    }
};

// Replaces the number after "\"time\":" by T after checking it lies in [iFrom, iTo].
std::string WithoutTime(std::string sz, int64_t iFrom, int64_t iTo) {
    const std::string cszKey = "\"time\":";
    size_t uiPos = sz.find(cszKey);
    if (uiPos == std::string::npos)
        return sz;
    uiPos += cszKey.size();
    size_t uiEnd = sz.find_first_not_of("0123456789", uiPos);
    const int64_t iTime = std::stoll(sz.substr(uiPos, uiEnd - uiPos));
    return sz.replace(uiPos, uiEnd - uiPos, iTime >= iFrom && iTime <= iTo ? "T" : "<bad time>");
}

} // namespace

// Without SetEventWait the process cannot receive answers, so the channel decides by itself: the
// question counts as OK (0) and the form as Cancel (2).
TEST_F(LogUIPython, PostsEntriesAndAnswersAtOnceWithoutAnEventLoop) {
    NTest::CWebAppStandin web;
    // Taken before the fork, so it is a lower bound for the entry's time; the upper bound is read
    // after the post has arrived.
    const int64_t iFrom = time(nullptr);
    NTest::SChildResult r = NTest::RunInChild([&] {
        CLogUIPython::Init(Root(web), true);
        Post("Valve error", ceDefaultError);
        EUserResponse eModal =
            GetUIInterface()->ShowModal(SLogEntry("Sure?", ceUActOkcancel, ceDefaultError), 0);
        CLogUIInput form("Title");
        printf("%d %d", eModal, GetUserData(form, 0).Response());
    });
    EXPECT_EQ(r.szStdout, "0 2");
    // The start-up post of Init, with an empty body, precedes the entry.
    EXPECT_EQ(PostAt(web, 0).szPath, "/rest/log_query/get_log_to_show/");
    EXPECT_EQ(PostAt(web, 0).szBody, "");
    const SPost cEntry = PostAt(web, 1);
    EXPECT_EQ(cEntry.szPath, "/rest/log_query/add_log_entry/");
    EXPECT_EQ(
        WithoutTime(cEntry.szBody, iFrom, time(nullptr)),
        R"({"time":T,"user":"","account":"","action":2,"severity":2,"message":"Valve error","post_id":0})");
    EXPECT_EQ(web.Requests().size(), 2u); // no question and no form was posted
}

TEST_F(LogUIPython, QuestionIsAnsweredThroughTheProcessFifo) {
    NTest::CWebAppStandin web(0, {"--no-answer"});
    const int64_t iFrom = time(nullptr);
    NTest::CChild child([&] {
        CLogUIPython::Init(Root(web), true);
        // The wait must outlive the questions below, since they run its loop while they block for
        // an answer.
        CEventWait wait;
        CLogUIPython::SetEventWait(wait);
        // Blocks until the test process answers; the second question is therefore not posted
        // before the first one is settled.
        report.Send(std::to_string(YesNoCancel("Proceed?", 0, ceDefaultError).Response()));
        report.Send(std::to_string(OKCancel("Again?", 0, ceDefaultError).Response()));
    });
    // The pid ties the parts together: it is the modal_context in the post, part of the FIFO's
    // name, and the address given to UserResponded.
    const pid_t pid = child.Pid();
    const SPost cQuestion = PostAt(web, 1);
    EXPECT_EQ(cQuestion.szPath, "/rest/log_query/show_modal/");
    EXPECT_EQ(WithoutTime(cQuestion.szBody, iFrom, time(nullptr)),
              R"({"time":T,"user":"","account":"","action":5,"severity":2,"message":"Proceed?","post_id":0,)"
              R"("modal_context":)" +
                  std::to_string(pid) + "}");
    struct stat st;
    // The FIFO must already exist when the question has been posted, as an answer may follow at
    // once. An assertion, because st holds nothing usable if stat fails.
    ASSERT_EQ(stat(NAnswerFifo::Path(pid, geteuid()).c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // Only the owner may read or write the FIFO, so other users can neither answer a question nor
    // take an answer away.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A form's answer does not answer a question, and leaves nothing behind.
    CLogUIPython::UserInputResponded(pid, ceRespOK, R"({"x":1})");
    // Gives the child a tenth of a second to read and drop the form's answer before the real one
    // is written, so that the two are not simply read together.
    usleep(100000);
    CLogUIPython::UserResponded(pid, ceRespNo);
    EXPECT_EQ(report.Next(), "1");
    EXPECT_EQ(PostAt(web, 2).szPath, "/rest/log_query/add_log_entry/"); // the answered question, logged
    // Index 3, because the first question took 1 and its log entry 2.
    EXPECT_EQ(PostAt(web, 3).szPath, "/rest/log_query/show_modal/");
    CLogUIPython::UserResponded(pid, ceRespCancel);
    EXPECT_EQ(report.Next(), "2");
}

TEST_F(LogUIPython, FormIsPostedAndTakesTheAnsweredValues) {
    NTest::CWebAppStandin web(0, {"--no-answer"});
    const int64_t iFrom = time(nullptr);
    // Used on both sides of the fork: the child shows this form, and the parent builds an equal
    // one to work out the expected input_params.
    auto MakeForm = [] {
        CLogUIInput form("Reference gauge");
        form.Add("Gauge SN", "A1", 20);
        return form;
    };
    NTest::CChild child([&] {
        CLogUIPython::Init(Root(web), true);
        CEventWait wait;
        CLogUIPython::SetEventWait(wait);
        // The first round is answered OK, the second Cancel. A fresh form in each round starts
        // from "A1" again, so the second result does not depend on the first.
        for (int i = 0; i < 2; ++i) {
            CLogUIInput form = MakeForm();
            // The 7 is the caller's context number and must come back as input_context in the
            // post.
            EUserResponse eResp = GetUserData(form, 7).Response();
            report.Send(std::to_string(eResp) + " " + form.GetString("Gauge SN").GetAsciiPtr());
        }
    });
    const pid_t pid = child.Pid();
    const SPost cForm = PostAt(web, 1);
    EXPECT_EQ(cForm.szPath, "/rest/log_query/show_input/");
    // Needed for its allocator: the form's JSON is built with it, so the document has to live
    // until the text is made.
    rapidjson::Document doc(rapidjson::kObjectType);
    const std::string cszParams = ToStdString(MakeForm().InputFormJson(doc.GetAllocator()));
    EXPECT_EQ(WithoutTime(cForm.szBody, iFrom, time(nullptr)),
              R"({"time":T,"modal_context":)" + std::to_string(pid) +
                  R"(,"input_context":7,"message":"Reference gauge","input_params":)" + cszParams + "}");
    // The answer is keyed by the field's label, and OK copies the value into the form: "A1"
    // becomes "X9".
    CLogUIPython::UserInputResponded(pid, ceRespOK, R"({"Gauge SN":"X9"})");
    EXPECT_EQ(report.Next(), "0 X9");
    // The second form follows directly at index 2: unlike an answered question, an answered form
    // leaves no log entry in between.
    EXPECT_EQ(PostAt(web, 2).szPath, "/rest/log_query/show_input/");
    // Carries the same new value as before, to show that a Cancel discards it: the form keeps
    // "A1".
    CLogUIPython::UserInputResponded(pid, ceRespCancel, R"({"Gauge SN":"X9"})");
    EXPECT_EQ(report.Next(), "2 A1");
}

// A question or form that cannot reach the web application is answered Cancel at once: nobody
// could ever answer it, and the asking process would wait for good.
TEST_F(LogUIPython, AQuestionThatCannotBeShownIsCanceledAtOnce) {
    auto pWeb = std::make_unique<NTest::CWebAppStandin>(0, std::vector<std::string>{"--no-answer"});
    const std::string cszRoot = Root(*pWeb);
    SPipe sGo = MakePipe("go");
    const int fdGo = sGo.fdRead.Get();
    NTest::CChild child([&] {
        // Shortens how long a post is tried, to 2 seconds in total and without a pause between
        // tries; the child's reports would otherwise be long in coming once the application is
        // gone.
        NRestAPI::SPostLimits sLimits;
        sLimits.total = CTimeInterval::Sec(2u);
        sLimits.pause = CTimeInterval();
        NRestAPI::SetPostLimits(sLimits);
        CLogUIPython::Init(cszRoot, true);
        CEventWait wait;
        CLogUIPython::SetEventWait(wait);
        report.Send("ready");
        char ch;
        ReadExactly(fdGo, &ch, 1);
        report.Send("question " + std::to_string(OKCancel("Go on?", 0, ceDefaultError).Response()));
        CLogUIInput form("Reference gauge");
        form.Add("Gauge SN", "A1", 20);
        report.Send("form " + std::to_string(NLogQuery::GetUserData(form, 7).Response()));
    });
    ASSERT_EQ(report.Next(), "ready");
    pWeb.reset();
    WriteAll(sGo.fdWrite.Get(), "g", 1);
    EXPECT_EQ(report.Next(), "question 2");
    EXPECT_EQ(report.Next(), "form 2");
}

TEST_F(LogUIPython, CancelServedDuringAQuestionEndsItAndTheNextStartsClean) {
    NTest::CWebAppStandin web(0, {"--no-answer"});
    // Made before the fork so that both processes hold it: the parent writes the cancel, the
    // child's wait reads it.
    SPipe sCancel = MakePipe("cancel");
    const int fdCancel = sCancel.fdRead.Get();
    NTest::CChild child([&] {
        CLogUIPython::Init(Root(web), true);
        CEventWait wait;
        // Runs inside the wait's loop while OKCancel blocks, so the exception leaves through
        // OKCancel into the try block below.
        wait.AddReadEventHandler(fdCancel, [&] {
            char ch;
            // The byte has to be taken out of the pipe: left there, the descriptor would stay
            // readable and the handler would throw again during the second question.
            ReadExactly(fdCancel, &ch, 1);
            throw std::runtime_error("cancelled");
        });
        CLogUIPython::SetEventWait(wait);
        try {
            OKCancel("First?", 0, ceDefaultError);
            report.Send("answered");
        } catch (const std::runtime_error &e) {
            report.Send(e.what());
        }
        // Asked on the same wait and the same FIFO. A remainder of the cancelled question would
        // show here as a wrong answer or as no post.
        report.Send(std::to_string(OKCancel("Second?", 0, ceDefaultError).Response()));
    });
    const pid_t pid = child.Pid();
    EXPECT_EQ(PostAt(web, 1).szPath, "/rest/log_query/show_modal/");
    ASSERT_TRUE(WriteAll(sCancel.fdWrite.Get(), "c", 1));
    EXPECT_EQ(report.Next(), "cancelled");
    // Index 2, directly after the first question: a question ended by the exception is not logged
    // as answered.
    EXPECT_EQ(PostAt(web, 2).szPath, "/rest/log_query/show_modal/");
    CLogUIPython::UserResponded(pid, ceRespOK);
    EXPECT_EQ(report.Next(), "0");
}

TEST_F(LogUIPython, PythonHostAsksInItsOwnLoopAndEndsOnCancel) {
    NTest::CWebAppStandin web(0, {"--no-answer"});
    NTest::CChild child([&] {
        // The child's stderr goes to a file, as the message on Cancel is checked there. If that
        // fails, _exit leaves the forked copy at once, without running the parent's exit handlers.
        if (!freopen(dir.File("stderr").c_str(), "w", stderr))
            _exit(3);
        InitPythonWithEvent(Root(web));
        InitPythonWithEvent(Root(web)); // only the first call installs
        report.Send(std::to_string(PythonYesNoCancel("Keep?").Response()));
        // Nothing is reported after this call, because Cancel ends the process here with SIGTERM.
        PythonOKCancel("Stop?");
    });
    const pid_t pid = child.Pid();
    EXPECT_EQ(PostAt(web, 1).szPath, "/rest/log_query/show_modal/");
    // An answer other than Cancel goes back to the caller, so the child lives on to its second
    // question.
    CLogUIPython::UserResponded(pid, ceRespNo);
    EXPECT_EQ(report.Next(), "1");
    EXPECT_EQ(PostAt(web, 3).szPath, "/rest/log_query/show_modal/");
    CLogUIPython::UserResponded(pid, ceRespCancel);
    EXPECT_EQ(child.Wait().iSignal, SIGTERM);
    EXPECT_EQ(NTest::ReadFile(dir.File("stderr")), "User cancel\n");
    // Counted after the child has ended, so the number is final: the start-up post, two questions
    // and a log entry for each.
    EXPECT_EQ(web.Requests().size(), 5u); // one start-up post: the second call did nothing
}

TEST_F(LogUIPython, InitWaitsUntilTheWebApplicationAcceptsPosts) {
    int iPort;
    {
        // Lives just long enough to be given a free port; leaving the block closes it, so that at
        // first nobody listens where the child posts.
        NTest::CWebAppStandin probe;
        iPort = probe.Port();
    } // a port that is free again
    NTest::CChild child([&] {
        CLogUIPython::Init("127.0.0.1:" + std::to_string(iPort) + "/rest/log_query", true);
        report.Send("ready");
    });
    // Silence for 2.5 seconds shows that Init is still blocked: the child reports as soon as it
    // returns.
    EXPECT_EQ(report.Next(2500), "<timeout>");
    // Starts on the very port that the child has been trying, so one of its next tries gets
    // through.
    NTest::CWebAppStandin web(iPort);
    EXPECT_EQ(report.Next(3000), "ready");
    EXPECT_EQ(PostAt(web, 0).szPath, "/rest/log_query/get_log_to_show/");
}

TEST_F(LogUIPython, ChildOfAProcessThatWaitsForAnswersHasNoChannelUntilItMakesItsOwn) {
    NTest::CWebAppStandin web(0, {"--no-answer"});
    NTest::CChild child([&] {
        CLogUIPython::Init(Root(web), true);
        CEventWait wait;
        CLogUIPython::SetEventWait(wait);
        // Forked after the child got its FIFO, so it inherits the whole state of the channel but
        // has another pid.
        NTest::CChild grandchild([&] {
            // The parent's FIFO is not this process's: answered at once, nothing shown.
            report.Send("inherited " + std::to_string(OKCancel("Inherited?", 0, ceDefaultError).Response()));
            // From here on the grandchild has a FIFO under its own pid, and its next question is
            // really posted.
            CEventWait own;
            CLogUIPython::SetEventWait(own);
            report.Send("own " + std::to_string(OKCancel("Own?", 0, ceDefaultError).Response()));
        });
        // The test process did not fork the grandchild and needs its pid to answer it.
        report.Send("grandchild " + std::to_string(grandchild.Pid()));
        grandchild.Wait();
    });
    // Two processes report: in either order.
    std::string szFirst = report.Next(), szSecond = report.Next();
    // rfind with start 0 matches at the beginning or not at all, which makes it a test for the
    // prefix. "own" cannot be among these two reports, since it waits for the answer given below.
    if (szFirst.rfind("grandchild ", 0) != 0)
        std::swap(szFirst, szSecond);
    ASSERT_EQ(szFirst.rfind("grandchild ", 0), 0u) << szFirst;
    // Skips the 11 characters of "grandchild " to reach the number.
    const pid_t pidGrandchild = std::stoi(szFirst.substr(11));
    EXPECT_EQ(szSecond, "inherited 0");
    EXPECT_EQ(PostAt(web, 1).szPath, "/rest/log_query/add_log_entry/"); // "Inherited? - OK"
    const SPost cOwn = PostAt(web, 2);
    EXPECT_EQ(cOwn.szPath, "/rest/log_query/show_modal/");
    // The closing brace belongs to the match: without it, pid 123 would also be found in 1234.
    EXPECT_NE(cOwn.szBody.find("\"modal_context\":" + std::to_string(pidGrandchild) + "}"), std::string::npos)
        << cOwn.szBody;
    CLogUIPython::UserResponded(pidGrandchild, ceRespCancel);
    EXPECT_EQ(report.Next(), "own 2");
    EXPECT_EQ(child.Wait().iExitStatus, 0);
}

// A process that asked to wait for answers but cannot make its FIFO (its folder missing, or
// below a regular file: both hold for root too) asks nothing and takes every question and form
// as Cancel at once: no answer could reach it, and an OK would go on as if the user had agreed.
TEST_F(LogUIPython, AProcessWithoutItsFifoTakesEveryQuestionAsCancelUnasked) {
    // A regular file where a folder is needed, for the second of the two cases below.
    NTest::WriteFile(dir.File("file"), "");
    for (const std::string &cszFolder : {dir.File("missing/fifos"), dir.File("file/fifos")}) {
        SCOPED_TRACE(cszFolder);
        NTest::CWebAppStandin web(0, {"--no-answer"});
        NTest::CChild child([&] {
            CStr::InitStringTable(g_baselib_id_lookup); // the answer's text in the logged entry
            CLogUIPython::Init(Root(web), true);
            // Comes after the fork, so just this child loses its folder; the parent and the next
            // round keep the good one.
            FifosIn(cszFolder);
            // Syslog lines share the pipe with the answers, so the comparison below also fixes
            // their order: first the notice, then the 2.
            NTest::CSyslogToReport syslog(report);
            CEventWait wait;
            CLogUIPython::SetEventWait(wait);
            // The four kinds of question, including the one that merely informs, go straight to
            // ShowModal and must all give Cancel.
            for (EUserAction e : {ceUActInformWait, ceUActYesno, ceUActYesnocancel, ceUActOkcancel})
                report.Send(
                    std::to_string(GetUIInterface()->ShowModal(SLogEntry("Q", e, ceDefaultError), 0)));
            // Goes through OKCancel and not ShowModal, so this question, though not asked, is
            // written to the log with its answer.
            OKCancel("Make sure the sample chamber is empty.", 0, ceDefaultError);
            CLogUIInput form("Reference gauge");
            report.Send(std::to_string(NLogQuery::GetUserData(form, 7).Response()));
            report.Send("done");
        });
        std::vector<std::string> v;
        // Collects whatever comes until "done". The timeout ends the loop too, so a child that
        // hangs gives a short list and not an endless test.
        for (std::string sz = report.Next(); sz != "done" && sz != "<timeout>"; sz = report.Next())
            v.push_back(sz);
        const std::string cszNotAsked =
            "syslog A question to the user was not asked (no answer FIFO): taken as Cancel: ";
        EXPECT_EQ(
            v,
            (std::vector<std::string>{
                "syslog No answer FIFO " + cszFolder + "/orv-" + std::to_string(child.Pid()) +
                    ".logquery.fifo for this process: its questions and forms are taken as Cancel unasked",
                cszNotAsked + "Q", "2", cszNotAsked + "Q", "2", cszNotAsked + "Q", "2", cszNotAsked + "Q",
                "2", cszNotAsked + "Make sure the sample chamber is empty.",
                "syslog A form for the user was not shown (no answer FIFO): taken as Cancel: Reference gauge",
                "2"}));
        EXPECT_EQ(child.Wait().iExitStatus, 0);
        // One entry for five refused questions: the direct ShowModal calls leave none.
        const std::vector<NTest::SWebPost> vEntries = web.Posts("/rest/log_query/add_log_entry/");
        ASSERT_EQ(vEntries.size(), 1u);
        EXPECT_STREQ(vEntries[0].Json()["message"].GetString(),
                     "Make sure the sample chamber is empty. - Cancel");
        EXPECT_EQ(web.Posts().size(), 2u); // the start-up post and the entry: nothing was asked
    }
}

// The refusal is the failing process's own: a child forked after it is answered as one that never
// asked until it asks itself, and the process asks again once it has its FIFO; leaving its wait
// makes it one that never asked.
TEST_F(LogUIPython, TheRefusalHoldsForItsOwnProcessUntilItGetsItsFifoOrLeaves) {
    NTest::CWebAppStandin web(0, {"--no-answer"});
    // Kept for the child, which starts with a missing folder and later returns to this one.
    const std::string cszFifos = dir.Path();
    const std::string cszMissing = dir.File("missing/fifos");
    NTest::CChild child([&] {
        // The question's text doubles as the label of the report, so a result can be traced to its
        // step.
        const auto Ask = [&](const std::string &csz) {
            report.Send(csz + " " + std::to_string(OKCancel(csz, 0, ceDefaultError).Response()));
        };
        CLogUIPython::Init(Root(web), true);
        FifosIn(cszMissing);
        CEventWait wait;
        CLogUIPython::SetEventWait(wait);
        // Inherits the missing folder as well, so its own attempt fails too: "inherited" gives 0
        // because it never asked for answers itself, "own" gives 2 because it did and got no FIFO.
        NTest::CChild grandchild([&] {
            Ask("inherited");
            CEventWait own;
            CLogUIPython::SetEventWait(own);
            Ask("own");
        });
        // Waiting here puts the grandchild's two reports before the three of its parent, so that
        // the list below can be compared in a fixed order.
        grandchild.Wait();
        Ask("refused");
        // Ends the refusal along with the wait: the next question is answered OK, as in a process
        // that never called SetEventWait.
        CLogUIPython::LeaveEventWait();
        Ask("left");
        CLogUIPython::SetEventWait(wait);
        Ask("refused again");
        FifosIn(cszFifos);
        // The path is looked up at this call; changing the folder alone would not have given the
        // process its FIFO.
        CLogUIPython::SetEventWait(wait);
        Ask("asked");
    });
    for (const char *csz : {"inherited 0", "own 2", "refused 2", "left 0", "refused again 2"})
        EXPECT_EQ(report.Next(), csz);
    const std::vector<NTest::SWebPost> vAsked = web.WaitForPosts("/rest/log_query/show_modal/", 1);
    // A single posted question shows that the five earlier ones were settled inside their
    // processes.
    ASSERT_EQ(vAsked.size(), 1u);
    EXPECT_STREQ(vAsked[0].Json()["message"].GetString(), "asked");
    CLogUIPython::UserResponded(child.Pid(), ceRespNo);
    EXPECT_EQ(report.Next(), "asked 1");
    EXPECT_EQ(child.Wait().iExitStatus, 0);
}

// A process that posts without waiting: its entry leaves it at once while the web application
// holds the answer; a child forked afterwards waits for its own post as before; a stop ends the
// post still on its way, its text in syslog.
TEST_F(LogUIPython, AProcessThatPostsWithoutWaitingGoesOnWhileItsChildWaitsAndAStopEndsItsPosts) {
    NTest::CWebAppStandin web(0, {"--hold-message", "held=2", "--hold-message", "kept=30"});
    const std::string cszRoot = Root(web);
    const NTest::SChildResult r = NTest::RunInChild(
        [&] {
            // Sends syslog text to the child's stdout, next to its timings, so the parent gets one
            // ordered record.
            SetSyslogCalls({[](int) {}, [](const char *, int, int) {},
                            [](int, const char *, const char *cszText) { printf("syslog %s\n", cszText); }});
            CLogUIPython::Init(cszRoot, true);
            CEventWait wait;
            CLogUIPython::PostWithoutWaiting(wait);
            // Measures how long Post keeps its caller, on a clock that does not jump when the
            // system time is set.
            const auto Seconds = [](const char *cszText) {
                const auto t = std::chrono::steady_clock::now();
                Post(cszText, ceDefaultError);
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
            };
            printf("own %.2f\n", Seconds("held"));
            // Must come before the fork: text still in the buffer would be copied into the
            // grandchild and printed twice.
            fflush(stdout);
            NTest::CChild grandchild([&] {
                printf("child %.1f\n", Seconds("held"));
                fflush(stdout);
            });
            grandchild.Wait();
            Post("kept", ceDefaultError);
            // Turning the wait's loop moves the background post along. The third entry is "kept",
            // after two of "held"; once it has arrived, its answer is still being held back.
            while (web.Posts("/rest/log_query/add_log_entry/").size() < 3u)
                wait.WaitTimeOrEvent(CTimeInterval::MilliSec(50u));
            // Gives up the open post at once and writes its text to syslog, so the message is not
            // lost.
            CLogUIPython::EndPosts();
            fflush(stdout);
        },
        30000);
    std::istringstream is(r.szStdout);
    std::vector<std::string> v;
    for (std::string sz; std::getline(is, sz);)
        v.push_back(sz);
    // Exactly three lines also show that the delivered "held" posts left no syslog line.
    ASSERT_EQ(v.size(), 3u) << r.szStdout;
    EXPECT_EQ(v[0].rfind("own ", 0), 0u) << v[0];
    // Well under the 2 seconds for which the answer was held, so the caller did not wait for it.
    EXPECT_LT(std::stod(v[0].substr(4)), 1.0) << v[0];
    // The forked child does wait for the answer. The bound is a little below 2 to leave room for
    // timing and rounding.
    EXPECT_GE(std::stod(v[1].substr(6)), 1.9) << v[1];
    // The text in parentheses is left out of the comparison; the parts before and after it are
    // checked separately.
    EXPECT_EQ(v[2].rfind("syslog Post to " + cszRoot + "/add_log_entry/ (", 0), 0u) << v[2];
    EXPECT_EQ(v[2].substr(v[2].find(") not delivered: ")),
              ") not delivered: the process stopped; it told: kept");
}
