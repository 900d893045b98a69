#include "hardware/gpiopressureswitch.h"

#include "base/filedesc.h"
#include "linux/platformpaths.h"

#include <fcntl.h>
#include <fstream>
#include <string>

namespace {

bool s_fIsPresent = false;
uint32_t s_uiPWMPeriod = 0;
uint32_t s_uiPWMDutyCycle = 0;
bool s_fInit = false;

std::string GPIOFile(const std::string &cszName) { return PlatformPaths().szGPIOFolder + "/" + cszName; }
std::string PWMFile(const std::string &cszName) { return PlatformPaths().szPWMChipFolder + "/" + cszName; }

// Writes the text into an existing sysfs file. A failure (a pin already exported, a file that is
// not there) changes nothing and is not reported: the driver's state tells.
void SetValue(const std::string &cszValue, const std::string &cszPath) {
    const CFileDesc fd(open(cszPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (fd.IsOpen())
        WriteAll(fd.Get(), cszValue.data(), cszValue.size());
}

void SetValue(uint32_t uiValue, const std::string &cszPath) { SetValue(std::to_string(uiValue), cszPath); }

// The decimal integer at the start of the file; 0 when there is none or nothing follows it (a
// sysfs value ends with a newline), and when the file cannot be read.
int ReadValue(const std::string &cszPath) {
    std::ifstream is(cszPath);
    int i = 0;
    is >> i;
    return is.good() ? i : 0;
}

void SetThreshold(uint32_t uiDutyCycle) {
    s_uiPWMPeriod = CGPIOPressureSwitch::ciPWMPeriod;
    s_uiPWMDutyCycle = uiDutyCycle;
    if (!s_fIsPresent)
        return;
    SetValue("0", PWMFile("export"));
    SetValue(s_uiPWMPeriod, PWMFile("pwm0/period"));
    SetValue(s_uiPWMDutyCycle, PWMFile("pwm0/duty_cycle"));
    SetValue("1", PWMFile("pwm0/enable"));
}

} // namespace

CGPIOPressureSwitch::CGPIOPressureSwitch() {
    if (s_fInit)
        return;
    SetValue("86", GPIOFile("export"));
    SetValue("out", GPIOFile("gpio86/direction"));
    SetValue("1", GPIOFile("gpio86/value"));
    SetValue("87", GPIOFile("export"));
    SetValue("in", GPIOFile("gpio87/direction"));
    SetValue("85", GPIOFile("export"));
    SetValue("in", GPIOFile("gpio85/direction"));
    s_fIsPresent = ReadValue(GPIOFile("gpio87/value")) == 1;
    SetToDetect();
    s_fInit = true;
}

bool CGPIOPressureSwitch::IsPresent() const { return s_fIsPresent; }

bool CGPIOPressureSwitch::HasFlow() const {
    return !s_fIsPresent || ReadValue(GPIOFile("gpio85/value")) != 1;
}

uint32_t CGPIOPressureSwitch::PWMPeriod() const { return s_uiPWMPeriod; }

uint32_t CGPIOPressureSwitch::PWMDutyCycle() const { return s_uiPWMDutyCycle; }

void CGPIOPressureSwitch::SetToDetect() { SetThreshold(ciDutyCycleToDetect); }

void CGPIOPressureSwitch::SetToAdjust() { SetThreshold(ciDutyCycleToAdjust); }

void CGPIOPressureSwitch::ResetForTests() {
    s_fIsPresent = false;
    s_uiPWMPeriod = 0;
    s_uiPWMDutyCycle = 0;
    s_fInit = false;
}
