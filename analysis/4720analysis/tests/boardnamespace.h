#pragma once
// The mount namespace of the program on the board, made in its child just before the exec: /dev
// holds links to the machine's devices, /dev/ttyACM0 leads to the board's serial line and /dev/log
// to cszSyslogSocket (the program's syslog lines go to the test); /var and /tmp are a test root's
// folders, so that nothing of the machine's is touched. On a machine with a board of its own, no
// link leads to that board: /dev/ttyACM0 is the test's, the machine's /dev/serial and /dev/char are
// left out. The machine's sysfs folders of the pressure switch's GPIO pins and PWM chip, where
// they exist, are covered by an empty read-only folder: the program finds no pressure switch, as
// on a machine without one, and never drives the machine's. Folders of the machine's that the
// program needs (the checkout: the program, its libraries, the locales, the sanitizer's
// suppressions) stay reachable at their own paths, also where they lie under /var or /tmp. The
// paths are made in the starting process; the child only makes system calls.

#include <string>
#include <utility>
#include <vector>

class CBoardNamespace {
public:
    // Where /dev/log leads in the namespace: under its /var, which is the root's.
    static constexpr const char *cszSyslogSocket = "/var/log/syslog.sock";

    // cszMachineDev is the machine's /dev, whose devices the namespace links; vszMachineHardware
    // the machine's folders that the namespace covers.
    CBoardNamespace(const std::string &cszRoot, const std::string &cszSerialDevice,
                    const std::vector<std::string> &vszKept, const std::string &cszMachineDev = "/dev",
                    const std::vector<std::string> &vszMachineHardware = MachineHardwareFolders());

    // The sysfs folders of the pressure switch that the program reaches on the instrument.
    static std::vector<std::string> MachineHardwareFolders();

    // Makes the namespace in the calling child; a step that fails ends it (status 126).
    void EnterInChild() const;

private:
    std::string m_szMachineDev, m_szHostDev, m_szVar, m_szTmp, m_szSerialDevice;
    std::vector<std::string> m_vszLinks, m_vszTargets;
    // The machine's hardware folders that exist.
    std::vector<std::string> m_vszCovered;
    // A kept folder and the place in the root's /var or /tmp where it shows after the mounts.
    std::vector<std::pair<std::string, std::string>> m_vKept;
};
