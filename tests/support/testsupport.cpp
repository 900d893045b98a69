/*
 * Gives tests temporary folders, forked children with captured output, polling waits, small file
 * helpers and probes for processes and System V objects. RunInChild does the process work: two
 * pipes take the child's stdout and stderr, and the parent drains both until they close or the
 * deadline passes, then waits for the child. RunIsolated builds on it and turns the way the child
 * ended into one expectation of the calling test. The probes keep no state and ask the system anew
 * on each call.
 */
#include "testsupport.h"

#include "base/oserror.h"
#include "linux/filedesc.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NTest {

CTempDir::CTempDir(const std::string &cszPrefix) : m_pidOwner(getpid()) {
    const char *cszTmp = getenv("TMPDIR");
    std::string szTemplate = std::string(cszTmp && *cszTmp ? cszTmp : "/tmp") + "/" + cszPrefix + "-XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs the writable buffer, and szTemplate holds
    // the real folder name afterwards.
    if (!mkdtemp(szTemplate.data()))
        throw std::runtime_error("mkdtemp failed");
    m_szPath = szTemplate;
}

CTempDir::~CTempDir() {
    if (getpid() != m_pidOwner)
        return;
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when something cannot be removed.
    std::filesystem::remove_all(m_szPath, ec);
}

namespace {

// Does a single read of at most 4096 bytes, after poll has reported the descriptor; longer output
// takes further rounds. End of file and a read error both clear rfOpen.
void Drain(int fd, std::string &rszOut, bool &rfOpen) {
    char buf[4096];
    const ssize_t n = RetryInterrupted([&] { return read(fd, buf, sizeof buf); });
    if (n > 0)
        rszOut.append(buf, static_cast<size_t>(n));
    else
        rfOpen = false;
}

} // namespace

SChildResult RunInChild(const std::function<void()> &fnBody, int iTimeoutMs) {
    SPipe sOut = MakePipe("a test child's stdout");
    SPipe sErr = MakePipe("a test child's stderr");
    if (!sOut.IsOpen() || !sErr.IsOpen())
        throw std::runtime_error("pipe failed");
    CChildGuard child(ForkChild([&] {
        dup2(sOut.fdWrite.Get(), STDOUT_FILENO);
        dup2(sErr.fdWrite.Get(), STDERR_FILENO);
        fnBody();
    }));
    if (child.Pid() < 0)
        throw std::runtime_error("fork failed");
    // While the parent held its own write ends, the pipes would never report end of file and each
    // run would last until the deadline.
    sOut.fdWrite.Reset();
    sErr.fdWrite.Reset();
    SChildResult result;
    bool fOut = true, fErr = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
    while (fOut || fErr) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(child.Pid(), SIGKILL);
            break;
        }
        // poll ignores a negative descriptor, so a stream that has closed cannot wake the loop
        // again.
        pollfd afd[2] = {{fOut ? sOut.fdRead.Get() : -1, POLLIN, 0},
                         {fErr ? sErr.fdRead.Get() : -1, POLLIN, 0}};
        // A timeout and an interrupting signal both lead back to the deadline check, which works
        // out the time left anew.
        if (poll(afd, 2, static_cast<int>(left.count())) <= 0)
            continue;
        // Tests for any event, not just POLLIN: a hang-up without data must reach Drain too, whose
        // read then returns 0 and closes the stream.
        if (afd[0].revents)
            Drain(sOut.fdRead.Get(), result.szStdout, fOut);
        if (afd[1].revents)
            Drain(sErr.fdRead.Get(), result.szStderr, fErr);
    }
    // Assigns only the base part, so the captured texts stay.
    static_cast<SChildEnd &>(result) = child.Wait();
    return result;
}

void RunIsolated(const std::function<void()> &fnBody, int iTimeoutMs) {
    SChildResult r = RunInChild(
        [&] {
            fnBody();
            // Failures recorded in the child stay in its own copy of GoogleTest's state; the
            // exception carries them out through the way the child ends.
            if (::testing::Test::HasFailure())
                throw 1;
        },
        iTimeoutMs);
    EXPECT_TRUE(r.fExited && r.iExitStatus == 0) << "child failed:\n" << r.szStdout << r.szStderr;
}

// The condition is asked before the clock, so at least once even with a limit of 0. With 120 ms
// and a quick fcn it is asked at about 0, 50, 100 and 150 ms before giving up.
bool WaitFor(const std::function<bool()> &fcn, int iTimeoutMs) {
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
    while (!fcn()) {
        if (std::chrono::steady_clock::now() > tEnd)
            return false;
        usleep(50000);
    }
    return true;
}

std::string FixturesDir() {
    const char *csz = getenv("ORV_FIXTURES_DIR");
    return csz && *csz ? csz : ORV_TEST_FIXTURES_DIR;
}

void WriteFile(const std::string &cszPath, const std::string &cszText) {
    std::ofstream os(cszPath, std::ios::binary | std::ios::trunc);
    os << cszText;
}

std::string ReadFile(const std::string &cszPath) {
    std::ifstream is(cszPath, std::ios::binary);
    std::ostringstream ss;
    ss << is.rdbuf();
    return ss.str();
}

// "a\n\nb\n" gives "a", "" and "b": an empty line counts, the final line end adds none, and an
// empty text gives no lines.
std::vector<std::string> Lines(const std::string &cszText) {
    std::vector<std::string> v;
    std::istringstream is(cszText);
    for (std::string sz; std::getline(is, sz);)
        v.push_back(sz);
    return v;
}

bool Exists(const std::string &cszPath) {
    struct stat st;
    return lstat(cszPath.c_str(), &st) == 0;
}

std::vector<pid_t> ProcessesWithCommandLine(const std::string &cszMark) {
    std::vector<pid_t> v;
    DIR *pDir = opendir("/proc");
    if (pDir == nullptr)
        return v;
    while (const dirent *pEntry = readdir(pDir)) {
        const std::string szName = pEntry->d_name;
        // Only all-digit names in /proc are processes; this also keeps other names away from stoi
        // below.
        if (szName.empty() || szName.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // A process may end while it is read: that gives what was read, or nothing.
        std::string sz = ReadFile("/proc/" + szName + "/cmdline");
        // The kernel ends each argument with a NUL, so a mark can span words only after this. The
        // calling process is listed too if its own command line holds the mark.
        std::replace(sz.begin(), sz.end(), '\0', ' ');
        if (sz.find(cszMark) != std::string::npos)
            v.push_back(std::stoi(szName));
    }
    closedir(pDir);
    return v;
}

// A semaphore's value is never negative, so -1 can only mean that the call failed.
bool SemaphoreSetExists(int iID) { return semctl(iID, 0, GETVAL) != -1; }

bool SharedMemoryExists(int iID) {
    struct shmid_ds ds;
    return shmctl(iID, IPC_STAT, &ds) == 0;
}

} // namespace NTest
