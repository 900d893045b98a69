#pragma once
// CBoardErrors: the 24 error bits of the three status and error bytes of the board's status
// reply, each with its text, and the state each bit had at the last valid reply. A bit is
// reported once when it comes on; it is reported again only after it has gone off in between.

#include "base/cstr.h"

#include <array>
#include <cstdint>
#include <vector>

class CBoardErrors {
public:
    static constexpr int ciNum = 24;

    // Stores the states of the bits in the three bytes and returns the texts of the bits that
    // have come on since the last call, in table order. The texts are translated once, on first use.
    std::vector<CStr> Update(const uint8_t (&caubStatus)[3]);
    // Whether any bit was on at the last update.
    bool AnySet() const;

private:
    std::array<bool, ciNum> m_afSet = {};
    std::vector<CStr> m_vszText;
};
