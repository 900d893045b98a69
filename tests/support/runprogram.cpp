/*
 * Turns an argument list into the array that execv takes and runs it in a child through
 * RunInChild, which also applies the timeout.
 */
#include "runprogram.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace NTest {

SChildResult RunProgram(const std::vector<std::string> &vszArgv, int iTimeoutMs) {
    if (vszArgv.empty())
        return {};
    // Built before the fork: the child only redirects and execs.
    std::vector<char *> vpArgv;
    // The pointers refer to the caller's strings, which stay alive throughout the call; execv does
    // not change them.
    for (const std::string &rsz : vszArgv)
        vpArgv.push_back(const_cast<char *>(rsz.c_str()));
    vpArgv.push_back(nullptr);
    return RunInChild(
        [&] {
            // This descriptor closes at the exec, its copy on standard input does not.
            const int fdNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fdNull >= 0)
                dup2(fdNull, STDIN_FILENO);
            execv(vpArgv[0], vpArgv.data());
            fprintf(stderr, "execv %s: %s\n", vpArgv[0], strerror(errno));
            _exit(127);
        },
        iTimeoutMs);
}

} // namespace NTest
