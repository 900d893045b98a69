/*
 * Turns pressure readings into verdicts with one running count of high readings, and holds a
 * vent's first failure until it is fetched.
 */
#include "operations/pressureguard.h"

#include <cmath>

namespace NOperation {

CPressureGuard::EVerdict CPressureGuard::Judge(float flPressure) {
    // An infinite reading is a failed transducer as much as one that is not a number.
    if (!std::isfinite(flPressure))
        return ceNotANumber;
    if (!(flPressure > cflOverrangeLimit)) {
        m_uiNumOverpressure = 0;
        return ceReadingOK;
    }
    // Readings of 37, 38, 36, 37, 37 and 37 psia give the overrange only at the last: the 36 sets
    // the count back to 0.
    if (++m_uiNumOverpressure < cuiOverrangeReadings)
        return ceReadingOK;
    m_uiNumOverpressure = 0;
    return ceOverrange;
}

bool CPressureGuard::NoteInVent(float flPressure) {
    const EVerdict e = Judge(flPressure);
    // Later failures in the same vent leave the first verdict and its reading in place.
    if (e != ceReadingOK && m_sVentFailure.eVerdict == ceReadingOK)
        m_sVentFailure = {e, flPressure};
    return std::isfinite(flPressure);
}

CPressureGuard::SFailure CPressureGuard::TakeVentFailure() {
    const SFailure s = m_sVentFailure;
    m_sVentFailure = SFailure();
    return s;
}

std::string CPressureGuard::KeyOf(EVerdict eVerdict) {
    switch (eVerdict) {
    case ceNotANumber:
        return "pressure not a number";
    case ceOverrange:
        return "pressure overrange";
    case ceReadingOK:
        break;
    }
    return std::string();
}

} // namespace NOperation
