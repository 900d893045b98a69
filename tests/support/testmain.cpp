// GoogleTest main of every test executable: the generated UTF-8 test locales are found
// through LOCPATH, whatever locales the machine has; a run is reported skipped only through its
// status (RunStatus below).
#include "base/timeinterval.h"
#include "report/runpython.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/resource.h>

// glibc keeps the LOCPATH search list of each named locale it opens: not a leak of ours.
extern "C" const char *__lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }
// Silent about it, so that children whose output a test compares print nothing extra.
extern "C" const char *__lsan_default_options() { return "print_suppressions=0"; }
extern "C" const char *__ubsan_default_options() { return "print_stacktrace=1"; }

namespace {

// GoogleTest skips every test of a suite whose SetUpTestSuite failed: each fails here instead, so
// that a set-up that fails is never read as a skip.
class CSetUpFailureFailsTests : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override {
        const ::testing::TestSuite *pSuite = ::testing::UnitTest::GetInstance()->current_test_suite();
        if (pSuite && pSuite->ad_hoc_test_result().Failed())
            ADD_FAILURE() << "not run: the suite's set-up failed (above)";
    }
};

// The run's status: ORV_TEST_SKIPPED_STATUS, which CTest reports as skipped, only when tests ran,
// every one of them skipped and nothing failed, not even outside a test; 1 when the filter matched
// no test (a suite registered under a name it does not have), unless the tests were only listed,
// as the discovery does; otherwise GoogleTest's.
int RunStatus(int iStatus) {
    const ::testing::UnitTest &c = *::testing::UnitTest::GetInstance();
    if (c.test_to_run_count() == 0 && !GTEST_FLAG_GET(list_tests)) {
        fprintf(stderr, "no test matched the filter %s\n", GTEST_FLAG_GET(filter).c_str());
        return 1;
    }
    const bool cfAllSkipped = c.test_to_run_count() > 0 && c.skipped_test_count() == c.test_to_run_count();
    return iStatus == 0 && c.Passed() && cfAllSkipped ? ORV_TEST_SKIPPED_STATUS : iStatus;
}

} // namespace

int main(int argc, char **argv) {
    setenv("LOCPATH", ORV_TEST_LOCALE_DIR, 0);
    // As in every process of the analysis program: a pipe whose reader has gone (a curl that
    // ended early) fails the write instead of ending the writer.
    signal(SIGPIPE, SIG_IGN);
    // Children that end with abort (an escaped exception) leave no core files behind.
    rlimit sCore;
    if (getrlimit(RLIMIT_CORE, &sCore) == 0) {
        sCore.rlim_cur = 0;
        setrlimit(RLIMIT_CORE, &sCore);
    }
    // Graphs render on machines loaded with other tests, where a first rendering (python3 and
    // matplotlib starting) may take longer than an instrument's limit; the tests of the limit set
    // their own.
    CRunPython::SetTimeLimit(CTimeInterval::Min(5u));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CSetUpFailureFailsTests);
    return RunStatus(RUN_ALL_TESTS());
}
