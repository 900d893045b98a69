/*
 * Checks the fatal assertion, the trace functions and the syslog wrappers. Code that ends the
 * process or writes to the standard streams runs in a child, whose exit status and output are
 * examined afterwards. The syslog tests put recording functions in place of the system calls:
 * SetUp installs them, they store their arguments in file-level variables, and TearDown resets the
 * calls.
 */
#include "base/orvdebug.h"
#include "base/orvsyslog.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <syslog.h>
#include <vector>

TEST(OrvAssert, PrintsFixedMessageAndExits255) {
    auto r = NTest::RunInChild([] {
        printf("before ");
        OrvAssertFailed(10, "/src/num/numnnls.cpp", 123);
        printf("not reached");
    });
    ASSERT_TRUE(r.fExited);
    EXPECT_EQ(r.iExitStatus, 255);
    // Neither the file name nor the numbers passed appear in the message, and text printed earlier
    // without a newline must still come out ahead of it.
    EXPECT_EQ(r.szStdout, "before Internal Error: Program exiting.\n");
    EXPECT_EQ(r.szStderr, "");
}

TEST(OrvAssert, TraceFunctionsDoNothing) {
    auto r = NTest::RunInChild([] {
        TraceMsg("%s %d", "x", 1);
        TestMsg("%s", "y");
        TraceMsgBool(1, "%d", 2);
        TestMsgBool(1, "z");
    });
    EXPECT_EQ(r.iExitStatus, 0);
    EXPECT_EQ(r.szStdout + r.szStderr, "");
}

namespace {

struct SLogged {
    int iPriority;
    std::string szFormat, szText;
};
std::vector<SLogged> s_vLogged;
int s_iOpens = 0;
int s_iMask = 0;
std::string s_szIdent;
int s_iOption = 0, s_iFacility = 0;

struct Syslog : ::testing::Test {
    void SetUp() override {
        // The records outlive each test, so they are cleared before the next one counts its
        // entries.
        s_vLogged.clear();
        s_iOpens = 0;
        SetSyslogCalls({[](int iMask) { s_iMask = iMask; },
                        [](const char* cszIdent, int iOption, int iFacility) {
                            ++s_iOpens;
                            s_szIdent = cszIdent;
                            s_iOption = iOption;
                            s_iFacility = iFacility;
                        },
                        [](int iPriority, const char* cszFormat, const char* cszText) {
                            s_vLogged.push_back({iPriority, cszFormat, cszText});
                        }});
    }
    void TearDown() override { ResetSyslogCalls(); }
};

} // namespace

TEST_F(Syslog, OpensOnceWithFixedIdentAndLogsTextLiterally) {
    WriteSyslogDebug("one");
    WriteSyslogInfo("100%s%n");
    // Two messages were written, but only the first may open the log.
    EXPECT_EQ(s_iOpens, 1);
    EXPECT_EQ(s_iMask, 0xFF);
    EXPECT_EQ(s_szIdent, "orv.log");
    EXPECT_EQ(s_iOption, LOG_NDELAY | LOG_NOWAIT);
    EXPECT_EQ(s_iFacility, LOG_LOCAL4);
    ASSERT_EQ(s_vLogged.size(), 2u);
    EXPECT_EQ(s_vLogged[1].iPriority, LOG_INFO);
    // The message travels as the argument of a fixed "%s" format; used as the format itself, its
    // %s and %n would make syslog read arguments that were not passed.
    EXPECT_EQ(s_vLogged[1].szFormat, "%s");
    EXPECT_EQ(s_vLogged[1].szText, "100%s%n");
}

TEST_F(Syslog, EachLevelFunctionUsesItsPriority) {
    // Listed in the order of the syslog priorities, from LOG_EMERG = 0 to LOG_DEBUG = 7, so that
    // the index is the expected priority.
    void (*apfn[])(const char*) = {WriteSyslogEmerg,   WriteSyslogAlert,  WriteSyslogCrit, WriteSyslogErr,
                                   WriteSyslogWarning, WriteSyslogNotice, WriteSyslogInfo, WriteSyslogDebug};
    for (auto pfn : apfn)
        pfn("x");
    ASSERT_EQ(s_vLogged.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(s_vLogged[i].iPriority, i);
}

TEST_F(Syslog, TraceStringGoesToStderrAndDebugLog) {
    auto r = NTest::RunInChild([] {
        CDebugHandler::Get()->ShowTraceString("trace %d");
        // What the child records stays in the child's memory, so it is checked there and reported
        // through the exit status.
        if (s_vLogged.size() != 1 || s_vLogged[0].iPriority != LOG_DEBUG || s_vLogged[0].szText != "trace %d")
            _exit(1);
    });
    EXPECT_EQ(r.iExitStatus, 0);
    // The %d comes out unchanged: the string is printed as text, not used as a format.
    EXPECT_EQ(r.szStderr, "trace %d");
}
