#pragma once
// COLORREF: the 32-bit colour of report items and views, laid out 0x00BBGGRR: red in bits 0-7,
// green in bits 8-15, blue in bits 16-23; the colours made here leave bits 24-31 zero.

#include <cstdint>

typedef uint32_t COLORREF;

constexpr COLORREF RgbColor(uint8_t ubRed, uint8_t ubGreen, uint8_t ubBlue) {
    return static_cast<COLORREF>(ubRed) | (static_cast<COLORREF>(ubGreen) << 8) |
           (static_cast<COLORREF>(ubBlue) << 16);
}

constexpr uint8_t RedOf(COLORREF ulColor) { return static_cast<uint8_t>(ulColor & 0xFF); }
constexpr uint8_t GreenOf(COLORREF ulColor) { return static_cast<uint8_t>((ulColor >> 8) & 0xFF); }
constexpr uint8_t BlueOf(COLORREF ulColor) { return static_cast<uint8_t>((ulColor >> 16) & 0xFF); }
