#include "temppaths.h"

#include <filesystem>

namespace NTest {

CTempPlatformPaths::CTempPlatformPaths() : m_sPrevious(PlatformPaths()) {
    const std::string &cszRoot = m_dir.Path();
    SPlatformPaths s;
    s.szRootFifoFolder = cszRoot + "/var/orv-log";
    s.szUserFifoFolder = cszRoot + "/tmp";
    s.szSerialDevice = cszRoot + "/dev/ttyACM0";
    s.szGPIOFolder = cszRoot + "/sys/class/gpio";
    s.szPWMChipFolder = cszRoot + "/sys/class/pwm/pwmchip0";
    s.szThermalZoneFile = cszRoot + "/sys/class/thermal/thermal_zone0/temp";
    s.szDiagLogFolder = cszRoot + "/var/log/orv-instrument/";
    s.szManualDiagLogFolder = cszRoot + "/tmp/";
    s.szDfuUtil = cszRoot + "/usr/bin/dfu-util";
    s.szFirmwareResetPython = cszRoot + "/usr/bin/python3";
    s.szPython3 = cszRoot + "/usr/bin/python3";
    s.szScriptsFolder = cszRoot + "/var/lib/orv-instrument/scripts";
    s.szTempFolder = cszRoot + "/tmp";
    // Nothing listens there: a post that a test did not point at its own stand-in fails at once.
    s.szWebAppAddress = "127.0.0.1:1";
    // Debian's TrueType fonts stand for the instrument's (fonts-noto-core, fonts-droid-fallback).
    s.szTextFontFile = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
    s.szCJKFontFile = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
    for (const char *csz :
         {"/dev", "/sys/class/gpio", "/sys/class/pwm/pwmchip0", "/sys/class/thermal/thermal_zone0",
          "/var/log/orv-instrument", "/var/lib/orv-instrument/scripts", "/tmp", "/usr/bin"})
        std::filesystem::create_directories(cszRoot + csz);
    SetPlatformPaths(s);
}

CTempPlatformPaths::~CTempPlatformPaths() {
    // A forked child ending through exit() gets here after the paths' own static is gone.
    if (getpid() == m_pidOwner)
        SetPlatformPaths(m_sPrevious);
}

void CTempPlatformPaths::Change(const std::function<void(SPlatformPaths &)> &fcnChange) {
    SPlatformPaths s = PlatformPaths();
    fcnChange(s);
    SetPlatformPaths(s);
}

void CTempPlatformPathsEnvironment::SetUp() { m_pPaths = std::make_unique<CTempPlatformPaths>(); }

void CTempPlatformPathsEnvironment::TearDown() { m_pPaths.reset(); }

} // namespace NTest
