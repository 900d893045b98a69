#include "hardware/controllertemperature.h"

#include "base/filedesc.h"
#include "base/oserror.h"
#include "linux/platformpaths.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

float ReadControllerTemperature() {
    const CFileDesc fd(open(PlatformPaths().szThermalZoneFile.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsOpen())
        return 0.0f;
    // One byte short of the buffer: the text always ends in a zero byte.
    char ach[32] = {};
    const ssize_t n = RetryInterrupted([&] { return read(fd.Get(), ach, sizeof ach - 1); });
    if (n <= 0)
        return 0.0f;
    return static_cast<float>(std::strtol(ach, nullptr, 10) * 0.001);
}
