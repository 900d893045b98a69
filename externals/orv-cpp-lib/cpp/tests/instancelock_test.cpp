#include "linux/instancelock.h"
#include "reportpipe.h"
#include "testsupport.h"

#include <grp.h>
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

// In a forked child: becomes the user uid (its group of the same number, no others, a umask that
// keeps others out), as a copy that user started. False when the user cannot be changed.
bool BecomeUser(uid_t uid) {
    umask(077);
    return setgroups(0, nullptr) == 0 && setgid(uid) == 0 && setuid(uid) == 0 && geteuid() == uid;
}

// OtherCopy, started by the user uid.
std::string CopyOfUser(const std::string &cszPath, uid_t uid) {
    return NTest::RunInChild([&] {
               if (!BecomeUser(uid)) {
                   printf("cannot become user %u", static_cast<unsigned>(uid));
                   return;
               }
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
    EXPECT_EQ(st.st_mode & 0777, 0644u);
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

// The lock lies in a folder where every user may write (as /tmp), and the file stays there after a
// copy ended. A lock that no process holds keeps no copy out, whichever user left the file; a copy
// that runs keeps every other copy out, whoever started either.
TEST(InstanceLock, ALockThatNoProcessHoldsKeepsNoUserOut) {
    if (geteuid() != 0)
        GTEST_SKIP() << "changing users needs root";
    NTest::CTempDir dir;
    ASSERT_EQ(chmod(dir.Path().c_str(), 01777), 0);
    const std::string cszLock = dir.File("program.lock");
    const uid_t cuidFirst = 65534, cuidSecond = 65533;
    const std::string cszFirst = CopyOfUser(cszLock, cuidFirst);
    if (cszFirst.rfind("open failed", 0) == 0 && !NTest::Exists(cszLock))
        GTEST_SKIP() << "the folder is out of other users' reach: " << cszFirst;
    ASSERT_EQ(cszFirst, "held");
    struct stat st;
    ASSERT_EQ(stat(cszLock.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, cuidFirst);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "the mode does not follow the umask";
    EXPECT_EQ(CopyOfUser(cszLock, cuidSecond), "held");
    EXPECT_EQ(OtherCopy(cszLock), "held");

    // Each user's copy runs in turn (until killed); the other user's copy and root's are kept out.
    // The first user's copy writes its id into its own file; the second user's copy may only read
    // it, so the id there is of a process that is gone: the others are told no id.
    const struct {
        uid_t uidRunning;
        uid_t uidOther;
        bool fIdKnown;
    } aCases[] = {{cuidFirst, cuidSecond, true}, {cuidSecond, cuidFirst, false}};
    for (const auto &c : aCases) {
        NTest::CReportPipe report;
        const NTest::CChild running([&] {
            const bool cfUser = BecomeUser(c.uidRunning);
            const CInstanceLock lock(cszLock);
            report.Send(cfUser && lock.IsHeld() ? "held" : "not held: " + lock.Refusal());
            pause();
        });
        ASSERT_EQ(report.Next(), "held") << "user " << c.uidRunning;
        const std::string cszRunning =
            c.fIdKnown ? "already running, process " + std::to_string(running.Pid()) : "already running";
        EXPECT_EQ(CopyOfUser(cszLock, c.uidOther), cszRunning) << "user " << c.uidRunning << " runs";
        EXPECT_EQ(OtherCopy(cszLock), cszRunning) << "user " << c.uidRunning << " runs";
    }
    EXPECT_EQ(CopyOfUser(cszLock, cuidFirst), "held");
}
