#include "linux/answerfifo.h"

#include "base/jsonhelpers.h"
#include "base/oserror.h"
#include "linux/platformpaths.h"

#include <boost/format.hpp>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NAnswerFifo {
namespace {

// Only a FIFO of the effective user carries answers: anything else may have been planted.
bool IsOwnFifo(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode) && st.st_uid == geteuid();
}

// Everything waiting in the FIFO now; beyond one FIFO's capacity nothing is kept.
std::string TakeAll(int fd) {
    std::string sz;
    char ach[4096];
    ssize_t n;
    while ((n = RetryInterrupted([&] { return read(fd, ach, sizeof ach); })) > 0)
        if (sz.size() < 65536)
            sz.append(ach, static_cast<size_t>(n));
    return sz;
}

// What the UDP request server writes: responses 0 to 3, and form answers whose JSON is an object.
// Answers that came together are told apart by these rules alone, as their bytes hold no count.
bool IsResponse(int32_t iResp) { return iResp >= 0 && iResp <= 3; }

bool IsFormJson(const std::string &cszJson) {
    const rapidjson::Document doc = ParseJson(cszJson);
    return !doc.HasParseError() && doc.IsObject();
}

} // namespace

std::string Folder(uid_t euid) {
    return euid == 0 ? PlatformPaths().szRootFifoFolder : PlatformPaths().szUserFifoFolder;
}

std::string Path(int iPID, uid_t euid) {
    return Folder(euid) + (boost::format("/orv-%d.logquery.fifo") % iPID).str();
}

void PrepareRootFolder() {
    const std::string cszFolder = Folder(0);
    mkdir(cszFolder.c_str(), 0700);
    struct stat st;
    if (lstat(cszFolder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid())
        chmod(cszFolder.c_str(), 0700);
}

void RemoveAll() {
    glob_t g;
    if (glob((Folder(geteuid()) + "/orv-*.logquery.fifo").c_str(), GLOB_NOSORT, nullptr, &g) == 0)
        for (size_t i = 0; i < g.gl_pathc; ++i)
            unlink(g.gl_pathv[i]);
    globfree(&g);
}

CFileDesc OpenForReading(int iPID) {
    const std::string cszPath = Path(iPID, geteuid());
    for (int iTry = 0; iTry < 2; ++iTry) {
        mkfifo(cszPath.c_str(), 0600);
        // Read and write: the open does not wait for a writer, and the FIFO never ends.
        CFileDesc fd(open(cszPath.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        if (fd.IsOpen() && IsOwnFifo(fd.Get()) && fchmod(fd.Get(), 0600) == 0)
            return fd;
        unlink(cszPath.c_str());
    }
    return CFileDesc();
}

bool Write(int iPID, const std::string &cszAnswer) {
    if (cszAnswer.size() > PIPE_BUF)
        return false;
    CFileDesc fd(open(Path(iPID, geteuid()).c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.IsOpen() || !IsOwnFifo(fd.Get()))
        return false;
    const ssize_t n = RetryInterrupted([&] { return write(fd.Get(), cszAnswer.data(), cszAnswer.size()); });
    return n == static_cast<ssize_t>(cszAnswer.size());
}

std::string PlainAnswer(int32_t iResp) {
    return std::string(reinterpret_cast<const char *>(&iResp), sizeof iResp);
}

std::string FormAnswer(int32_t iResp, const std::string &cszJson) {
    if (!IsFormJson(cszJson))
        return PlainAnswer(iResp);
    const uint64_t uiLen = cszJson.size();
    return PlainAnswer(iResp) + std::string(reinterpret_cast<const char *>(&uiLen), sizeof uiLen) + cszJson;
}

std::optional<SAnswer> Read(int fd, bool fFormAwaited) {
    const std::string cszAll = TakeAll(fd);
    // Answers that came together are taken one after the other, so that a form answer skipped
    // whole does not take the answer behind it along.
    for (size_t uiOff = 0; cszAll.size() - uiOff >= sizeof(int32_t);) {
        const size_t uiRest = cszAll.size() - uiOff;
        SAnswer sAnswer;
        memcpy(&sAnswer.iResp, cszAll.data() + uiOff, sizeof sAnswer.iResp);
        if (!IsResponse(sAnswer.iResp))
            return std::nullopt; // no answer the server wrote: what follows cannot be told apart
        uint64_t uiLen = 0;
        if (uiRest >= 12)
            memcpy(&uiLen, cszAll.data() + uiOff + 4, sizeof uiLen);
        const bool fForm = uiLen >= 1 && uiLen <= cuiMaxJson && 12 + uiLen <= uiRest &&
                           IsFormJson(cszAll.substr(uiOff + 12, uiLen));
        if (!fForm)
            return sAnswer;
        if (fFormAwaited) {
            sAnswer.szJson = cszAll.substr(uiOff + 12, uiLen);
            return sAnswer;
        }
        uiOff += 12 + uiLen;
    }
    return std::nullopt;
}

void Discard(int fd) { TakeAll(fd); }

} // namespace NAnswerFifo
