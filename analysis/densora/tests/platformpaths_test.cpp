/*
 * Checks three states of the platform paths: the defaults of a fresh SPlatformPaths, the temporary
 * tree that the global environment below puts behind PlatformPaths() for the whole run, and a
 * second tree that takes its place for one scope. What PlatformPaths() returns is shared by the
 * tests, so a tree has to put back what it found.
 */
#include "linux/platformpaths.h"
#include "temppaths.h"

#include <filesystem>
#include <gtest/gtest.h>

// Every test of this executable runs on temporary platform paths: tests run as root on CI, and a
// hardware test that forgot a path would reach the real /dev, /sys or /var/log.
static ::testing::Environment *const s_pTempPaths =
    ::testing::AddGlobalTestEnvironment(new NTest::CTempPlatformPathsEnvironment);

TEST(PlatformPaths, TheInstrumentsPathsAreTheDefaults) {
    const SPlatformPaths s;
    EXPECT_EQ(s.szSerialDevice, "/dev/ttyACM0");
    EXPECT_EQ(s.szGPIOFolder, "/sys/class/gpio");
    EXPECT_EQ(s.szPWMChipFolder, "/sys/class/pwm/pwmchip0");
    EXPECT_EQ(s.szThermalZoneFile, "/sys/class/thermal/thermal_zone0/temp");
    EXPECT_EQ(s.szDiagLogFolder, "/var/log/orv-instrument/");
    EXPECT_EQ(s.szManualDiagLogFolder, "/tmp/");
    EXPECT_EQ(s.szDfuUtil, "/usr/bin/dfu-util");
    EXPECT_EQ(s.szFirmwareResetPython, "/usr/bin/python3");
    EXPECT_EQ(s.szScriptsFolder, "/var/lib/orv-instrument/scripts");
}

TEST(PlatformPaths, HardwareTestsGetTemporaryPathsByDefault) {
    const SPlatformPaths &c = PlatformPaths();
    // The root is what remains without the default's 12 characters: "/x/dev/ttyACM0" gives "/x".
    const std::string szRoot =
        c.szSerialDevice.substr(0, c.szSerialDevice.size() - std::string("/dev/ttyACM0").size());
    // Untouched defaults would leave an empty root, and the loop below would then accept any
    // absolute path.
    ASSERT_NE(szRoot, "");
    for (const std::string *psz :
         {&c.szRootFifoFolder, &c.szUserFifoFolder, &c.szSerialDevice, &c.szGPIOFolder, &c.szPWMChipFolder,
          &c.szThermalZoneFile, &c.szDiagLogFolder, &c.szManualDiagLogFolder, &c.szDfuUtil,
          &c.szFirmwareResetPython, &c.szScriptsFolder})
        EXPECT_EQ(psz->rfind(szRoot + "/", 0), 0u) << *psz;
}

TEST(PlatformPaths, ATemporaryTreeRestoresThePathsBeforeIt) {
    // A copy, so that it keeps the earlier values whatever the tree below changes.
    const SPlatformPaths sBefore = PlatformPaths();
    std::string szRoot;
    {
        NTest::CTempPlatformPaths paths;
        szRoot = paths.Root();
        paths.Change([](SPlatformPaths &r) { r.szSerialDevice = "/nowhere/tty"; });
        EXPECT_EQ(PlatformPaths().szSerialDevice, "/nowhere/tty");
        // Changing one path leaves the others in the tree.
        EXPECT_EQ(PlatformPaths().szDiagLogFolder, szRoot + "/var/log/orv-instrument/");
        EXPECT_TRUE(std::filesystem::is_directory(PlatformPaths().szDiagLogFolder));
        EXPECT_TRUE(std::filesystem::is_directory(PlatformPaths().szGPIOFolder));
        EXPECT_TRUE(std::filesystem::is_directory(PlatformPaths().szScriptsFolder));
        // The tree has the folders but no thermal zone file; a test that wants a reading must
        // write it.
        EXPECT_FALSE(std::filesystem::exists(PlatformPaths().szThermalZoneFile));
    }
    EXPECT_EQ(PlatformPaths().szSerialDevice, sBefore.szSerialDevice);
    EXPECT_EQ(PlatformPaths().szDiagLogFolder, sBefore.szDiagLogFolder);
    EXPECT_FALSE(std::filesystem::exists(szRoot));
}
