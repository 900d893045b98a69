#pragma once
// Fixed-width integer names used across the library's interfaces.
#include <cstdint>

typedef uint8_t uint_8;
typedef uint16_t uint_16;
typedef uint32_t uint_32;
typedef uint64_t uint_64;
