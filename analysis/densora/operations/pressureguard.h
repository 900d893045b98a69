#pragma once
// CPressureGuard: the overrange guard that every pressure reading of an operation's steps passes. A
// reading that is not finite (a failed transducer: not a number or infinite) fails at once, as
// ceNotANumber, and never counts as a pressure; the third consecutive reading above 36.7 psia fails
// too. The operation tells the failure in its own words and ends.
//
// A step that only vents is never cut short by its guard: the vent only lowers the pressure, and a
// vent closed early leaves the chambers under pressure for the user who opens them next. Such a
// step notes the first failure, vents on (by time once the readings cannot be trusted) and fails
// only once it has vented.

#include <cstdint>
#include <string>

namespace NOperation {

class CPressureGuard {
public:
    // ceNotANumber: a reading that is not finite.
    enum EVerdict { ceReadingOK, ceNotANumber, ceOverrange };
    struct SFailure {
        EVerdict eVerdict = ceReadingOK;
        float flPressure = 0.0f; // the reading that failed, psia
    };

    static constexpr float cflOverrangeLimit = 36.7f; // psia
    static constexpr uint32_t cuiOverrangeReadings = 3;

    // The verdict on a reading, counting the consecutive readings above the limit.
    EVerdict Judge(float flPressure);
    // A reading of a step that only vents: a failure is kept (the first one) instead of told.
    // Whether the reading is finite, so that the vent can be judged by it.
    bool NoteInVent(float flPressure);
    // The failure kept in a vent (ceReadingOK for none), forgotten.
    SFailure TakeVentFailure();
    // Which failures are the same message: an overrange is told once whatever its reading.
    static std::string KeyOf(EVerdict eVerdict);

private:
    uint32_t m_uiNumOverpressure = 0;
    SFailure m_sVentFailure;
};

} // namespace NOperation
