/*
 * Decides whether a requested script path may run, and reads back the end of a script's error
 * output as valid UTF-8. The path is first judged as text, then by what the file system resolves
 * it to, and the caller gets the resolved path.
 */
#include "operations/scriptfiles.h"

#include "base/filedesc.h"
#include "base/utf8convert.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace NOperation {

namespace {

// Compares whole components, so "/a/../b" is caught while "/a/..b" passes.
bool HasParentComponent(const std::string &cszPath) {
    for (size_t uiStart = 0; uiStart <= cszPath.size();) {
        const size_t uiEnd = std::min(cszPath.find('/', uiStart), cszPath.size());
        if (cszPath.compare(uiStart, uiEnd - uiStart, "..") == 0)
            return true;
        uiStart = uiEnd + 1;
    }
    return false;
}

// The canonical path; empty when there is none.
std::string Canonical(const std::string &cszPath) {
    const std::unique_ptr<char, decltype(&free)> p(realpath(cszPath.c_str(), nullptr), &free);
    return p ? std::string(p.get()) : std::string();
}

} // namespace

EScriptPath CheckScriptPath(const std::string &cszPath, const std::string &cszFolder,
                            std::string &rszCanonical) {
    rszCanonical.clear();
    if (cszPath.empty() || cszPath[0] != '/' || cszPath.find('\0') != std::string::npos ||
        HasParentComponent(cszPath))
        return EScriptPath::ceRefused;
    struct stat s;
    if (stat(cszPath.c_str(), &s) != 0)
        return errno == ENOENT || errno == ENOTDIR ? EScriptPath::ceMissing : EScriptPath::ceRefused;
    const std::string szFolder = Canonical(cszFolder);
    const std::string szScript = Canonical(cszPath);
    // The added slash keeps a sibling out: with the folder "/x/scripts", the path
    // "/x/scripts2/a.py" does not match.
    if (szFolder.empty() || szScript.compare(0, szFolder.size() + 1, szFolder + "/") != 0)
        return EScriptPath::ceRefused;
    // The folder test says nothing of the kind of file: a subfolder or a device inside it ends
    // here.
    if (stat(szScript.c_str(), &s) != 0 || !S_ISREG(s.st_mode))
        return EScriptPath::ceRefused;
    rszCanonical = szScript;
    return EScriptPath::ceAllowed;
}

std::string ReadScriptErrorText(int fd) {
    struct stat s;
    if (fstat(fd, &s) != 0)
        throw std::system_error(errno, std::system_category(), "fstat of the script's error output");
    const size_t uiSize = static_cast<size_t>(s.st_size);
    // A character of the tail may start up to three bytes before it: those are read too, so that
    // the first boundary of the tail is found where the whole output has it.
    const bool cfCut = uiSize > cuiMaxScriptErrorBytes;
    // With the limit of 65536, an output of 70000 bytes is read from offset 4461 with a lead of 3;
    // one of 65537 has a single byte before the tail, so the lead is 1 and the offset 0.
    const size_t uiLead = cfCut ? std::min<size_t>(3, uiSize - cuiMaxScriptErrorBytes) : 0;
    const size_t uiFrom = cfCut ? uiSize - cuiMaxScriptErrorBytes - uiLead : 0;
    std::string sz(uiSize - uiFrom, '\0');
    if (lseek(fd, static_cast<off_t>(uiFrom), SEEK_SET) < 0 || !ReadExactly(fd, sz.data(), sz.size()))
        throw std::system_error(errno, std::system_category(), "reading the script's error output");
    if (cfCut)
        sz.erase(0, NUtf8::BoundaryAtOrAfter(sz, uiLead));
    return NUtf8::ReplaceInvalid(sz);
}

} // namespace NOperation
