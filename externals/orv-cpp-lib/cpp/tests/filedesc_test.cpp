/*
 * Exercises descriptor handling and operating-system error reporting by watching real processes.
 * One test lists what this process has open before and after the framework makes its descriptors,
 * then checks that an executed program holds none of the new ones. Code that lowers the descriptor
 * limit or ends the process runs in a forked child, so the test runner is untouched and the parent
 * compares the child's exit status and captured output.
 */
#include "base/orvsyslog.h"
#include "base/oserror.h"
#include "linux/answerfifo.h"
#include "linux/filedesc.h"
#include "linux/platformpaths.h"
#include "linux/requestpipe.h"
#include "linux/udprequestresponse.h"
#include "testsupport.h"

#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <gtest/gtest.h>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "pipe:[inode]" and the like: what /proc shows for a descriptor.
std::string LinkOf(const std::string &cszPath) {
    char ach[256];
    // readlink writes no terminating zero, so the text is built from the returned length. A failed
    // call returns -1 and gives an empty string, for example when the process or descriptor is
    // already gone.
    const ssize_t n = readlink(cszPath.c_str(), ach, sizeof ach);
    return n > 0 ? std::string(ach, static_cast<size_t>(n)) : std::string();
}

// What the descriptors of process pid refer to.
std::set<std::string> OpenFilesOf(pid_t pid) {
    std::set<std::string> set;
    const std::string cszDir = "/proc/" + std::to_string(pid) + "/fd";
    if (DIR *pDir = opendir(cszDir.c_str())) {
        // For the calling process the listing also meets the descriptor that opendir itself uses.
        // Its link is the folder's own path, the same in each call, so it cancels out when two
        // listings of one process are compared.
        while (dirent *pEntry = readdir(pDir))
            if (pEntry->d_name[0] != '.')
                set.insert(LinkOf(cszDir + "/" + pEntry->d_name));
        closedir(pDir);
    }
    return set;
}

// Runs /bin/sleep in a forked child and waits until the exec has happened.
struct CSleeper : NTest::CChild {
    CSleeper() : NTest::CChild([] { execl("/bin/sleep", "sleep", "30", static_cast<char *>(nullptr)); }) {
        // Until the exec, the child's exe link still names the test binary and its descriptors are
        // those copied by fork. The wait polls every 10 ms and gives up after 500 rounds, about 5
        // seconds.
        for (int i = 0;
             i < 500 && LinkOf("/proc/" + std::to_string(Pid()) + "/exe").find("sleep") == std::string::npos;
             ++i)
            usleep(10000);
    }
};

} // namespace

TEST(FileDesc, DescriptorsOfTheFrameworkAreNotInheritedByAnExecutedProgram) {
    NTest::CTempDir dir;
    const SPlatformPaths sSaved = PlatformPaths();
    SPlatformPaths sPaths;
    sPaths.szRootFifoFolder = sPaths.szUserFifoFolder = dir.Path();
    SetPlatformPaths(sPaths);

    const std::set<std::string> setBefore = OpenFilesOf(getpid());
    SPipe sPipe = MakePipe("a test");
    CRequestPipe blocking(true), nonBlocking(false);
    CFileDesc fdFifo = NAnswerFifo::OpenForReading(getpid());
    CUDPRequestResponse client(1337, "127.0.0.1");
    std::set<std::string> setMade;
    for (const std::string &csz : OpenFilesOf(getpid()))
        if (!setBefore.count(csz))
            setMade.insert(csz);
    // Three pipes (one link for both ends), the FIFO and the client's socket.
    ASSERT_EQ(setMade.size(), 5u);
    // The child must start after the descriptors are made: fork copies them all, and the exec then
    // drops those marked close-on-exec.
    CSleeper sleeper;
    const std::set<std::string> setChild = OpenFilesOf(sleeper.Pid());
    // An empty listing would let the loop below pass without checking anything.
    ASSERT_FALSE(setChild.empty());
    for (const std::string &csz : setMade)
        EXPECT_EQ(setChild.count(csz), 0u) << csz;
    SetPlatformPaths(sSaved);
}

TEST(FileDesc, FailedPipeIsReportedAndLeavesNothingOpen) {
    NTest::SChildResult r = NTest::RunInChild([] {
        SetSyslogCalls({[](int) {}, [](const char *, int, int) {},
                        [](int, const char *, const char *csz) { printf("syslog %s\n", csz); }});
        // No descriptor number is free: pipe() fails.
        rlimit sLimit;
        getrlimit(RLIMIT_NOFILE, &sLimit);
        // Descriptor numbers must stay below the soft limit, and with 0, 1 and 2 in use a limit of
        // 3 leaves none. The hard limit is kept so that the old soft limit can be set again below.
        const rlimit csNone = {3, sLimit.rlim_max};
        setrlimit(RLIMIT_NOFILE, &csNone);
        SPipe sPipe = MakePipe("a test pipe");
        CRequestPipe requests(false);
        // The sanitizers need descriptors of their own for what follows.
        setrlimit(RLIMIT_NOFILE, &sLimit);
        printf("%d %d %d %d\n", sPipe.fdRead.IsOpen(), sPipe.fdWrite.IsOpen(), requests.IsOpen(),
               requests.Write(1, "x"));
    });
    EXPECT_EQ(r.iExitStatus, 0);
    EXPECT_EQ(r.szStdout, "syslog pipe failed for a test pipe: Too many open files (errno 24)\n"
                          "syslog pipe failed for a request pipe: Too many open files (errno 24)\n"
                          "0 0 0 0\n");
}

TEST(OsError, TextsNameTheCallTheObjectAndErrno) {
    struct SCase {
        const char *cszCall;
        const char *cszObject;
        int iErr;
        const char *cszText;
    } aCases[] = {
        {"pipe", "a request pipe", EMFILE, "pipe failed for a request pipe: Too many open files (errno 24)"},
        {"shmget", "a block of 0 bytes", EINVAL,
         "shmget failed for a block of 0 bytes: Invalid argument (errno 22)"},
    };
    for (const SCase &c : aCases)
        EXPECT_EQ(OsErrorText(c.cszCall, c.cszObject, c.iErr), c.cszText);
}

TEST(OsError, EndProcessWritesTheTextAndEndsWithStatus1) {
    NTest::SChildResult r = NTest::RunInChild([] {
        SetSyslogCalls({[](int) {}, [](const char *, int, int) {},
                        [](int, const char *, const char *csz) { printf("syslog %s\n", csz); }});
        EndProcess("The request stream broke");
    });
    EXPECT_TRUE(r.fExited);
    EXPECT_EQ(r.iExitStatus, 1);
    EXPECT_EQ(r.szStderr, "The request stream broke\n");
    EXPECT_EQ(r.szStdout, "syslog The request stream broke\n");
}

TEST(OsError, InterruptedCallIsRetried) {
    NTest::RunIsolated([] {
        struct sigaction sAction = {};
        // Without a handler, SIGUSR1 would end the process instead of interrupting the read.
        sAction.sa_handler = [](int) {};
        sigaction(SIGUSR1, &sAction, nullptr); // no SA_RESTART: the read fails with EINTR
        SPipe sPipe = MakePipe("a test pipe");
        const pid_t pidSelf = getpid();
        const int fdWrite = sPipe.fdWrite.Get();
        NTest::CChild child([pidSelf, fdWrite] {
            // The first pause gives the parent time to block in read, so the signal ends that call
            // with EINTR. The byte follows 50 ms later for the second call, hence two calls in
            // all.
            usleep(50000);
            kill(pidSelf, SIGUSR1);
            usleep(50000);
            WriteAll(fdWrite, "z", 1);
        });
        char ch = 0;
        int iCalls = 0;
        EXPECT_EQ(RetryInterrupted([&] {
                      ++iCalls;
                      return read(sPipe.fdRead.Get(), &ch, 1);
                  }),
                  1);
        EXPECT_EQ(ch, 'z');
        EXPECT_EQ(iCalls, 2);
        EXPECT_EQ(child.Wait().iExitStatus, 0);
    });
}
