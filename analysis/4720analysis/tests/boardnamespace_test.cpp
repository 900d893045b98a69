// The program on the board runs in a mount namespace whose /var and /tmp are a test root's; a
// program and the files it reads that lie under them in the machine's tree (a checkout under /tmp)
// stay reachable at their own paths.
#include "boardnamespace.h"
#include "groupprocess.h"
#include "testsupport.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A fresh folder under the machine's /tmp, whatever $TMPDIR says, removed with its content.
class CFolderUnderTmp {
public:
    CFolderUnderTmp() {
        char ach[] = "/tmp/orvkept-XXXXXX";
        if (mkdtemp(ach))
            m_szPath = ach;
    }
    ~CFolderUnderTmp() {
        std::error_code ec;
        if (!m_szPath.empty())
            std::filesystem::remove_all(m_szPath, ec);
    }
    CFolderUnderTmp(const CFolderUnderTmp &) = delete;
    CFolderUnderTmp &operator=(const CFolderUnderTmp &) = delete;
    std::string File(const std::string &cszName) const { return m_szPath + "/" + cszName; }
    const std::string &Path() const { return m_szPath; }

private:
    std::string m_szPath;
};

// Runs the command in the namespace; what it wrote, once it has ended with status 0.
std::string OutputInNamespace(const CBoardNamespace &cNamespace, const NTest::CTempDir &root,
                              const std::vector<std::string> &cvszArgs) {
    const std::string cszLog = root.File("output.txt");
    NLauncher::CGroupProcess program(cvszArgs, cszLog, {}, [&cNamespace] { cNamespace.EnterInChild(); });
    const NLauncher::SEnd sEnd = program.Wait(30000);
    EXPECT_TRUE(sEnd.fExited) << NTest::ReadFile(cszLog);
    EXPECT_EQ(sEnd.iExitStatus, 0) << NTest::ReadFile(cszLog);
    return NTest::ReadFile(cszLog);
}

} // namespace

TEST(BoardNamespace, AProgramUnderAFolderMountedOverStartsAndReadsItsFilesAndTheRootsTmp) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a mount namespace needs root";
    NTest::CTempDir root("orvboardroot");
    CFolderUnderTmp kept;
    ASSERT_FALSE(kept.Path().empty());
    std::filesystem::copy_file("/bin/cat", kept.File("cat"));
    std::filesystem::permissions(kept.File("cat"), std::filesystem::perms(0755));
    NTest::WriteFile(kept.File("data.txt"), "reached\n");
    const CBoardNamespace cNamespace(root.Path(), "/dev/null", {kept.Path()});
    NTest::WriteFile(root.File("tmp/seen.txt"), "the root's tmp\n");
    EXPECT_EQ(OutputInNamespace(cNamespace, root, {kept.File("cat"), kept.File("data.txt"), "/tmp/seen.txt"}),
              "reached\nthe root's tmp\n");
}

// On a machine with a board of its own, /dev/ttyACM0 in the namespace still leads to the serial line
// given, and no link there leads to the machine's board: not its /dev/ttyACM0, nor the links that
// name it by its USB identity or its device number. Its other devices stay reachable. A folder
// stands in for the machine's /dev.
TEST(BoardNamespace, OnAMachineWithABoardOfItsOwnTheProgramReachesOnlyTheSerialLineGiven) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a mount namespace needs root";
    NTest::CTempDir root("orvboardroot");
    CFolderUnderTmp kept;
    ASSERT_FALSE(kept.Path().empty());
    NTest::WriteFile(kept.File("line"), "the emulator's side\n");
    const std::string cszMachineDev = root.File("machinedev");
    std::filesystem::create_directories(cszMachineDev + "/serial/by-id");
    std::filesystem::create_directories(cszMachineDev + "/char");
    NTest::WriteFile(cszMachineDev + "/ttyACM0", "the machine's board\n");
    NTest::WriteFile(cszMachineDev + "/ttyS0", "another device\n");
    std::filesystem::create_symlink("../../ttyACM0", cszMachineDev + "/serial/by-id/usb-board-if00");
    std::filesystem::create_symlink("../ttyACM0", cszMachineDev + "/char/166:0");
    const CBoardNamespace cNamespace(root.Path(), kept.File("line"), {kept.Path()}, cszMachineDev);
    EXPECT_EQ(OutputInNamespace(cNamespace, root,
                                {"/bin/sh", "-c",
                                 "for f in /dev/ttyACM0 /dev/serial/by-id/usb-board-if00 /dev/char/166:0 "
                                 "/dev/ttyS0; do [ -e $f ] && cat $f; done"}),
              "the emulator's side\nanother device\n");
}

// On a machine with a pressure switch (its GPIO pins and PWM chip in sysfs) the program in the
// namespace finds neither folder's files and can write none of them; a folder the machine lacks is
// left as it is. Folders under a kept one stand in for the machine's sysfs.
TEST(BoardNamespace, OnAMachineWithAPressureSwitchTheProgramFindsNoGPIOOrPWMAndWritesNone) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a mount namespace needs root";
    NTest::CTempDir root("orvboardroot");
    CFolderUnderTmp kept;
    ASSERT_FALSE(kept.Path().empty());
    const std::string cszGPIO = kept.File("sys/class/gpio"), cszPWM = kept.File("sys/class/pwm");
    std::filesystem::create_directories(cszPWM + "/pwmchip0");
    std::filesystem::create_directories(cszGPIO);
    NTest::WriteFile(cszGPIO + "/export", "");
    NTest::WriteFile(cszPWM + "/pwmchip0/export", "");
    const CBoardNamespace cNamespace(root.Path(), "/dev/null", {kept.Path()}, "/dev",
                                     {cszGPIO, cszPWM, kept.File("sys/class/none")});
    EXPECT_EQ(OutputInNamespace(cNamespace, root,
                                {"/bin/sh", "-c",
                                 "for f in \"$0/export\" \"$1/pwmchip0/export\"; do { echo 86 >\"$f\"; } "
                                 "2>/dev/null && echo \"wrote $f\"; done; find \"$0\" \"$1\" -mindepth 1",
                                 cszGPIO, cszPWM}),
              "");
    EXPECT_EQ(NTest::ReadFile(cszGPIO + "/export"), "");
    EXPECT_EQ(NTest::ReadFile(cszPWM + "/pwmchip0/export"), "");
}
