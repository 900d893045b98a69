#pragma once
// Command frames the interface process sends the board, their checksums worked out with the board
// emulator's CRC in python3, and the valve states they carry.

#include "hardware/hwstate.h"

const char *const cszInletReferenceVent = "01 24 B0 B4 DB";
const char *const cszExpansionVacuum = "01 24 44 8F 59";
const char *const cszConfig = "01 22 00 17 4C";
const char *const cszLED123 = "01 26 01 02 03 69 74";
const char *const cszTEC = "01 28 00 00 00 3F 84 03 8A 21"; // 0.5 A, fan 900

const TValveStates cafInletReferenceVent = {true, false, true, false, true, false};
const TValveStates cafExpansionVacuum = {false, false, false, true, false, true};
