/*
 * Turns the three raw error bytes of a board status into messages, one for each bit that has newly
 * come on. A fixed table gives the text by bit number, and the stored state of each bit is
 * compared with the incoming one, so an error that stays on is told once. The same stored states
 * answer whether an error is present now.
 */
#include "hardware/boarderrors.h"

#include "hardware/translatedtext.h"

#include <algorithm>

namespace {

// Entry e is bit e % 8 of status byte e / 8; unassigned bits name their byte (from 1) and bit
// (from 0).
const char *const caszError[CBoardErrors::ciNum] = {
    "Hardware PCB Error: Unknown: 1, 0",
    "Hardware PCB Error: Voltage input is greater than 25 V.",
    "Hardware PCB Error: Voltage input is less than 23 V.",
    "Hardware PCB Error: Fan is not spinning.",
    "Hardware PCB Error: TEC voltage/current is greater than 10 ohms.",
    "Hardware PCB Error: Unknown: 1, 5",
    "Hardware PCB Error: Measured TEC current is out of tolerance.",
    "Hardware PCB Error: Unknown: 1, 7",
    "Hardware PCB Error: TEC watchdog timer expired.",
    "Hardware PCB Error: TEC current setting was more than 12 A.",
    "Hardware PCB Error: Analysis block RTD resistance overrange.",
    "Hardware PCB Error: Analysis block RTD resistance underrange.",
    "Hardware PCB Error: Valve block RTD resistance overrange.",
    "Hardware PCB Error: Valve block RTD resistance underrange.",
    "Hardware PCB Error: Heatsink thermocouple greater than 75 °C.",
    "Hardware PCB Error: Heatsink IC indicates short or open.",
    "Hardware PCB Error: Cabinet temperature greater than 75 °C or less than 5 °C.",
    "Hardware PCB Error: Cannot communicate with thermocouple IC.",
    "Hardware PCB Error: Cannot communicate with thermocouple ADC1.",
    "Hardware PCB Error: Cannot communicate with thermocouple ADC2.",
    "Hardware PCB Error: Unknown: 3, 4",
    "Hardware PCB Error: Unknown: 3, 5",
    "Hardware PCB Error: Unknown: 3, 6",
    "Hardware PCB Error: Unknown: 3, 7",
};

} // namespace

std::vector<CStr> CBoardErrors::Update(const uint8_t (&caubStatus)[3]) {
    // One text is added for each table entry, in order, so index e means the same bit in the
    // table, the translated texts and the stored states.
    if (m_vszText.empty())
        for (const char *csz : caszError)
            m_vszText.push_back(TranslatedText(csz));
    std::vector<CStr> vszNew;
    for (int e = 0; e < ciNum; ++e) {
        // For example, e = 10 looks at byte 1 with mask 0x04, the analysis block RTD overrange.
        const bool fSet = (caubStatus[e / 8] & (1u << (e % 8))) != 0;
        if (fSet && !m_afSet[e])
            vszNew.push_back(m_vszText[e]);
        // Stored for cleared bits too; without that, an error that went off and came back would
        // not be reported again.
        m_afSet[e] = fSet;
    }
    return vszNew;
}

// False before the first update, since the states start out cleared.
bool CBoardErrors::AnySet() const {
    return std::any_of(m_afSet.begin(), m_afSet.end(), [](bool f) { return f; });
}
