#include "boardnamespace.h"

#include "linux/platformpaths.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <iterator>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool LiesUnder(const std::string &cszPath, const std::string &cszFolder) {
    return cszPath.compare(0, cszFolder.size() + 1, cszFolder + "/") == 0;
}

// The names the namespace does not take from the machine's /dev: its own serial line and syslog
// socket, and the folders of links that name the machine's devices by identity (serial/by-id,
// serial/by-path) or by number (char), which lead to a board of the machine's too.
bool IsBoardsOrLog(const std::string &cszName) {
    return cszName == "ttyACM0" || cszName == "serial" || cszName == "char" || cszName == "log";
}

} // namespace

std::vector<std::string> CBoardNamespace::MachineHardwareFolders() {
    // The program's own paths on the instrument; the whole PWM class, whichever chip it is.
    const SPlatformPaths cPaths;
    return {cPaths.szGPIOFolder, std::filesystem::path(cPaths.szPWMChipFolder).parent_path().string()};
}

CBoardNamespace::CBoardNamespace(const std::string &cszRoot, const std::string &cszSerialDevice,
                                 const std::vector<std::string> &vszKept, const std::string &cszMachineDev,
                                 const std::vector<std::string> &vszMachineHardware)
    : m_szMachineDev(cszMachineDev), m_szHostDev(cszRoot + "/hostdev"), m_szVar(cszRoot + "/var"),
      m_szTmp(cszRoot + "/tmp"), m_szSerialDevice(cszSerialDevice) {
    std::copy_if(vszMachineHardware.begin(), vszMachineHardware.end(), std::back_inserter(m_vszCovered),
                 [](const std::string &c) {
                     std::error_code ec;
                     return std::filesystem::is_directory(c, ec);
                 });
    for (const std::string &csz : {m_szHostDev, m_szVar, m_szTmp})
        mkdir(csz.c_str(), 0755);
    DIR *pDir = opendir(m_szMachineDev.c_str());
    while (const dirent *pEntry = pDir ? readdir(pDir) : nullptr)
        if (pEntry->d_name[0] != '.' && !IsBoardsOrLog(pEntry->d_name)) {
            m_vszLinks.push_back(std::string("/dev/") + pEntry->d_name);
            m_vszTargets.push_back(std::string("/dev/.host/") + pEntry->d_name);
        }
    if (pDir)
        closedir(pDir);
    std::vector<std::string> vszReal;
    for (const std::string &c : vszKept) {
        char ach[PATH_MAX];
        if (realpath(c.c_str(), ach))
            vszReal.push_back(ach);
    }
    const std::pair<std::string, std::string> aMounted[] = {{"/var", m_szVar}, {"/tmp", m_szTmp}};
    // A kept folder under /var or /tmp is bound at the same place in the root's folder, which is
    // then mounted there; one inside another kept folder comes along with that one.
    for (const std::string &c : vszReal) {
        if (std::any_of(vszReal.begin(), vszReal.end(),
                        [&c](const std::string &cOther) { return LiesUnder(c, cOther); }))
            continue;
        for (const auto &[szFolder, szRootFolder] : aMounted)
            if (LiesUnder(c, szFolder)) {
                const std::string szAt = szRootFolder + c.substr(szFolder.size());
                std::error_code ec;
                std::filesystem::create_directories(szAt, ec);
                m_vKept.emplace_back(c, szAt);
            }
    }
}

void CBoardNamespace::EnterInChild() const {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        _exit(126);
    // Bound into the root's folders while still reachable; the mounts over /var and /tmp below
    // carry them along.
    for (const auto &[szFolder, szAt] : m_vKept)
        if (mount(szFolder.c_str(), szAt.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
            _exit(126);
    const bool cfMade =
        mount(m_szMachineDev.c_str(), m_szHostDev.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0 &&
        mount("tmpfs", "/dev", "tmpfs", 0, "mode=755") == 0 && mkdir("/dev/.host", 0755) == 0 &&
        mount(m_szHostDev.c_str(), "/dev/.host", nullptr, MS_MOVE, nullptr) == 0 &&
        symlink(m_szSerialDevice.c_str(), "/dev/ttyACM0") == 0 && symlink(cszSyslogSocket, "/dev/log") == 0 &&
        mount(m_szVar.c_str(), "/var", nullptr, MS_BIND | MS_REC, nullptr) == 0 &&
        mount(m_szTmp.c_str(), "/tmp", nullptr, MS_BIND | MS_REC, nullptr) == 0;
    if (!cfMade)
        _exit(126);
    for (size_t i = 0; i < m_vszLinks.size(); ++i)
        if (symlink(m_vszTargets[i].c_str(), m_vszLinks[i].c_str()) != 0)
            _exit(126);
    // Last, so that a folder under a kept one is covered where the program sees it.
    for (const std::string &c : m_vszCovered)
        if (mount("tmpfs", c.c_str(), "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC, "mode=755") != 0)
            _exit(126);
}
