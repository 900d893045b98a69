#pragma once
// CReportDefaultsNotify: an observer of the report style defaults. Every object is registered in
// one set of the process from construction to destruction; ViewDefaultsChanged tells them all.

class CReportDefaultsNotify {
public:
    CReportDefaultsNotify();
    CReportDefaultsNotify(const CReportDefaultsNotify &);
    CReportDefaultsNotify(CReportDefaultsNotify &&);
    // Registration belongs to the object, not to its value: assignment leaves it alone.
    CReportDefaultsNotify &operator=(const CReportDefaultsNotify &) { return *this; }
    CReportDefaultsNotify &operator=(CReportDefaultsNotify &&) noexcept { return *this; }
    virtual ~CReportDefaultsNotify();

    virtual void OnReportDefaultsUpdated() = 0;

    // OnReportDefaultsUpdated on every registered observer in ascending address order. An observer
    // that leaves the set meanwhile (destroyed by another one's call) is not called.
    static void ViewDefaultsChanged();
};
