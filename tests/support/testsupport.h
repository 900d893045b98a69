#pragma once
// Helpers shared by the test executables.

#include "children.h"

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace NTest {

// A fresh folder "<cszPrefix>-XXXXXX" below $TMPDIR (or /tmp), removed with its content on
// destruction.
class CTempDir {
public:
    explicit CTempDir(const std::string &cszPrefix = "orvtest");
    ~CTempDir();
    CTempDir(const CTempDir &) = delete;
    CTempDir &operator=(const CTempDir &) = delete;
    const std::string &Path() const { return m_szPath; }
    std::string File(const std::string &cszName) const { return m_szPath + "/" + cszName; }

private:
    std::string m_szPath;
    // A forked child that ends through exit() runs this destructor too: only the maker removes.
    pid_t m_pidOwner;
};

// What a forked child printed and how it ended.
struct SChildResult : SChildEnd {
    std::string szStdout;
    std::string szStderr;
};

// Runs fnBody in a forked child (ForkChild) with its stdout and stderr captured. Waits at most
// iTimeoutMs, then kills the child with SIGKILL.
SChildResult RunInChild(const std::function<void()> &fnBody, int iTimeoutMs = 10000);

// Runs a test body in a forked child, for state that a test cannot undo otherwise; the child's
// failures (printed by it) are reported here.
void RunIsolated(const std::function<void()> &fnBody, int iTimeoutMs = 20000);

// Asks fcn every 50 ms until it is true (then true) or iTimeoutMs has passed (then false).
bool WaitFor(const std::function<bool()> &fcn, int iTimeoutMs);

// Folder of the shared test fixtures (stand-in web application, fake executables).
std::string FixturesDir();

// Debian's python3, named explicitly: the first python3 on PATH may lack Debian's packages.
inline const char *Python3() { return "/usr/bin/python3"; }
// That python3 with the orv_cpp package on its module path, ready for the compiled module in
// every build (a script that starts it).
inline const char *Python3WithOrvCpp() { return ORV_TEST_PYTHON3_WITH_ORV_CPP; }

// Writes cszText to a file, replacing it.
void WriteFile(const std::string &cszPath, const std::string &cszText);
// The whole content of a file ("" when it cannot be read).
std::string ReadFile(const std::string &cszPath);
// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string &cszText);
// Whether anything stands at cszPath, a dangling link included.
bool Exists(const std::string &cszPath);

// The processes of the machine whose command line (its words joined by blanks) holds cszMark;
// zombies have none.
std::vector<pid_t> ProcessesWithCommandLine(const std::string &cszMark);

// Whether the System V semaphore set, or shared-memory block, of that id still exists.
bool SemaphoreSetExists(int iID);
bool SharedMemoryExists(int iID);

} // namespace NTest
