#pragma once
// CGPIOPressureSwitch: the pressure switch that tells whether the dry-air purge flows. It sits on
// general-purpose pins of the controller (not on the instrument board), and a PWM output of the
// controller sets its switching threshold; both are driven through the kernel's sysfs files
// below the GPIO and PWM folders of the platform paths, and nowhere else.
//
// Pins: 86 out, driven to 1; 87 in, reads 1 when a switch is fitted; 85 in, reads 1 when the
// switch sees no flow. PWM channel 0 of the chip: period 1,000,000 ns, duty cycle 313,300 ns to
// detect flow and 526,600 ns to adjust it.
//
// The state is process-wide (file statics of gpiopressureswitch.cpp): the first object of a
// process sets the pins up and chooses the detect threshold, later objects write nothing. The
// hardware interface object is made in the main process before any fork, so every child
// inherits the set-up; a threshold chosen afterwards holds in the process that chose it.

#include <cstdint>

class CGPIOPressureSwitch {
public:
    static constexpr uint32_t ciPWMPeriod = 1000000;
    static constexpr uint32_t ciDutyCycleToDetect = 313300;
    static constexpr uint32_t ciDutyCycleToAdjust = 526600;

    CGPIOPressureSwitch();

    bool IsPresent() const;
    // True when no switch is fitted, and unless the flow pin reads 1 otherwise (a pin that cannot
    // be read gives flow).
    bool HasFlow() const;
    // The threshold last chosen, whether or not a switch is fitted (not read back from the driver).
    uint32_t PWMPeriod() const;
    uint32_t PWMDutyCycle() const;

    void SetToDetect();
    void SetToAdjust();

    // For tests only: the state of a process in which no object has been made yet.
    static void ResetForTests();
};
