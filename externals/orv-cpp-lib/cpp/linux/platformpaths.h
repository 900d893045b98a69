#pragma once
// The places in the file system that the program uses on the instrument, held in one place so
// that tests can point them at temporary folders.

#include "base/baseplatformpaths.h"

#include <string>

// The base part (python3 and the temporary folder of graph rendering, the fonts of report PDF
// files) is kept in base/ as well.
struct SPlatformPaths : SBasePlatformPaths {
    // Folder of the log channel's answer FIFOs when the effective user is root.
    std::string szRootFifoFolder = "/var/orv-log";
    // The same for every other user.
    std::string szUserFifoFolder = "/tmp";

    // The instrument's hardware. Hardware tests get temporary ones by default (tests/support).
    // The serial line to the instrument board.
    std::string szSerialDevice = "/dev/ttyACM0";
    // The sysfs folders of the pressure switch's GPIO pins and of its threshold's PWM chip.
    std::string szGPIOFolder = "/sys/class/gpio";
    std::string szPWMChipFolder = "/sys/class/pwm/pwmchip0";
    // The controller's temperature in millidegrees Celsius.
    std::string szThermalZoneFile = "/sys/class/thermal/thermal_zone0/temp";
    // Folders of the automatic and of the manual diagnostic logs, each with its final "/".
    std::string szDiagLogFolder = "/var/log/orv-instrument/";
    std::string szManualDiagLogFolder = "/tmp/";
    // The firmware download's programs: dfu-util, and the python3 that runs the board's reset
    // module.
    std::string szDfuUtil = "/usr/bin/dfu-util";
    std::string szFirmwareResetPython = "/usr/bin/python3";
    // The service scripts that a script operation may run (with szPython3), without a final "/".
    std::string szScriptsFolder = "/var/lib/orv-instrument/scripts";

    // The web application (host:port, no scheme), from which every URL that is posted to is built.
    std::string szWebAppAddress = "127.0.0.1:8000";
};

// The paths of this process: the instrument's, unless SetPlatformPaths replaced them.
const SPlatformPaths &PlatformPaths();
void SetPlatformPaths(const SPlatformPaths &cPaths);

// Moves every folder of rPaths that the program writes in or creates (answer FIFOs, diagnostic
// logs, temporary files) and the scripts folder to the same place under szRoot, an absolute path ("/var/orv-log" becomes
// szRoot + "/var/orv-log"), and makes those folders. Returns "" or, when a folder could not be
// made, what failed; rPaths is then left as it was.
std::string MoveWrittenFoldersUnder(SPlatformPaths &rPaths, const std::string &szRoot);
