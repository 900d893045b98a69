#pragma once
// Helpers of the rendering tests.
//
// Platform paths for the tests of the python3 rendering child: a temporary tree whose tmp/ is the
// temporary folder, and the python3 given (by default the one with the orv_cpp package).

#include "report/pythonliteral.h"
#include "report/runpython.h"
#include "temppaths.h"
#include "testsupport.h"

#include <clocale>
#include <filesystem>
#include <locale>
#include <string>
#include <sys/wait.h>
#include <vector>

class CRenderPaths : public NTest::CTempPlatformPaths {
public:
    explicit CRenderPaths(const std::string &cszPython3 = NTest::Python3WithOrvCpp()) {
        Change([&](SPlatformPaths &r) { r.szPython3 = cszPython3; });
    }
    const std::string &TempFolder() const { return PlatformPaths().szTempFolder; }
    // The process id of the process's shared python3 child, as the child says it; -1 when it
    // cannot.
    pid_t SharedChildPid() const {
        const std::string szFile = Root() + "/pid";
        if (!CRunPython::Run("import os\nopen(" + NPython::StringLiteral(szFile) +
                             ", 'w').write(str(os.getpid()))"))
            return -1;
        return std::stoi(NTest::ReadFile(szFile));
    }
    // The names of the files in the temporary folder.
    std::vector<std::string> TempFiles() const {
        std::vector<std::string> v;
        for (const auto &entry : std::filesystem::directory_iterator(TempFolder()))
            v.push_back(entry.path().filename().string());
        return v;
    }
};

// Waits until the child pid has ended, without reaping it: its pipes are closed then.
inline void WaitEnded(pid_t pid) {
    siginfo_t info;
    waitid(P_PID, pid, &info, WEXITED | WNOWAIT);
}

// The C library's locale and the C++ global locale named cszName while it lives, then "C" and
// the classic locale again; Set() tells whether the machine has that locale.
class CScopedLocale {
public:
    explicit CScopedLocale(const char *cszName) {
        m_fSet = setlocale(LC_ALL, cszName) != nullptr;
        if (m_fSet)
            std::locale::global(std::locale(cszName));
    }
    ~CScopedLocale() {
        setlocale(LC_ALL, "C");
        std::locale::global(std::locale::classic());
    }
    CScopedLocale(const CScopedLocale &) = delete;
    CScopedLocale &operator=(const CScopedLocale &) = delete;
    bool Set() const { return m_fSet; }

private:
    bool m_fSet;
};
