// GoogleTest cases that pass, fail, skip with a reason, belong to a suite whose set-up fails, or
// skip in a process that then fails, built with the test main of every test executable:
// test_reporting.py runs a few of them at a time and reads the status, and runs them as the build's
// discovery registers them. Not tests of the build.
#include <cstdlib>
#include <gtest/gtest.h>

TEST(Passing, Passes) { SUCCEED(); }

TEST(Failing, Fails) { ADD_FAILURE() << "a failure"; }

TEST(Skipping, SaysWhy) { GTEST_SKIP() << "a reason"; }

// As a sanitizer's report at exit ends the process after the test main returned.
TEST(FailingAtExit, AfterASkip) {
    std::atexit([] { std::_Exit(1); });
    GTEST_SKIP() << "a reason";
}

class FailingSetUp : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ADD_FAILURE() << "a set-up that fails"; }
};

TEST_F(FailingSetUp, First) {}

TEST_F(FailingSetUp, Second) {}
