#pragma once
// The stand-in web application (tests/fixtures/webapp_standin.py) run by /usr/bin/python3 for
// the length of a test.

#include "testsupport.h"

#include <rapidjson/document.h>
#include <string>
#include <vector>

namespace NTest {

// One post as the stand-in recorded it.
struct SWebPost {
    std::string szPath;
    std::string szBody;
    bool fKnown = false; // the path is one of the instrument's endpoints
    bool fJson = false;  // the body parses as JSON (or is empty where the endpoint takes none)
    double dTime = 0.0;  // when it was received, in seconds since the epoch
    // The body as a document (NaN and Infinity accepted); a document with a parse error otherwise.
    rapidjson::Document Json() const;
};

class CWebAppStandin {
public:
    // iPort 0 picks a free port; vszExtraArgs go to the script (for example "--udp-port", "4000").
    explicit CWebAppStandin(int iPort = 0, const std::vector<std::string>& vszExtraArgs = {});
    ~CWebAppStandin();
    CWebAppStandin(const CWebAppStandin&) = delete;
    CWebAppStandin& operator=(const CWebAppStandin&) = delete;

    int Port() const { return m_iPort; }
    // "127.0.0.1:PORT", the form in which the system names its URLs.
    std::string Address() const;
    // The requests received so far, one JSON object a line: method, path, body, time.
    std::vector<std::string> Requests() const;
    // Waits until at least n requests were recorded (at most iTimeoutMs); returns them.
    std::vector<std::string> WaitForRequests(size_t n, int iTimeoutMs = 10000) const;
    // The posts to cszPath so far (every post when it is empty), in order; those it refused
    // ("--refuse") are not among them.
    std::vector<SWebPost> Posts(const std::string& cszPath = "") const;
    // The posts to cszPath that it refused, in order.
    std::vector<SWebPost> Refused(const std::string& cszPath = "") const;
    // Waits until at least n posts to cszPath were recorded (at most iTimeoutMs); returns them.
    std::vector<SWebPost> WaitForPosts(const std::string& cszPath, size_t n, int iTimeoutMs = 10000) const;
    // Stops the script (SIGSTOP) and lets it go on (SIGCONT): while it is stopped, connections are
    // still accepted, as the kernel takes them, but nothing is answered.
    void Pause() const;
    void Resume() const;

private:
    std::vector<SWebPost> PostsOf(const std::string& cszPath, bool fRefused) const;
    // Ends the script.
    void Stop();

    CTempDir m_dir{"orvweb"};
    int m_pid = -1;
    int m_iPort = 0;
};

} // namespace NTest
