#pragma once
// CReportGraphCtrl: what a host that embeds a graph view may tell it. Nothing in the library
// implements it; a graph view without one scales its axes from the data alone.

class CRSGraphAxisView;

class CReportGraphCtrl {
public:
    virtual ~CReportGraphCtrl() = default;

    // May replace the range (rdMin, rdMax) that autoscale starts from for the axis; true when it
    // did, so that the data is merged into it.
    virtual bool QueryAxisRange(const CRSGraphAxisView &rAxis, double &rdMin, double &rdMax) = 0;
    // The vertical maximum of every curve range gets 8 % headroom.
    virtual bool AlwaysVertHeadroom() const = 0;
};
