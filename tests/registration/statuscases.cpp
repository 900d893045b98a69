// GoogleTest cases that pass, fail, skip with a reason, or belong to a suite whose set-up fails,
// built with the test main of every test executable: test_reporting.py runs a few of them at a
// time and reads the status. Not registered as tests of their own.
#include <gtest/gtest.h>

TEST(Passing, Passes) { SUCCEED(); }

TEST(Failing, Fails) { ADD_FAILURE() << "a failure"; }

TEST(Skipping, SaysWhy) { GTEST_SKIP() << "a reason"; }

class FailingSetUp : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ADD_FAILURE() << "a set-up that fails"; }
};

TEST_F(FailingSetUp, First) {}

TEST_F(FailingSetUp, Second) {}
