#pragma once
// The stand-in web application (tests/fixtures/webapp_standin.py) run by /usr/bin/python3 for
// the length of a test.

#include <string>
#include <vector>

namespace NTest {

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

private:
    // Ends the script and removes its folder.
    void Stop();

    std::string m_szDir;
    int m_pid = -1;
    int m_iPort = 0;
};

} // namespace NTest
