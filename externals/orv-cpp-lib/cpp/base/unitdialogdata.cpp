/*
 * Keeps one list, empty until set; setting copies over the whole list, and references handed out
 * earlier show the new content.
 */
#include "base/unitdialogdata.h"

namespace {
NBaseUnit::VAppChoice& DlgData() {
    static NBaseUnit::VAppChoice s_vDlgData;
    return s_vDlgData;
}
} // namespace

void NBaseUnit::SetDialogData(const VAppChoice& cvDlgData) { DlgData() = cvDlgData; }

const NBaseUnit::VAppChoice& NBaseUnit::GetDialogData() { return DlgData(); }
