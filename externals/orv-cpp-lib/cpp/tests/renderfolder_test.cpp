#include "report/renderfolder.h"

#include "renderpaths.h"
#include "testsupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A process id that no process has any more: a child's that ended and was reaped.
pid_t EndedPid() {
    NTest::CChildGuard child(NTest::ForkChild([] {}));
    const pid_t pid = child.Pid();
    child.Wait();
    return pid;
}

// A folder szPath with one file in it.
void MakeFolderWithFile(const std::string &szPath) {
    mkdir(szPath.c_str(), 0700);
    NTest::WriteFile(szPath + "/orv-reportAAAAAA.svg", "<svg/>");
}

} // namespace

// One folder per process, private to the user, named by the process id; it stays for the
// process's calls, a forked process makes its own and leaves its parent's alone, Remove() takes
// it with its files, and a new temporary folder setting gives a new folder there.
TEST(RenderFolder, OnePrivateFolderPerProcess) {
    CRenderPaths paths(NTest::Python3());
    const std::string szFolder = NRenderFolder::Path();
    const std::string szPrefix = paths.TempFolder() + "/orv-render-" + std::to_string(getpid()) + "-";
    ASSERT_EQ(szFolder.rfind(szPrefix, 0), 0u) << szFolder;
    EXPECT_EQ(szFolder.size(), szPrefix.size() + 6);
    struct stat st;
    ASSERT_EQ(lstat(szFolder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(NRenderFolder::Path(), szFolder);

    NTest::RunIsolated([&] {
        const std::string szChilds = NRenderFolder::Path();
        EXPECT_EQ(szChilds.rfind(paths.TempFolder() + "/orv-render-" + std::to_string(getpid()) + "-", 0), 0u)
            << szChilds;
        NRenderFolder::Remove();
        EXPECT_FALSE(NTest::Exists(szChilds));
    });
    EXPECT_TRUE(NTest::Exists(szFolder)) << "the parent's folder stays";
    EXPECT_EQ(NRenderFolder::Path(), szFolder);

    NTest::WriteFile(szFolder + "/orv-reportAAAAAA.svg", "<svg/>");
    NRenderFolder::Remove();
    EXPECT_FALSE(NTest::Exists(szFolder));
    const std::string szNew = NRenderFolder::Path();
    EXPECT_NE(szNew, szFolder);
    EXPECT_TRUE(NTest::Exists(szNew));

    const std::string szOtherTemp = paths.Root() + "/othertmp";
    mkdir(szOtherTemp.c_str(), 0755);
    paths.Change([&](SPlatformPaths &r) { r.szTempFolder = szOtherTemp; });
    const std::string szThere = NRenderFolder::Path();
    EXPECT_EQ(szThere.rfind(szOtherTemp + "/orv-render-", 0), 0u) << szThere;
    EXPECT_FALSE(NTest::Exists(szNew)) << "the folder in the former temporary folder went";

    // A temporary folder that is not there: no folder, and an empty path.
    paths.Change([&](SPlatformPaths &r) { r.szTempFolder = paths.Root() + "/missing"; });
    EXPECT_EQ(NRenderFolder::Path(), "");
}

// When a process makes its folder, the folders that ended processes of this user left in the
// temporary folder go with their files; those of running processes, of other users, links to
// folders, and everything not named like a rendering folder stay.
TEST(RenderFolder, FoldersOfEndedProcessesGoWhenAProcessMakesItsOwn) {
    CRenderPaths paths(NTest::Python3());
    const std::string szTemp = paths.TempFolder();
    const std::string szEnded = std::to_string(EndedPid());
    NTest::CChild running([] { pause(); });
    const std::string szRunning = std::to_string(running.Pid());
    const std::string szLinked = paths.Root() + "/linked";
    MakeFolderWithFile(szLinked);

    const std::vector<std::string> vszGone = {"orv-render-" + szEnded + "-AbC123",
                                              "orv-render-" + std::to_string(getpid()) + "-left00"};
    for (const std::string &sz : vszGone)
        MakeFolderWithFile(szTemp + "/" + sz);
    std::vector<std::string> vszKept = {"orv-render-" + szRunning + "-AbC123",
                                        "orv-render-" + szEnded + "-toolong",
                                        "orv-render-" + szEnded + "AbC123",
                                        "orv-render-x-AbC123",
                                        "orv-render--AbC123",
                                        "orv-rendering"};
    for (const std::string &sz : vszKept)
        MakeFolderWithFile(szTemp + "/" + sz);
    vszKept.push_back("orv-render-" + szEnded + "-file00");
    NTest::WriteFile(szTemp + "/" + vszKept.back(), "not a folder");
    vszKept.push_back("orv-render-" + szEnded + "-link00");
    ASSERT_EQ(symlink(szLinked.c_str(), (szTemp + "/" + vszKept.back()).c_str()), 0);
    if (geteuid() == 0) {
        vszKept.push_back("orv-render-" + szEnded + "-other0");
        MakeFolderWithFile(szTemp + "/" + vszKept.back());
        ASSERT_EQ(chown((szTemp + "/" + vszKept.back()).c_str(), 4321, 4321), 0);
    }

    NRenderFolder::Remove();
    const std::string szOwn = NRenderFolder::Path();
    ASSERT_NE(szOwn, "");
    for (const std::string &sz : vszGone)
        EXPECT_FALSE(NTest::Exists(szTemp + "/" + sz)) << sz;
    for (const std::string &sz : vszKept)
        EXPECT_TRUE(NTest::Exists(szTemp + "/" + sz)) << sz;
    EXPECT_TRUE(NTest::Exists(szLinked + "/orv-reportAAAAAA.svg")) << "nothing removed through the link";
    EXPECT_TRUE(NTest::Exists(szOwn));

    // Asked again, a process keeps its own folder.
    NRenderFolder::RemoveLeftBehind(szTemp);
    EXPECT_TRUE(NTest::Exists(szOwn));
}
