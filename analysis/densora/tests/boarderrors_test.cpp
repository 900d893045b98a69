/*
 * Checks how CBoardErrors turns the board's three status bytes into message texts. The first test
 * sets one bit at a time in a new object and expects exactly its text; the second feeds a sequence
 * of bytes to a single object, because what an update reports depends on the bits of the update
 * before. Both go through the helpers below, which pack the bytes into an array and copy the
 * returned texts into strings.
 */
#include "hardware/boarderrors.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Copies in order, so that a comparison covers the characters of each text and the order of the
// texts.
std::vector<std::string> Texts(const std::vector<CStr> &cv) { return {cv.begin(), cv.end()}; }

// Takes r by reference: the bits it remembers must carry over from one call to the next.
std::vector<std::string> Update(CBoardErrors &r, uint8_t ub1, uint8_t ub2, uint8_t ub3) {
    const uint8_t caub[3] = {ub1, ub2, ub3};
    return Texts(r.Update(caub));
}

} // namespace

TEST(BoardErrors, EachBitOfTheThreeStatusBytesHasItsOwnText) {
    struct SCase {
        int iByte; // 0 to 2: status byte 1 to 3
        uint8_t ubMask;
        const char *szText;
    };
    // One row for each bit, 3 x 8. In the "Unknown" texts the byte counts from 1 and the bit from
    // 0: iByte 0 with mask 0x20 is "1, 5". A row too many does not compile; one too few leaves a
    // null szText, which cannot become a string.
    const SCase acCases[CBoardErrors::ciNum] = {
        {0, 0x01, "Hardware PCB Error: Unknown: 1, 0"},
        {0, 0x02, "Hardware PCB Error: Voltage input is greater than 25 V."},
        {0, 0x04, "Hardware PCB Error: Voltage input is less than 23 V."},
        {0, 0x08, "Hardware PCB Error: Fan is not spinning."},
        {0, 0x10, "Hardware PCB Error: TEC voltage/current is greater than 10 ohms."},
        {0, 0x20, "Hardware PCB Error: Unknown: 1, 5"},
        {0, 0x40, "Hardware PCB Error: Measured TEC current is out of tolerance."},
        {0, 0x80, "Hardware PCB Error: Unknown: 1, 7"},
        {1, 0x01, "Hardware PCB Error: TEC watchdog timer expired."},
        {1, 0x02, "Hardware PCB Error: TEC current setting was more than 12 A."},
        {1, 0x04, "Hardware PCB Error: Analysis block RTD resistance overrange."},
        {1, 0x08, "Hardware PCB Error: Analysis block RTD resistance underrange."},
        {1, 0x10, "Hardware PCB Error: Valve block RTD resistance overrange."},
        {1, 0x20, "Hardware PCB Error: Valve block RTD resistance underrange."},
        {1, 0x40,
         "Hardware PCB Error: Heatsink thermocouple greater than 75 \xC2\xB0"
         "C."},
        {1, 0x80, "Hardware PCB Error: Heatsink IC indicates short or open."},
        {2, 0x01,
         "Hardware PCB Error: Cabinet temperature greater than 75 \xC2\xB0"
         "C or less than 5 \xC2\xB0"
         "C."},
        {2, 0x02, "Hardware PCB Error: Cannot communicate with thermocouple IC."},
        {2, 0x04, "Hardware PCB Error: Cannot communicate with thermocouple ADC1."},
        {2, 0x08, "Hardware PCB Error: Cannot communicate with thermocouple ADC2."},
        {2, 0x10, "Hardware PCB Error: Unknown: 3, 4"},
        {2, 0x20, "Hardware PCB Error: Unknown: 3, 5"},
        {2, 0x40, "Hardware PCB Error: Unknown: 3, 6"},
        {2, 0x80, "Hardware PCB Error: Unknown: 3, 7"},
    };
    for (const SCase &c : acCases) {
        // A new object for each row, so no bit of the row before is remembered.
        CBoardErrors errors;
        uint8_t aub[3] = {};
        aub[c.iByte] = c.ubMask;
        // Comparing the whole list also catches a second, unexpected text.
        EXPECT_EQ(Update(errors, aub[0], aub[1], aub[2]), std::vector<std::string>{c.szText})
            << c.iByte + 1 << " " << int(c.ubMask);
        EXPECT_TRUE(errors.AnySet());
    }
}

TEST(BoardErrors, ABitIsReportedWhenItComesOnAndAgainOnlyAfterItWentOff) {
    const std::string cszFan = "Hardware PCB Error: Fan is not spinning.";
    const std::string cszUnknown34 = "Hardware PCB Error: Unknown: 3, 4";
    struct SStep {
        uint8_t aub[3];
        // Empty when no bit came on in this step, even if some are still on.
        std::vector<std::string> vszNew;
        bool fAnySet;
    };
    // The order matters, as each row is judged against the one before. In the sixth the fan bit
    // goes off while 0x10 of byte 3 comes on: only the latter gives a text.
    const SStep asSteps[] = {
        {{0x00, 0x00, 0x00}, {}, false},
        {{0x08, 0x00, 0x00}, {cszFan}, true},
        {{0x08, 0x00, 0x00}, {}, true}, // still on
        {{0x00, 0x00, 0x00}, {}, false},
        {{0x08, 0x00, 0x00}, {cszFan}, true}, // on again
        {{0x00, 0x00, 0x10}, {cszUnknown34}, true},
        // Three come on at once, in table order; the one still on is not repeated.
        {{0x06, 0x40, 0x10},
         {"Hardware PCB Error: Voltage input is greater than 25 V.",
          "Hardware PCB Error: Voltage input is less than 23 V.",
          "Hardware PCB Error: Heatsink thermocouple greater than 75 \xC2\xB0"
          "C."},
         true},
        {{0x00, 0x00, 0x00}, {}, false},
    };
    CBoardErrors errors;
    EXPECT_FALSE(errors.AnySet());
    int iStep = 0;
    for (const SStep &c : asSteps) {
        // Update comes first, since AnySet is expected to reflect this step's bytes.
        EXPECT_EQ(Update(errors, c.aub[0], c.aub[1], c.aub[2]), c.vszNew) << "step " << iStep;
        EXPECT_EQ(errors.AnySet(), c.fAnySet) << "step " << iStep;
        ++iStep;
    }
}
