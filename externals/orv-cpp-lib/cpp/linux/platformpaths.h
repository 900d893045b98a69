#pragma once
// The places in the file system that the program uses on the instrument, held in one place so
// that tests can point them at temporary folders.

#include <string>

struct SPlatformPaths {
    // Folder of the log channel's answer FIFOs when the effective user is root.
    std::string szRootFifoFolder = "/var/orv-log";
    // The same for every other user.
    std::string szUserFifoFolder = "/tmp";
};

// The paths of this process: the instrument's, unless SetPlatformPaths replaced them.
const SPlatformPaths &PlatformPaths();
void SetPlatformPaths(const SPlatformPaths &cPaths);
