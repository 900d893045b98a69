#pragma once
// The front LED's patterns: a colour shown steady, fading in and out, or flashing on and off,
// worked out from the time since the pattern began.

#include "base/timeinterval.h"

#include <cstdint>

namespace NLEDPattern {

// Fractions 0 to 1 of the full brightness of each colour.
struct SColorFloat {
    float flRed;
    float flGreen;
    float flBlue;
};

enum EFlash { ceFlashSolid = 0, ceFlashFade = 1, ceFlashFlash = 2 };

struct SPattern {
    SColorFloat sColor;
    EFlash eFlash;
    uint32_t uiHalfPeriodMs; // of a fade or a flash
};

struct SLEDBytes {
    uint8_t ubRed;
    uint8_t ubGreen;
    uint8_t ubBlue;
};

// The colour at t after the pattern began, each byte truncated toward zero in single precision.
// Solid: the colour. Fade: dark to the colour over one half period and back over the next. Flash:
// dark for one half period, then the colour for one.
SLEDBytes Bytes(const SPattern &cPattern, CTimeInterval t);

} // namespace NLEDPattern
