/*
 * Maps the time since a pattern began to three colour bytes: whole half periods choose the phase,
 * and the remainder sets a fade's brightness.
 */
#include "hardware/ledpattern.h"

namespace NLEDPattern {

namespace {

uint8_t Byte(float flFraction) { return static_cast<uint8_t>(flFraction * 255.0f); }

SLEDBytes Scaled(const SColorFloat &c, float flBrightness) {
    return {Byte(flBrightness * c.flRed), Byte(flBrightness * c.flGreen), Byte(flBrightness * c.flBlue)};
}

} // namespace

SLEDBytes Bytes(const SPattern &cPattern, CTimeInterval t) {
    const SColorFloat &c = cPattern.sColor;
    const uint32_t uiT = t.MilliSeconds();
    const uint32_t uiHalf = cPattern.uiHalfPeriodMs == 0 ? 1 : cPattern.uiHalfPeriodMs;
    switch (cPattern.eFlash) {
    case ceFlashFade: {
        // With a half period of 500 ms, 600 ms gives a rise near 0.2 in an odd half, so brightness
        // is about 0.8.
        const float flRise = static_cast<float>(uiT % uiHalf) * (1.0f / static_cast<float>(uiHalf));
        return Scaled(c, (uiT / uiHalf) % 2 == 0 ? flRise : 1.0f - flRise);
    }
    case ceFlashFlash:
        return (uiT / uiHalf) % 2 == 0 ? SLEDBytes{0, 0, 0} : Scaled(c, 1.0f);
    case ceFlashSolid:
    default:
        return {Byte(c.flRed), Byte(c.flGreen), Byte(c.flBlue)};
    }
}

} // namespace NLEDPattern
