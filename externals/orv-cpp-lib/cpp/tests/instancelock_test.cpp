#include "linux/instancelock.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What another process is told when it tries to take the lock at cszPath: "held" or the refusal.
std::string OtherCopy(const std::string &cszPath) {
    return NTest::RunInChild([&] {
               const CInstanceLock lock(cszPath);
               printf("%s", lock.IsHeld() ? "held" : lock.Refusal().c_str());
           })
        .szStdout;
}

} // namespace

// The first copy holds the lock and writes its id into the file; another process is refused with
// that id, also once only a child of the first copy is left; when that has ended too, the lock is
// free again.
TEST(InstanceLock, OneCopyHoldsItUntilItsLastProcessEnds) {
    NTest::CTempDir dir;
    const std::string cszLock = dir.File("program.lock");
    const std::string cszRunning = "already running, process " + std::to_string(getpid());
    auto pLock = std::make_unique<CInstanceLock>(cszLock);
    ASSERT_TRUE(pLock->IsHeld()) << pLock->Refusal();
    EXPECT_EQ(NTest::ReadFile(cszLock), std::to_string(getpid()) + "\n");
    struct stat st;
    ASSERT_EQ(stat(cszLock.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(OtherCopy(cszLock), cszRunning);
    {
        const NTest::CChild child([] { pause(); });
        pLock.reset();
        EXPECT_EQ(OtherCopy(cszLock), cszRunning);
    }
    EXPECT_EQ(OtherCopy(cszLock), "held");
}

// A symbolic link at the lock's path is not followed: nothing is taken, the failure is said.
TEST(InstanceLock, ALinkIsNoLock) {
    NTest::CTempDir dir;
    ASSERT_EQ(symlink(dir.File("elsewhere").c_str(), dir.File("program.lock").c_str()), 0);
    const CInstanceLock lock(dir.File("program.lock"));
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_EQ(lock.Holder(), 0);
    EXPECT_EQ(lock.Refusal().rfind("open failed for the lock " + dir.File("program.lock"), 0), 0u)
        << lock.Refusal();
    EXPECT_FALSE(NTest::Exists(dir.File("elsewhere")));
}
