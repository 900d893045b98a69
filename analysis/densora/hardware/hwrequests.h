#pragma once
// The requests that both hardware interfaces (board link and simulator) serve with the same ids
// and arguments. Each implementation numbers its own further requests from ciFirstOwnRequest.

#include "hardware/valve.h"
#include "linux/requestprotocol.h"

#include <cstdint>

namespace NHWRequest {

using TSetConfig = TRequestDecl<0, bool, float>;            // is 100 cm3, default temperature
using TSetLastP0 = TRequestDecl<1, float>;                  // P0, psia
using TSetAllValves = TRequestDecl<2, TValveStates>;        // six bools by EValve
using TOpenCloseValves = TRequestDecl<3, TOpenCloseFlags>;  // twelve bools: open, close by EValve
using TSetLED = TRequestDecl<4, uint8_t, uint8_t, uint8_t>; // red, green, blue
using TSetTempControl = TRequestDecl<5, float, uint16_t>;   // TEC current (A), fan speed setting

constexpr int ciFirstOwnRequest = 6;

} // namespace NHWRequest
