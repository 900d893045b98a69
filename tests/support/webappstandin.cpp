/*
 * Runs a Python script as a child process in the web application's place and reads back what it
 * recorded. The constructor starts the script and returns once the script has written its port to
 * the "ready" file; from then on the record file in m_dir is the source of all queries. Requests
 * gives its raw lines, and PostsOf parses and filters them for Posts, Refused and WaitForPosts.
 * The record is read from its start on each call, so earlier requests come back again. An m_pid of
 * -1 means that there is no child to signal or reap.
 */
#include "webappstandin.h"

#include "testsupport.h"

#include <chrono>
#include <csignal>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace NTest {
namespace {

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

} // namespace

CWebAppStandin::CWebAppStandin(int iPort, const std::vector<std::string>& vszExtraArgs) {
    std::vector<std::string> vszArgs = {Python3(),        FixturesDir() + "/webapp_standin.py",
                                        "--port",         std::to_string(iPort),
                                        "--record",       m_dir.File("requests.jsonl"),
                                        "--ready",        m_dir.File("ready")};
    vszArgs.insert(vszArgs.end(), vszExtraArgs.begin(), vszExtraArgs.end());
    // Puts the test's own buffered output ahead of anything the script prints to the same streams.
    fflush(stdout);
    fflush(stderr);
    m_pid = fork();
    if (m_pid < 0) {
        Stop();
        throw std::runtime_error("fork failed");
    }
    if (m_pid == 0) {
        std::vector<char*> vpArgv;
        for (std::string& rsz : vszArgs)
            vpArgv.push_back(rsz.data());
        // execv finds the end of the arguments by this null pointer.
        vpArgv.push_back(nullptr);
        execv(vpArgv[0], vpArgv.data());
        // Reached only when execv failed. _exit skips the exit handlers and static destructors
        // copied from the test process; the parent's waitpid below then notices the end.
        _exit(127);
    }
    // Up to 1000 rounds with a 10 ms sleep, so about 10 seconds for the script to get ready.
    for (int i = 0; i < 1000; ++i) {
        std::string szPort = ReadFile(m_dir.File("ready"));
        if (!szPort.empty()) {
            // The port is taken from the file and not from iPort, which may be 0.
            m_iPort = std::stoi(szPort);
            return;
        }
        int iStatus;
        if (waitpid(m_pid, &iStatus, WNOHANG) == m_pid) {
            // waitpid has already reaped the child, and its number may be given to another
            // process: Stop must not signal it.
            m_pid = -1;
            Stop();
            throw std::runtime_error("the stand-in web application did not start");
        }
        SleepMs(10);
    }
    // No destructor runs for a constructor that throws: the script must not outlive the test.
    Stop();
    throw std::runtime_error("the stand-in web application did not become ready");
}

CWebAppStandin::~CWebAppStandin() { Stop(); }

void CWebAppStandin::Stop() {
    // The check matters beyond tidiness: kill with -1 would signal every process this user may
    // signal. SIGKILL also ends a script that Pause has stopped, and waitpid leaves no zombie.
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
}

void CWebAppStandin::Pause() const {
    if (m_pid > 0)
        kill(m_pid, SIGSTOP);
}

void CWebAppStandin::Resume() const {
    if (m_pid > 0)
        kill(m_pid, SIGCONT);
}

std::string CWebAppStandin::Address() const { return "127.0.0.1:" + std::to_string(m_iPort); }

// A record of two lines whose second still lacks its line end gives only the first; the next call
// picks up the other. A record file that does not exist yet gives an empty list.
std::vector<std::string> CWebAppStandin::Requests() const {
    std::vector<std::string> v;
    std::istringstream is(ReadFile(m_dir.File("requests.jsonl")));
    std::string szLine;
    // Only whole lines: the last one may still be being written.
    while (std::getline(is, szLine) && !is.eof())
        if (!szLine.empty())
            v.push_back(szLine);
    return v;
}

// When time runs out the shorter list is returned without an error, so the caller has to check the
// size. It can also hold more than n.
std::vector<std::string> CWebAppStandin::WaitForRequests(size_t n, int iTimeoutMs) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
    std::vector<std::string> v = Requests();
    while (v.size() < n && std::chrono::steady_clock::now() < deadline) {
        SleepMs(10);
        v = Requests();
    }
    return v;
}

rapidjson::Document SWebPost::Json() const {
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseNanAndInfFlag>(szBody.c_str(), szBody.size());
    return doc;
}

std::vector<SWebPost> CWebAppStandin::Posts(const std::string& cszPath) const {
    return PostsOf(cszPath, false);
}

std::vector<SWebPost> CWebAppStandin::Refused(const std::string& cszPath) const {
    return PostsOf(cszPath, true);
}

// An empty cszPath matches every path. The order of the record is kept.
std::vector<SWebPost> CWebAppStandin::PostsOf(const std::string& cszPath, bool fRefused) const {
    std::vector<SWebPost> v;
    for (const std::string& csz : Requests()) {
        rapidjson::Document doc;
        doc.Parse(csz.c_str(), csz.size());
        // The type is checked before the first lookup, as operator[] works only on objects. It
        // also asserts that the member exists, so a POST record must carry every member read here
        // and below.
        if (doc.HasParseError() || !doc.IsObject() || doc["method"] != "POST" || doc["refused"] != fRefused)
            continue;
        SWebPost s;
        s.szPath = doc["path"].GetString();
        if (!cszPath.empty() && s.szPath != cszPath)
            continue;
        // Copied with its length, since a JSON string may contain a NUL character that would cut a
        // plain C string short.
        s.szBody.assign(doc["body"].GetString(), doc["body"].GetStringLength());
        s.fKnown = doc["known"].GetBool();
        s.fJson = doc["json"].GetBool();
        s.dTime = doc["time"].GetDouble();
        v.push_back(std::move(s));
    }
    return v;
}

// Counts only what Posts returns: a refused post, or one to another path, does not end the wait.
// On a timeout the posts found so far are returned.
std::vector<SWebPost> CWebAppStandin::WaitForPosts(const std::string& cszPath, size_t n,
                                                   int iTimeoutMs) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
    std::vector<SWebPost> v = Posts(cszPath);
    while (v.size() < n && std::chrono::steady_clock::now() < deadline) {
        SleepMs(10);
        v = Posts(cszPath);
    }
    return v;
}

} // namespace NTest
