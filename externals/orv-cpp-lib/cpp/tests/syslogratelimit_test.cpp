/*
 * Checks that warnings are limited per kind by replacing the syslog calls with recorders and
 * moving a test clock by hand. Each warning that passes lands in a shared list as its priority and
 * text, which the test compares as a whole.
 */
#include "base/orvsyslog.h"
#include "base/syslogratelimit.h"
#include "base/timetimer.h"

#include <gtest/gtest.h>
#include <string>
#include <syslog.h>
#include <vector>

namespace {

// Static, so that the recording lambda can reach it without a capture.
std::vector<std::string> s_vszLines;

struct SyslogRateLimit : ::testing::Test {
    void SetUp() override {
        s_vszLines.clear();
        SetSyslogCalls({[](int) {}, [](const char *, int, int) {},
                        [](int iPriority, const char *, const char *cszText) {
                            s_vszLines.push_back(std::to_string(iPriority) + " " + cszText);
                        }});
    }
    // Puts the real calls back, so later tests do not write into this list.
    void TearDown() override { ResetSyslogCalls(); }
};

} // namespace

// Each kind at most once a second; the next line of a kind counts what was held back meanwhile,
// other kinds are not held back by it.
TEST_F(SyslogRateLimit, OneLineASecondPerKindCountingTheRest) {
    CTimeTestClock clock(5000);
    CSyslogRateLimit limit;
    const std::string w = std::to_string(LOG_WARNING) + " ";
    for (int i = 0; i < 50; ++i)
        limit.Warning("unknown", "request " + std::to_string(i) + " unknown");
    limit.Warning("short", "short payload");
    // 999 ms after the first line the kind is still held back; the 1 ms added below completes the
    // second.
    clock.Advance(CTimeInterval(999u));
    limit.Warning("unknown", "request 50 unknown");
    EXPECT_EQ(s_vszLines, (std::vector<std::string>{w + "request 0 unknown", w + "short payload"}));
    clock.Advance(CTimeInterval(1u));
    limit.Warning("unknown", "request 51 unknown");
    limit.Warning("unknown", "request 52 unknown");
    clock.Advance(CTimeInterval(1000u));
    limit.Warning("unknown", "request 53 unknown");
    limit.Warning("short", "short payload");
    // Requests 1 to 49 and 50 were held back before request 51, which makes 50; only request 52
    // was before request 53. The count starts again with each line, and "short" lost none, so it
    // has no suffix.
    EXPECT_EQ(s_vszLines, (std::vector<std::string>{w + "request 0 unknown", w + "short payload",
                                                    w + "request 51 unknown (50 more of this kind held back)",
                                                    w + "request 53 unknown (1 more of this kind held back)",
                                                    w + "short payload"}));
}
