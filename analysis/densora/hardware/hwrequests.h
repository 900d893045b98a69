#pragma once
// The requests that both hardware interfaces (board link and simulator) serve with the same ids
// and arguments. Each implementation numbers its own further requests from ciFirstOwnRequest.

#include "hardware/queuerequest.h"
#include "hardware/valve.h"

#include <cstdint>

namespace NHWRequest {

using TSetConfig = TQueueRequest<0, bool, float>;            // is 100 cm3, default temperature
using TSetLastP0 = TQueueRequest<1, float>;                  // P0, psia
using TSetAllValves = TQueueRequest<2, TValveStates>;        // six bools by EValve
using TOpenCloseValves = TQueueRequest<3, TOpenCloseFlags>;  // twelve bools: open, close by EValve
using TSetLED = TQueueRequest<4, uint8_t, uint8_t, uint8_t>; // red, green, blue
using TSetTempControl = TQueueRequest<5, float, uint16_t>;   // TEC current (A), fan speed setting

constexpr int ciFirstOwnRequest = 6;

} // namespace NHWRequest
