/*
 * Builds each unit as a function-local static, so a formatter initialised at library load already
 * gets a finished object; the ids 12001 to 12004 are keys of g_densora_id_lookup.
 */
#include "hardware/densoraunits.h"

const CUnits &fcn_UT_Volts() {
    static const CUnits s_cUnits("UT_Volts", 12001);
    return s_cUnits;
}

const CUnits &fcn_UT_Resistance() {
    static const CUnits s_cUnits("UT_Resistance", 12002);
    return s_cUnits;
}

const CUnits &fcn_UT_PsiaPerVolt() {
    static const CUnits s_cUnits("UT_PsiaPerVolt", 12003);
    return s_cUnits;
}

const CUnits &fcn_UT_ResistanceSlope() {
    static const CUnits s_cUnits("UT_ResistanceSlope", 12004);
    return s_cUnits;
}
