#include "report/renderfolder.h"

#include "base/baseplatformpaths.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char cszPrefix[] = "orv-render-";

// The process id in a name "orv-render-<pid>-XXXXXX"; 0 for any other name.
pid_t PidOfName(const char *cszName) {
    const size_t uiPrefix = sizeof cszPrefix - 1;
    const size_t uiLen = std::strlen(cszName);
    if (uiLen < uiPrefix + 8 || std::strncmp(cszName, cszPrefix, uiPrefix) != 0)
        return 0;
    const char *pEnd = cszName + uiLen - 7; // the "-" before the six random characters
    pid_t pid = 0;
    const std::from_chars_result r = std::from_chars(cszName + uiPrefix, pEnd, pid);
    return r.ec == std::errc() && r.ptr == pEnd && *pEnd == '-' && pid > 0 ? pid : 0;
}

bool ProcessRuns(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

// Removes the folder cszName in the folder open as iDirFd with the files in it, when it is a
// folder (not a link to one) of this user.
void RemoveFolderAt(int iDirFd, const char *cszName) {
    struct stat st;
    if (fstatat(iDirFd, cszName, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != geteuid())
        return;
    const int fd = openat(iDirFd, cszName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    if (DIR *pDir = fdopendir(fd)) {
        while (const dirent *p = readdir(pDir))
            if (std::strcmp(p->d_name, ".") != 0 && std::strcmp(p->d_name, "..") != 0)
                unlinkat(fd, p->d_name, 0);
        closedir(pDir);
    } else {
        close(fd);
    }
    unlinkat(iDirFd, cszName, AT_REMOVEDIR);
}

void RemoveFolder(const std::string &cszPath) {
    const size_t uiSlash = cszPath.rfind('/');
    if (uiSlash == std::string::npos)
        return;
    const std::string szParent = uiSlash == 0 ? "/" : cszPath.substr(0, uiSlash);
    const int fd = open(szParent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    RemoveFolderAt(fd, cszPath.c_str() + uiSlash + 1);
    close(fd);
}

// This process's folder; removed at the normal end of the process that made it.
struct SFolder {
    std::string szPath; // empty while there is none
    std::string szTempFolder;
    pid_t pidMaker = 0;
    ~SFolder() { Remove(); }
    void Remove() {
        if (pidMaker == getpid())
            RemoveFolder(szPath);
        szPath.clear();
        szTempFolder.clear();
        pidMaker = 0;
    }
};

SFolder &Folder() {
    static SFolder s;
    return s;
}

} // namespace

namespace NRenderFolder {

std::string Path() {
    SFolder &r = Folder();
    const std::string &cszTemp = BasePlatformPaths().szTempFolder;
    struct stat st;
    if (r.pidMaker == getpid() && r.szTempFolder == cszTemp && lstat(r.szPath.c_str(), &st) == 0 &&
        S_ISDIR(st.st_mode))
        return r.szPath;
    r.Remove();
    RemoveLeftBehind(cszTemp);
    std::string szPath = cszTemp + "/" + cszPrefix + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(szPath.data()))
        return "";
    r.szPath = szPath;
    r.szTempFolder = cszTemp;
    r.pidMaker = getpid();
    return szPath;
}

void Remove() { Folder().Remove(); }

void RemoveLeftBehind(const std::string &szTempFolder) {
    const int fd = open(szTempFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR *pDir = fdopendir(fd);
    if (!pDir) {
        close(fd);
        return;
    }
    const SFolder &cOwn = Folder();
    const std::string szOwn = cOwn.pidMaker == getpid() ? cOwn.szPath : "";
    while (const dirent *p = readdir(pDir)) {
        const pid_t pid = PidOfName(p->d_name);
        if (pid == 0 || szOwn == szTempFolder + "/" + p->d_name)
            continue;
        // A folder named by this process's id that is not its own was left by an earlier process.
        if (pid == getpid() || !ProcessRuns(pid))
            RemoveFolderAt(fd, p->d_name);
    }
    closedir(pDir);
}

} // namespace NRenderFolder
