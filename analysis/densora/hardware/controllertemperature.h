#pragma once
// The temperature of the controller that runs this program, from its kernel's thermal zone.

// Degrees Celsius from the thermal-zone file (millidegrees as a decimal integer); 0 when the
// file cannot be opened or gives nothing.
float ReadControllerTemperature();
