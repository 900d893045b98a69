/*
 * Reads the controller temperature from a temporary thermal zone file with varying contents and
 * expects its leading number divided by 1000, or 0 when there is no number.
 */
#include "hardware/controllertemperature.h"
#include "temppaths.h"
#include "testsupport.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

TEST(ControllerTemperature, IsTheThermalZonesMillidegreesOrZero) {
    NTest::CTempPlatformPaths paths;
    const std::string cszFile = PlatformPaths().szThermalZoneFile;
    struct SCase {
        const char *szName;
        const char *szText; // nullptr: no file
        float flTemp;
    };
    const SCase acCases[] = {
        {"the kernel's form", "45123\n", 45.123f},
        {"without a newline", "45123", 45.123f},
        {"below zero", "-1500\n", -1.5f},
        {"leading blanks", "  37000\n", 37.0f},
        {"trailing text", "52000 mC\n", 52.0f},
        {"no number", "hot\n", 0.0f},
        {"empty", "", 0.0f},
        {"no file", nullptr, 0.0f},
        // Only the first 31 bytes are read: the 31st digit ends the number.
        {"longer than the buffer", "0000000000000000000000000000004512300\n", 0.004f},
    };
    for (const SCase &c : acCases) {
        // Without this the "no file" case would still find the empty file of the case before it.
        std::remove(cszFile.c_str());
        if (c.szText)
            NTest::WriteFile(cszFile, c.szText);
        // The comparison is exact, so 45123 must give the very float that 45.123f names.
        EXPECT_EQ(ReadControllerTemperature(), c.flTemp) << c.szName;
    }
}
