#include "testsupport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

namespace NTest {

CTempDir::CTempDir() {
    const char* cszTmp = getenv("TMPDIR");
    std::string szTemplate = std::string(cszTmp && *cszTmp ? cszTmp : "/tmp") + "/orvtest-XXXXXX";
    if (!mkdtemp(szTemplate.data()))
        throw std::runtime_error("mkdtemp failed");
    m_szPath = szTemplate;
}

CTempDir::~CTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_szPath, ec);
}

namespace {

void Drain(int fd, std::string& rszOut, bool& rfOpen) {
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0)
        rszOut.append(buf, static_cast<size_t>(n));
    else if (n == 0 || (errno != EINTR && errno != EAGAIN))
        rfOpen = false;
}

} // namespace

SChildResult RunInChild(const std::function<void()>& fnBody, int iTimeoutMs) {
    int aiOut[2], aiErr[2];
    if (pipe(aiOut) != 0 || pipe(aiErr) != 0)
        throw std::runtime_error("pipe failed");
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(aiOut[1], STDOUT_FILENO);
        dup2(aiErr[1], STDERR_FILENO);
        close(aiOut[0]);
        close(aiErr[0]);
        close(aiOut[1]);
        close(aiErr[1]);
        try {
            fnBody();
        } catch (...) {
            _exit(99);
        }
        fflush(stdout);
        fflush(stderr);
        _exit(0);
    }
    close(aiOut[1]);
    close(aiErr[1]);
    SChildResult result;
    bool fOut = true, fErr = true;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
    while (fOut || fErr) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        pollfd afd[2] = {{fOut ? aiOut[0] : -1, POLLIN, 0}, {fErr ? aiErr[0] : -1, POLLIN, 0}};
        if (poll(afd, 2, static_cast<int>(left.count())) <= 0)
            continue;
        if (afd[0].revents)
            Drain(aiOut[0], result.szStdout, fOut);
        if (afd[1].revents)
            Drain(aiErr[0], result.szStderr, fErr);
    }
    close(aiOut[0]);
    close(aiErr[0]);
    int iStatus = 0;
    while (waitpid(pid, &iStatus, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(iStatus)) {
        result.fExited = true;
        result.iExitStatus = WEXITSTATUS(iStatus);
    } else if (WIFSIGNALED(iStatus)) {
        result.iSignal = WTERMSIG(iStatus);
    }
    return result;
}

std::string FixturesDir() {
    const char* csz = getenv("ORV_FIXTURES_DIR");
    return csz && *csz ? csz : ORV_TEST_FIXTURES_DIR;
}

void WriteFile(const std::string& cszPath, const std::string& cszText) {
    std::ofstream os(cszPath, std::ios::binary | std::ios::trunc);
    os << cszText;
}

std::string ReadFile(const std::string& cszPath) {
    std::ifstream is(cszPath, std::ios::binary);
    std::ostringstream ss;
    ss << is.rdbuf();
    return ss.str();
}

} // namespace NTest
