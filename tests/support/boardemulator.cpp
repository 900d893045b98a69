/*
 * Runs a Python script as a child process and talks to it line by line over two pipes, one into
 * its standard input and one out of its standard output. The constructor forks the script and
 * waits for its first line, which must name the pseudo-terminal; after that Command sends one line
 * and reads one answer through ReadLine, and Outputs parses such an answer as JSON. Frames take
 * another way: the script writes them to a log in the object's temporary directory, and Frames
 * reads that file from its start on each call.
 */
#include "boardemulator.h"

#include "base/oserror.h"
#include "linux/filedesc.h"
#include "testsupport.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <rapidjson/document.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace NTest {

double BoardClockMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

CBoardEmulator::CBoardEmulator(const std::vector<std::string> &vszExtraArgs) {
    std::vector<std::string> vszArgs = {Python3(), FixturesDir() + "/board_emulator.py", "--log",
                                        m_dir.File("frames.log")};
    vszArgs.insert(vszArgs.end(), vszExtraArgs.begin(), vszExtraArgs.end());
    SPipe control = MakePipe("the board emulator's control");
    SPipe answers = MakePipe("the board emulator's answers");
    if (!control.IsOpen() || !answers.IsOpen())
        throw std::runtime_error("pipe failed");
    fflush(stdout);
    fflush(stderr);
    m_pid = fork();
    if (m_pid == 0) {
        dup2(control.fdRead.Get(), STDIN_FILENO);
        dup2(answers.fdWrite.Get(), STDOUT_FILENO);
        std::vector<char *> vpArgv;
        for (std::string &rsz : vszArgs)
            vpArgv.push_back(rsz.data());
        vpArgv.push_back(nullptr);
        execv(vpArgv[0], vpArgv.data());
        // Reached only when execv fails; _exit ends the child without running the test's exit
        // handlers or destructors a second time.
        _exit(127);
    }
    m_fdControl = std::move(control.fdWrite);
    m_fdAnswers = std::move(answers.fdRead);
    // When fork failed there is nobody to wait for: the empty line goes straight to the error path
    // below. A good first line such as "pty /dev/pts/5" leaves "/dev/pts/5" once its four leading
    // characters are cut.
    const std::string szFirst = m_pid > 0 ? ReadLine(20000) : std::string();
    if (szFirst.rfind("pty ", 0) != 0) {
        // No destructor runs for a constructor that throws: the script must not outlive the test.
        Stop();
        throw std::runtime_error("the board emulator did not start: '" + szFirst + "'");
    }
    m_szSlavePath = szFirst.substr(4);
}

CBoardEmulator::~CBoardEmulator() { Stop(); }

void CBoardEmulator::Kill() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        // Makes a second call harmless, as when the destructor follows an explicit Kill: a reaped
        // pid may already belong to another process.
        m_pid = -1;
    }
}

void CBoardEmulator::Stop() {
    Kill();
    m_fdControl.Reset();
    m_fdAnswers.Reset();
}

// Takes a line from m_szBuffered first and polls the pipe only when no whole line is there. What
// follows the newline stays for the next call: from "ok\nok 5" it returns "ok" and keeps "ok 5"
// until its own newline arrives.
std::string CBoardEmulator::ReadLine(int iTimeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
    for (;;) {
        const size_t uiEnd = m_szBuffered.find('\n');
        if (uiEnd != std::string::npos) {
            std::string sz = m_szBuffered.substr(0, uiEnd);
            m_szBuffered.erase(0, uiEnd + 1);
            return sz;
        }
        // Worked out anew in each round against the fixed deadline, so neither signals nor a line
        // arriving in pieces lengthen the wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd sPoll = {m_fdAnswers.Get(), POLLIN, 0};
        const int iReady = left.count() > 0 ? poll(&sPoll, 1, static_cast<int>(left.count())) : 0;
        if (iReady < 0 && errno == EINTR)
            continue; // a signal: wait again for what is left
        if (iReady <= 0)
            return "<timeout>";
        char ach[4096];
        const ssize_t n = RetryInterrupted([&] { return read(m_fdAnswers.Get(), ach, sizeof ach); });
        if (n <= 0)
            return "<closed>";
        m_szBuffered.append(ach, static_cast<size_t>(n));
    }
}

std::string CBoardEmulator::Command(const std::string &cszLine) {
    const std::string szLine = cszLine + "\n";
    if (!WriteAll(m_fdControl.Get(), szLine.data(), szLine.size()))
        throw std::runtime_error("board emulator: cannot send '" + cszLine + "'");
    // Answers carry no tag; a command and its answer belong together by their order alone.
    const std::string szAnswer = ReadLine(10000);
    if (szAnswer == "ok")
        return "";
    if (szAnswer.rfind("ok ", 0) == 0)
        return szAnswer.substr(3);
    throw std::runtime_error("board emulator: '" + cszLine + "' answered '" + szAnswer + "'");
}

SBoardOutputs CBoardEmulator::Outputs() {
    rapidjson::Document doc;
    doc.Parse(Command("state").c_str());
    SBoardOutputs s;
    // An answer that is not a JSON object leaves the defaults, -1 for the valves and the fan; a
    // refused command has already thrown in Command.
    if (doc.IsObject()) {
        s.iValveMask = doc["valves"].GetInt();
        s.dCurrent = doc["current"].GetDouble();
        s.iFan = doc["fan"].GetInt();
        s.dPressure = doc["pressure"]["xducer"].GetDouble();
        s.dSamplePressure = doc["pressure"]["sample"].GetDouble();
        s.dReferencePressure = doc["pressure"]["reference"].GetDouble();
    }
    return s;
}

std::vector<SBoardFrame> CBoardEmulator::Frames(const std::string &cszKind) const {
    std::vector<SBoardFrame> v;
    // getline meets the end of the text only on a line without its newline, so eof marks the
    // unfinished one.
    std::istringstream is(ReadFile(m_dir.File("frames.log")));
    std::string szLine;
    // Only whole lines: the last one may still be being written.
    while (std::getline(is, szLine) && !is.eof()) {
        // The time and kind are read before std::hex is set, the bytes after it: "12.5 rx 02 ff"
        // gives 12.5, "rx" and the two bytes 0x02 and 0xFF.
        std::istringstream isLine(szLine);
        SBoardFrame s;
        isLine >> s.dTimeMs >> s.szKind;
        unsigned int uiByte;
        while (isLine >> std::hex >> uiByte)
            s.szBytes.push_back(static_cast<char>(uiByte));
        if (cszKind.empty() || s.szKind == cszKind)
            v.push_back(s);
    }
    return v;
}

std::vector<SBoardFrame> CBoardEmulator::WaitForFrames(const std::string &cszKind, size_t n,
                                                       int iTimeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
    std::vector<SBoardFrame> v = Frames(cszKind);
    // Frames already logged return without a sleep. After the deadline the result may hold fewer
    // than n, so the caller has to check its size.
    while (v.size() < n && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        v = Frames(cszKind);
    }
    return v;
}

} // namespace NTest
