#include "report/rsdefaultsnotify.h"

#include <set>

namespace {

// Never destroyed, so observers with static storage may leave it at any time of the exit.
std::set<CReportDefaultsNotify *> &Observers() {
    static auto *s_pSet = new std::set<CReportDefaultsNotify *>;
    return *s_pSet;
}

} // namespace

CReportDefaultsNotify::CReportDefaultsNotify() { Observers().insert(this); }

CReportDefaultsNotify::CReportDefaultsNotify(const CReportDefaultsNotify &) { Observers().insert(this); }

CReportDefaultsNotify::CReportDefaultsNotify(CReportDefaultsNotify &&) { Observers().insert(this); }

CReportDefaultsNotify::~CReportDefaultsNotify() { Observers().erase(this); }

void CReportDefaultsNotify::ViewDefaultsChanged() {
    const std::set<CReportDefaultsNotify *> cSnapshot = Observers();
    for (CReportDefaultsNotify *p : cSnapshot)
        if (Observers().count(p))
            p->OnReportDefaultsUpdated();
}
