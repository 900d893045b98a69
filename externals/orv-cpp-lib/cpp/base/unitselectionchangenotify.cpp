/*
 * Keeps a process-wide list of listeners that join on construction, leave on destruction and are
 * called in turn.
 */
#include "base/unitselectionchangenotify.h"

#include <algorithm>
#include <vector>

namespace {
// The registered listeners in registration order; per process.
std::vector<CUnitSelectionChangeNotify*>& NotifyList() {
    static auto* s_pList = new std::vector<CUnitSelectionChangeNotify*>;
    return *s_pList;
}
} // namespace

CUnitSelectionChangeNotify::CUnitSelectionChangeNotify() { NotifyList().push_back(this); }

CUnitSelectionChangeNotify::~CUnitSelectionChangeNotify() {
    auto& rList = NotifyList();
    rList.erase(std::remove(rList.begin(), rList.end(), this), rList.end());
}

void CUnitSelectionChangeNotify::SelectionsChanged() {
    // Indexing and rereading the size let a callback add listeners: growth would invalidate
    // iterators, and the new ones are called too.
    for (size_t i = 0; i < NotifyList().size(); ++i)
        NotifyList()[i]->OnUnitsChanged();
}
