#include "linux/platformpaths.h"

#include "base/oserror.h"

#include <filesystem>

namespace {

SPlatformPaths &Paths() {
    static SPlatformPaths s;
    return s;
}

// The folders that the program writes in or creates, and the scripts folder (a simulated program
// runs scripts from its own); the others are read only or are devices.
std::string SPlatformPaths::*const capWrittenFolders[] = {
    &SPlatformPaths::szRootFifoFolder, &SPlatformPaths::szUserFifoFolder,
    &SPlatformPaths::szDiagLogFolder,  &SPlatformPaths::szManualDiagLogFolder,
    &SPlatformPaths::szTempFolder,     &SPlatformPaths::szScriptsFolder};

} // namespace

const SPlatformPaths &PlatformPaths() { return Paths(); }

void SetPlatformPaths(const SPlatformPaths &cPaths) {
    Paths() = cPaths;
    SetBasePlatformPaths(cPaths);
}

std::string MoveWrittenFoldersUnder(SPlatformPaths &rPaths, const std::string &szRoot) {
    SPlatformPaths sMoved = rPaths;
    for (std::string SPlatformPaths::*pFolder : capWrittenFolders) {
        std::string &rszFolder = sMoved.*pFolder;
        rszFolder = szRoot + rszFolder;
        std::error_code ec;
        std::filesystem::create_directories(rszFolder, ec);
        if (!ec && !std::filesystem::is_directory(rszFolder, ec))
            ec = std::make_error_code(std::errc::not_a_directory);
        if (ec)
            return OsErrorText("mkdir", rszFolder, ec.value());
    }
    rPaths = sMoved;
    return "";
}
