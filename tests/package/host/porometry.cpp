// razivavazodo as a host uses it: its texts registered before the base library's, a wet and dry
// analysis passed through its archive form, prepared, and its bubble point printed through the
// library's data items in kilopascals.

#include "base/cstr.h"
#include "porometry/cfpdataitems.h"
#include "porometry/cfprecords.h"
#include "porometry/cfpunits.h"
#include "porometry/porometrystrings.h"
#include "porometry/preparedwetdrydata.h"

#include <cstdio>
#include <sstream>

void CheckPorometry() {
    CStr::InitStringTable({&g_porometry_id_lookup, &g_baselib_id_lookup});
    NCfp::SWetDryData sData;
    for (double d : {0.2, 0.0, 1.0, 2.0, 3.0, 4.0}) {
        sData.sWetCurve.vdPressure.emplace_back(d);
        sData.sWetCurve.vdFlow.emplace_back(10 * d);
    }
    // A bubble-point trace peaking at 10 psig.
    for (int i = 0; i <= 20; ++i)
        sData.sBPData.vdPressure.emplace_back(i <= 10 ? i : 20 - i);
    std::ostringstream os;
    CDataArchive arOut(os);
    Serialize(arOut, sData);
    std::istringstream is(os.str());
    CDataArchive arIn(is);
    NCfp::SWetDryData sRead;
    Serialize(arIn, sRead);

    const NCfp::CPreparedWetDryData cPrep(sRead);
    UnitSelGaugePressureCfp()->SetCurrentChoice(21);
    std::printf("Bubble point: %s, %zu wet points\n",
                DCfpPressure(cPrep.GetBubblePointPressure()).ValueAndUnits().GetStringPtr(),
                cPrep.GetWetPressure().size());
    std::printf("Ramp rate: %s\n", DCfpPressurePerS().ValueAndUnits().GetStringPtr());
    UnitSelGaugePressureCfp()->SetCurrentChoice(12);
    CStr::InitStringTable({});
}
