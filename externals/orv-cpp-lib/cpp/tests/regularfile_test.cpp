/*
 * Checks OpenRegularFile against real entries in a temporary folder: which paths it keeps open,
 * which it refuses and with what errno, and the mode of a file it creates.
 */
#include "base/regularfile.h"
#include "testsupport.h"

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// What stands at a named path decides the outcome; a FIFO without its other end never holds the
// caller, and nothing refused stays open.
TEST(RegularFile, OnlyARegularFileIsKeptOpen) {
    NTest::CTempDir dir;
    NTest::WriteFile(dir.File("data"), "abc");
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir.File("folder").c_str(), 0700), 0);
    ASSERT_EQ(symlink(dir.File("data").c_str(), dir.File("link").c_str()), 0);
    struct SCase {
        const char *cszName;
        int iFlags;
        SRegularFile::EOpen eResult;
        int iError;
        uint64_t uiSize;
    };
    // A plain open of a FIFO waits for the other end, so these cases finish only if the open does
    // not block: reading then succeeds and the type is refused without an errno, while writing
    // fails with ENXIO.
    const SCase acCases[] = {
        {"data", O_RDONLY, SRegularFile::ceOpened, 0, 3},
        {"data", O_WRONLY | O_APPEND | O_NOFOLLOW, SRegularFile::ceOpened, 0, 3},
        {"link", O_RDONLY, SRegularFile::ceOpened, 0, 3},
        {"link", O_RDONLY | O_NOFOLLOW, SRegularFile::ceCannotOpen, ELOOP, 0},
        {"missing", O_RDONLY, SRegularFile::ceCannotOpen, ENOENT, 0},
        {"fifo", O_RDONLY, SRegularFile::ceNotRegularFile, 0, 0},
        {"fifo", O_WRONLY | O_APPEND, SRegularFile::ceCannotOpen, ENXIO, 0}, // no reader
        {"folder", O_RDONLY, SRegularFile::ceNotRegularFile, 0, 0},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(std::string(c.cszName) + " " + std::to_string(c.iFlags));
        const SRegularFile s = OpenRegularFile(dir.File(c.cszName), c.iFlags);
        EXPECT_EQ(s.eResult, c.eResult);
        EXPECT_EQ(s.iError, c.iError);
        EXPECT_EQ(s.uiSize, c.uiSize);
        EXPECT_EQ(s.fd.IsOpen(), c.eResult == SRegularFile::ceOpened);
        if (s.fd.IsOpen()) {
            // The descriptor must close on exec, so that programs the process starts do not
            // inherit it.
            EXPECT_EQ(fcntl(s.fd.Get(), F_GETFD), FD_CLOEXEC);
        }
    }
}

TEST(RegularFile, CreatesWithTheGivenMode) {
    NTest::CTempDir dir;
    // The umask belongs to the whole process and is fixed here because it cuts the requested mode:
    // 0640 & ~022 stays 0640, but a mask of 077 would give 0600. It is put back before the first
    // ASSERT, which could leave the test early.
    const mode_t uiMask = umask(022);
    const SRegularFile s = OpenRegularFile(dir.File("new.log"), O_WRONLY | O_APPEND | O_CREAT, 0640);
    umask(uiMask);
    ASSERT_EQ(s.eResult, SRegularFile::ceOpened);
    EXPECT_EQ(s.uiSize, 0u);
    struct stat st {};
    ASSERT_EQ(fstat(s.fd.Get(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}
