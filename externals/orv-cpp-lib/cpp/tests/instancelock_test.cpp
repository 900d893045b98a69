#include "linux/instancelock.h"
#include "reportpipe.h"
#include "testsupport.h"

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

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

// Whether the user uid may make files in the folder (not when a folder above it is closed to them).
bool UserReaches(const std::string &cszFolder, uid_t uid) {
    return NTest::RunInChild([&] {
               if (BecomeUser(uid) && access(cszFolder.c_str(), W_OK | X_OK) == 0)
                   printf("reaches");
           }).szStdout == "reaches";
}

// A socket file at cszPath, as a program of another user might leave one.
bool MakeSocketFile(const std::string &cszPath) {
    CFileDesc fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un s{};
    s.sun_family = AF_UNIX;
    snprintf(s.sun_path, sizeof s.sun_path, "%s", cszPath.c_str());
    return fd.IsOpen() && bind(fd.Get(), reinterpret_cast<const sockaddr *>(&s), sizeof s) == 0;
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
    // Read by another process: the holder closing a descriptor of the file would drop its read lock.
    EXPECT_EQ(NTest::RunInChild([&] { printf("%s", NTest::ReadFile(cszLock).c_str()); }).szStdout,
              std::to_string(getpid()) + "\n");
    struct stat st;
    ASSERT_EQ(stat(cszLock.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(OtherCopy(cszLock), cszRunning);
    {
        // The process that took the lock has let go: its child holds it, and is not named.
        const NTest::CChild child([] { pause(); });
        pLock.reset();
        EXPECT_EQ(OtherCopy(cszLock), "already running");
    }
    EXPECT_EQ(OtherCopy(cszLock), "held");
}

// The id in the file names no process: one that runs but holds nothing (here this test, whose id
// an earlier copy left) is not said to run. The copy that holds the lock here could write no id.
TEST(InstanceLock, AnIdInTheFileOfAProcessThatDoesNotHoldTheLockIsNotNamed) {
    NTest::CTempDir dir;
    const std::string cszLock = dir.File("program.lock");
    NTest::WriteFile(cszLock, std::to_string(getpid()) + "\n");
    NTest::CReportPipe report;
    const NTest::CChild holder([&] {
        const CFileDesc fd(open(cszLock.c_str(), O_RDONLY | O_CLOEXEC));
        report.Send(flock(fd.Get(), LOCK_EX | LOCK_NB) == 0 ? "held" : "not held");
        pause();
    });
    ASSERT_EQ(report.Next(), "held");
    EXPECT_EQ(OtherCopy(cszLock), "already running");
}

// Anything at the lock's path but a regular file, as another user may plant it in a shared folder,
// is refused at once: a FIFO is not waited on (it has no writer), a link is not followed. Where
// this test runs as root, the copy runs as another user too, who may open root's FIFO only for
// reading.
TEST(InstanceLock, AnythingButARegularFileIsRefusedAtOnce) {
    NTest::CTempDir dir;
    ASSERT_EQ(chmod(dir.Path().c_str(), 01777), 0);
    const std::string cszLock = dir.File("program.lock");
    NTest::WriteFile(dir.File("regular"), "");
    const struct {
        const char *cszWhat;
        std::function<bool()> fnPlant;
        std::string szRefusal;
    } aCases[] = {
        {"a FIFO", [&] { return mkfifo(cszLock.c_str(), 0644) == 0; },
         "the lock " + cszLock + " is not a regular file"},
        {"a folder", [&] { return mkdir(cszLock.c_str(), 0755) == 0; },
         "open failed for the lock " + cszLock + ": Is a directory (errno 21)"},
        {"a socket", [&] { return MakeSocketFile(cszLock); },
         "open failed for the lock " + cszLock + ": No such device or address (errno 6)"},
        {"a link to a regular file",
         [&] { return symlink(dir.File("regular").c_str(), cszLock.c_str()) == 0; },
         "open failed for the lock " + cszLock + ": Too many levels of symbolic links (errno 40)"},
        {"a link to nothing", [&] { return symlink(dir.File("elsewhere").c_str(), cszLock.c_str()) == 0; },
         "open failed for the lock " + cszLock + ": Too many levels of symbolic links (errno 40)"},
    };
    std::vector<uid_t> vuidCopies = {geteuid()};
    if (geteuid() == 0 && UserReaches(dir.Path(), 65534))
        vuidCopies.push_back(65534);
    for (const auto &c : aCases) {
        ASSERT_TRUE(c.fnPlant()) << c.cszWhat;
        struct stat stBefore;
        ASSERT_EQ(lstat(cszLock.c_str(), &stBefore), 0);
        for (const uid_t uid : vuidCopies) {
            const auto t0 = std::chrono::steady_clock::now();
            const std::string cszSaid = uid == geteuid() ? OtherCopy(cszLock) : CopyOfUser(cszLock, uid);
            EXPECT_EQ(cszSaid, c.szRefusal) << c.cszWhat << ", user " << uid;
            EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3))
                << c.cszWhat << ", user " << uid;
        }
        struct stat stAfter;
        ASSERT_EQ(lstat(cszLock.c_str(), &stAfter), 0);
        EXPECT_EQ(stAfter.st_mode, stBefore.st_mode) << c.cszWhat;
        EXPECT_EQ(stAfter.st_ino, stBefore.st_ino) << c.cszWhat;
        EXPECT_FALSE(NTest::Exists(dir.File("elsewhere")));
        EXPECT_EQ(NTest::ReadFile(dir.File("regular")), "") << c.cszWhat;
        ASSERT_EQ(S_ISDIR(stAfter.st_mode) ? rmdir(cszLock.c_str()) : unlink(cszLock.c_str()), 0);
    }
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

    // Each user's copy runs in turn (until killed); the other user's copy and root's are kept out,
    // and told which process runs, also by the second user's copy, which holds the first user's
    // file read-only and cannot write its id there.
    const struct {
        uid_t uidRunning;
        uid_t uidOther;
    } aCases[] = {{cuidFirst, cuidSecond}, {cuidSecond, cuidFirst}};
    for (const auto &c : aCases) {
        NTest::CReportPipe report;
        const NTest::CChild running([&] {
            const bool cfUser = BecomeUser(c.uidRunning);
            const CInstanceLock lock(cszLock);
            report.Send(cfUser && lock.IsHeld() ? "held" : "not held: " + lock.Refusal());
            pause();
        });
        ASSERT_EQ(report.Next(), "held") << "user " << c.uidRunning;
        const std::string cszRunning = "already running, process " + std::to_string(running.Pid());
        EXPECT_EQ(CopyOfUser(cszLock, c.uidOther), cszRunning) << "user " << c.uidRunning << " runs";
        EXPECT_EQ(OtherCopy(cszLock), cszRunning) << "user " << c.uidRunning << " runs";
    }
    EXPECT_EQ(CopyOfUser(cszLock, cuidFirst), "held");
}
