/*
 * Fills, reads and updates fields of the shared hardware record whose plain assignment would lose
 * a rule. The text functions convert between strings and fixed char arrays, the valve functions
 * keep the valve states together with the reading count, tries and timing that date them, and
 * DecodeRecord rebuilds a record from raw bytes. TakeValves or NoteOtherValves dates a change
 * first; TimeValvesTaken then fills in the timing that they leave unknown.
 */
#include "hardware/hwstate.h"

#include "base/rawrecord.h"
#include "base/utf8convert.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

template <size_t N> std::string TextOf(const std::array<char, N> &ca) {
    // Without a zero byte std::find returns the end, so a text that fills all 12 characters is
    // read whole and no further.
    return std::string(ca.data(), std::find(ca.begin(), ca.end(), '\0') - ca.begin());
}

} // namespace

void SetHWText(SHWState::TPCBStr &raText, const std::string &cszText) {
    raText.fill('\0');
    const std::string szText = cszText.substr(0, cszText.find('\0'));
    std::copy_n(szText.begin(), std::min(szText.size(), raText.size()), raText.begin());
}

std::string HWText(const SHWState::TPCBStr &caText) { return TextOf(caText); }

void SetHWText(SHWState::TPODStatusString &raText, const std::string &cszText) {
    raText.fill('\0');
    // The limit of 63 keeps the last byte at the zero from fill, so the text stays terminated.
    std::copy_n(cszText.begin(), NUtf8::BoundaryAtOrBefore(cszText, raText.size() - 1), raText.begin());
}

std::string HWText(const SHWState::TPODStatusString &caText) { return TextOf(caText); }

void TakeValves(SHWState &r, const TValveStates &cafStates, uint8_t ubTries) {
    if (r.afValveOpen != cafStates) {
        NoteOtherValves(r);
        // Must follow NoteOtherValves, which sets the tries to 0.
        r.ubValveTries = ubTries;
    }
    r.afValveOpen = cafStates;
}

void NoteOtherValves(SHWState &r) {
    r.uiValvesTakenAt = r.uiStatusReplies;
    r.ubValveTries = 0;
    // Timed only by the query of the reading after them.
    r.uiValvesLastTryBeforeMs = std::numeric_limits<uint16_t>::max();
}

void TimeValvesTaken(SHWState &r, uint32_t uiLastTryBeforeMs) {
    r.uiValvesLastTryBeforeMs =
        static_cast<uint16_t>(std::min<uint32_t>(uiLastTryBeforeMs, std::numeric_limits<uint16_t>::max()));
}

bool DecodeRecord(const char *pch, size_t uiSize, SHWState &r) {
    if (!NRawRecord::Copy(pch, uiSize, r))
        return false;
    // Each flag is derived again from its raw byte, because a bool holding a byte such as 2 is not
    // a valid value in C++.
    for (size_t i = 0; i < r.afValveOpen.size(); ++i)
        r.afValveOpen[i] = NRawRecord::Flag(pch, offsetof(SHWState, afValveOpen) + i);
    r.fIs100cm3 = NRawRecord::Flag(pch, offsetof(SHWState, fIs100cm3));
    r.fIsInit = NRawRecord::Flag(pch, offsetof(SHWState, fIsInit));
    r.fIsHardwareError = NRawRecord::Flag(pch, offsetof(SHWState, fIsHardwareError));
    r.fIsHardwareFatalError = NRawRecord::Flag(pch, offsetof(SHWState, fIsHardwareFatalError));
    r.fPCBDownloadInProgress = NRawRecord::Flag(pch, offsetof(SHWState, fPCBDownloadInProgress));
    r.fPressureSwitchPresent = NRawRecord::Flag(pch, offsetof(SHWState, fPressureSwitchPresent));
    r.fPressureSwitchFlow = NRawRecord::Flag(pch, offsetof(SHWState, fPressureSwitchFlow));
    r.fAllowTempCtrl = NRawRecord::Flag(pch, offsetof(SHWState, fAllowTempCtrl));
    r.fIsTempControlActive = NRawRecord::Flag(pch, offsetof(SHWState, fIsTempControlActive));
    return true;
}
