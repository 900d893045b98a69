/*
 * Falls back to the default parameters when a stored curve cannot be read, and still reports the
 * failure.
 */
#include "sorption/thicknessfunction.h"

bool CThicknessFunction::Read(std::istream &is) {
    if (CDataContainer::Read(is))
        return true;
    SetDefaults();
    return false;
}
