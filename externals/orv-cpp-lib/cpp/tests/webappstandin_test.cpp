#include "testsupport.h"
#include "webappstandin.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/wait.h>

// A stand-in that never reports ready (its ready file is written elsewhere) makes the test fail,
// and is ended rather than left running with its port.
TEST(SlowWebAppStandin, StandInThatNeverBecomesReadyIsEnded) {
    NTest::CTempDir dir;
    EXPECT_THROW(NTest::CWebAppStandin(0, {"--ready", dir.File("elsewhere")}), std::runtime_error);
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}
