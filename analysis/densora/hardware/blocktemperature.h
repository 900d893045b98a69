#pragma once
// The temperatures the analysis block can be held at, degrees C: the board's temperature control
// clamps its target to them, the simulator refuses any other, and requests and parameter records
// that ask for another are refused before anything moves.

namespace NBlockTemperature {

constexpr float cflMinC = 4.0f;
constexpr float cflMaxC = 60.0f;

// False for a value that is not a number.
constexpr bool IsReachable(float flC) { return flC >= cflMinC && flC <= cflMaxC; }

} // namespace NBlockTemperature
