#pragma once
// Set-up of the targets that reach the process framework, made once per process: syslog calls
// that write nothing (the targets drop many requests on purpose, and each drop is logged), and
// answer-FIFO folders of their own in a temporary folder, removed at exit.

#include "base/orvsyslog.h"
#include "linux/platformpaths.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace NFuzz {

class CProcessSetup {
public:
    CProcessSetup() {
        SetSyslogCalls({[](int) {}, [](const char *, int, int) {}, [](int, const char *, const char *) {}});
        char achDir[] = "/tmp/orv-fuzz-XXXXXX";
        if (mkdtemp(achDir))
            m_szDir = achDir;
        SPlatformPaths s;
        s.szRootFifoFolder = m_szDir + "/root";
        s.szUserFifoFolder = m_szDir + "/user";
        mkdir(s.szRootFifoFolder.c_str(), 0700);
        mkdir(s.szUserFifoFolder.c_str(), 0700);
        SetPlatformPaths(s);
    }
    ~CProcessSetup() {
        rmdir((m_szDir + "/root").c_str());
        rmdir((m_szDir + "/user").c_str());
        rmdir(m_szDir.c_str());
    }
    CProcessSetup(const CProcessSetup &) = delete;
    CProcessSetup &operator=(const CProcessSetup &) = delete;

private:
    std::string m_szDir;
};

} // namespace NFuzz
