/*
 * Writes the hardware state as tab-separated columns of the diagnostic log. LogHeader gives the
 * titles and LogLine the values from one copy of the state. The two are tied only by order: a
 * column added, removed or moved in one needs the same change in the other.
 */
#include "hardware/hwstatelogger.h"

#include "hardware/hwprocess.h"

#include <ostream>

namespace {

// In the order of LogLine: 16 reals, the valves as one column, 8 whole numbers, 3 flags, 2 supply
// values and the tick, 31 in all.
const char *const caszTitles[] = {"HW Pressure (psia)",
                                  "HW Fast Pressure (psia)",
                                  "HW Smooth Pressure (psia)",
                                  "HW Pressure (V)",
                                  "HW Gauge Pressure (psig)",
                                  "HW Last P0 (psia)",
                                  "HW Block Temp. (C)",
                                  "HW Block Temp. (ohms)",
                                  "HW Valve Manifold Temp. (C)",
                                  "HW Valve Manifold Temp. (ohms)",
                                  "HW Air Temp. (C)",
                                  "HW CPU Temp. (C)",
                                  "HW Heatsink Temp. (C)",
                                  "HW Heater Current (A)",
                                  "HW Peltier Voltage (V)",
                                  "HW Peltier Current (A)",
                                  "HW Valve States",
                                  "HW Fan Speed (Hz)",
                                  "HW Fan Speed Setting",
                                  "HW Status Byte 1",
                                  "HW Status Byte 2",
                                  "HW Status Byte 3",
                                  "HW Red LED",
                                  "HW Green LED",
                                  "HW Blue LED",
                                  "HW Is 100cm3",
                                  "HW Is Init",
                                  "HW Is Hardware Error",
                                  "HW Supply Voltage (V)",
                                  "HW Supply Current (A)",
                                  "HW System Tick"};

} // namespace

void CHWStateLogger::LogHeader(std::ostream &rOs) {
    // The tab goes before each title, so the columns can follow others on the same row; the line
    // end is left to the caller.
    for (const char *csz : caszTitles)
        rOs << '\t' << csz;
}

void CHWStateLogger::LogLine(std::ostream &rOs) {
    const SHWState s = m_pHWProcess->GetHW().GetState();
    // precision returns the old setting, which is kept to be put back at the end.
    const std::streamsize iPrecision = rOs.precision(4);
    rOs << std::fixed << std::boolalpha;

    for (float fl :
         {s.flPressure, s.flFastPressure, s.flSmoothPressure, s.flPressureVolts, s.flGaugePressure,
          s.flLastP0, s.flBlockTemp, s.flBlockOhms, s.flInletTemp, s.flInletOhms, s.flAirTemp, s.flCPUTemp,
          s.flHeatSinkTemp, s.flHeaterCurrent, s.flPeltierVoltage, s.flPeltierCurrent})
        rOs << '\t' << fl;
    // One tab for all six valves: with only the first and third open the column reads OXOXXX.
    rOs << '\t';
    for (bool fOpen : s.afValveOpen)
        rOs << (fOpen ? 'O' : 'X');
    // The casts matter for the byte fields: a stream prints a uint8_t as a character, so a level
    // of 65 would appear as A.
    for (unsigned int ui :
         {static_cast<unsigned int>(s.uiFanSpeedHz), static_cast<unsigned int>(s.uiFanSpeedSet),
          static_cast<unsigned int>(s.ubStatus1), static_cast<unsigned int>(s.ubStatus2),
          static_cast<unsigned int>(s.ubStatus3), static_cast<unsigned int>(s.ubLEDRed),
          static_cast<unsigned int>(s.ubLEDGreen), static_cast<unsigned int>(s.ubLEDBlue)})
        rOs << '\t' << ui;
    // The fixed format and boolalpha set above still apply here: a supply of 24 V is written as
    // 24.0000 and a flag as true or false, while the integer tick is unaffected.
    rOs << '\t' << s.fIs100cm3 << '\t' << s.fIsInit << '\t' << s.fIsHardwareError << '\t' << s.flVoltIn
        << '\t' << s.flCurrentIn << '\t' << s.ulSysTick;

    rOs.precision(iPrecision);
}
