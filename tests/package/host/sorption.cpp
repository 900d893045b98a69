// libsorption as a host uses it: its texts registered before the base library's, a BET surface
// area computed and printed through the library's data items, a gas property table asked for Z.

#include "base/cstr.h"
#include "sorption/calcbet.h"
#include "sorption/gascompressibilitytable.h"
#include "sorption/sorptiondataitems.h"
#include "sorption/sorptionlibstrings.h"

#include <cstdio>

void CheckSorption() {
    CStr::InitStringTable({&g_sorption_id_lookup, &g_baselib_id_lookup});
    // Three fit-range points on the BET line y = 0.0005 + 0.05 P.
    CCalcBET::SInput cInput;
    cInput.vdPress = CNumVector<double>(0.1, 0.2, 0.3);
    cInput.vdVolAds.SetDim(3);
    for (size_t i = 0; i < 3; ++i) {
        const double P = cInput.vdPress[i];
        cInput.vdVolAds[i] = P / ((1 - P) * (0.0005 + 0.05 * P));
    }
    cInput.vfBETPointType = CNumVector<short>(6, 6, 6);
    cInput.dCSA = 0.162;
    const CCalcBET cBET(cInput);
    std::printf("%s %.8f %s\n", CStr(32002u).GetStringPtr(), cBET.GetSurfaceArea(),
                CStr(32003u).GetStringPtr());
    std::printf("%s %s\n", CStr(32007u).GetStringPtr(),
                DVolumeAds(cBET.GetVM()).ValueAndUnits().GetStringPtr());
    CStr::InitStringTable({});

    CNumMatrix<double> aadZ(2, 2);
    aadZ[0] = CNumVector<double>(1.0, 1.0);
    aadZ[1] = CNumVector<double>(0.96, 0.999);
    CGasCompressibilityTable cGas;
    cGas.Set(CNumVector<double>(0.0, 100.0), CNumVector<double>(77.0, 300.0), aadZ);
    std::printf("Z: %.4f\n", cGas(50, 77));
}
