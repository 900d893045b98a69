#pragma once
// The process-wide unit dialog data: stored and returned, never interpreted here.

#include "base/unitselection.h"

#include <cstdint>
#include <vector>

namespace NBaseUnit {

struct SAppChoice {
    PCUnitSelection pcType;
    uint16_t uiStartID;
    std::vector<int> aiUnits;
};
using VAppChoice = std::vector<SAppChoice>;

void SetDialogData(const VAppChoice& cvDlgData);
const VAppChoice& GetDialogData();

} // namespace NBaseUnit
