#pragma once
// CThicknessFunction: a statistical-thickness curve t(P/P0) in ångströms, as the t-plot and BJH
// borrow it. Each curve is a stored record (version 4) that the host creates, edits, keeps in its
// own archives and hands to the calculations as a pointer to this base; the calculations only
// evaluate it.

#include "base/cstr.h"
#include "base/datacontainer.h"

class CReportOptionsTable;

class CThicknessFunction : public CDataContainer {
public:
    // The stored version of every curve.
    static constexpr uint_8 cubVersion = 4;

    CThicknessFunction() = default;
    CThicknessFunction(const CThicknessFunction &) = default;
    CThicknessFunction &operator=(const CThicknessFunction &) = default;
    ~CThicknessFunction() override = default;

    // A record that is refused (version 0 or above cubVersion) or cut leaves the defaults.
    bool Read(std::istream &is) override;

    // The curve's display name.
    virtual CStr GetName() const = 0;
    // Appends the curve's title and parameters as rows of an options table.
    virtual void Print(CReportOptionsTable &rTable) const = 0;
    // The curve's equation as one line of text.
    virtual CStr ToString() const = 0;
    // Whether the curve can be evaluated.
    virtual bool OK() const = 0;
    // The thickness in ångströms at a relative pressure; 0 or -1 where the curve has no value.
    virtual double EvalAt(double dPressRel) const = 0;
};
