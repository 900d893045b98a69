#include "temppaths.h"

#include <filesystem>
#include <stdexcept>
#include <stdlib.h>

namespace NTest {

CTempPlatformPaths::CTempPlatformPaths() : m_sPrevious(PlatformPaths()) {
    const char *cszTmp = getenv("TMPDIR");
    std::string szTemplate = std::string(cszTmp && *cszTmp ? cszTmp : "/tmp") + "/orvpaths-XXXXXX";
    if (!mkdtemp(szTemplate.data()))
        throw std::runtime_error("mkdtemp failed");
    m_szRoot = szTemplate;
    SPlatformPaths s;
    s.szRootFifoFolder = m_szRoot + "/var/orv-log";
    s.szUserFifoFolder = m_szRoot + "/tmp";
    s.szSerialDevice = m_szRoot + "/dev/ttyACM0";
    s.szGPIOFolder = m_szRoot + "/sys/class/gpio";
    s.szPWMChipFolder = m_szRoot + "/sys/class/pwm/pwmchip0";
    s.szThermalZoneFile = m_szRoot + "/sys/class/thermal/thermal_zone0/temp";
    s.szDiagLogFolder = m_szRoot + "/var/log/orv-instrument/";
    s.szManualDiagLogFolder = m_szRoot + "/tmp/";
    s.szDfuUtil = m_szRoot + "/usr/bin/dfu-util";
    s.szFirmwareResetPython = m_szRoot + "/usr/bin/python3";
    s.szPython3 = m_szRoot + "/usr/bin/python3";
    s.szTempFolder = m_szRoot + "/tmp";
    // Nothing listens there: a post that a test did not point at its own stand-in fails at once.
    s.szWebAppAddress = "127.0.0.1:1";
    // Debian's TrueType fonts stand for the instrument's (fonts-noto-core, fonts-droid-fallback).
    s.szTextFontFile = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
    s.szCJKFontFile = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
    for (const char *csz :
         {"/dev", "/sys/class/gpio", "/sys/class/pwm/pwmchip0", "/sys/class/thermal/thermal_zone0",
          "/var/log/orv-instrument", "/tmp", "/usr/bin"})
        std::filesystem::create_directories(m_szRoot + csz);
    SetPlatformPaths(s);
}

CTempPlatformPaths::~CTempPlatformPaths() {
    SetPlatformPaths(m_sPrevious);
    std::error_code ec;
    std::filesystem::remove_all(m_szRoot, ec);
}

void CTempPlatformPaths::Change(const std::function<void(SPlatformPaths &)> &fcnChange) {
    SPlatformPaths s = PlatformPaths();
    fcnChange(s);
    SetPlatformPaths(s);
}

void CTempPlatformPathsEnvironment::SetUp() { m_pPaths = std::make_unique<CTempPlatformPaths>(); }

void CTempPlatformPathsEnvironment::TearDown() { m_pPaths.reset(); }

} // namespace NTest
