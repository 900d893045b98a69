#pragma once
// CPDFReports: the frame that turns a report model into printed pages. It makes a page view per
// page of the model, lays every page out for print on the first surface, counts the document's
// printed pages, then draws each printed page on a surface of its own and saves the document. The
// subclass says what a surface is and where the document goes.

#include "base/cstr.h"
#include "report/rsreportmodel.h"
#include "view/rsdisplay.h"
#include "view/rspageview.h"

#include <cstdint>
#include <deque>
#include <memory>

using CReportViewDeque = std::deque<std::shared_ptr<CReportPageView>>;

class CPDFReports {
public:
    // The model must outlive the object.
    explicit CPDFReports(CReportModel &rModel) : m_rModel(rModel) {}
    CPDFReports(const CPDFReports &) = delete;
    CPDFReports &operator=(const CPDFReports &) = delete;
    virtual ~CPDFReports() = default;

    // Whether the output can be produced at all.
    virtual bool IsValid() = 0;
    virtual void SaveToFile(const CStr &szFileName) = 0;
    // Asked once when a page header is too tall for print; true abandons the document.
    virtual bool WarnHeaderCancel() = 0;
    // The surface of the first printed page, on which every page is also laid out.
    virtual std::shared_ptr<CReportDisplay> GetFirstPageDisplay() = 0;
    // A fresh surface for each further printed page.
    virtual std::shared_ptr<CReportDisplay> GetNextPageDisplay() = 0;
    // After the last page is drawn, before the save.
    virtual void LastPageComplete() = 0;

    // Produces and saves the document. Without a printed page (no pages, or the header warning
    // answered with cancel) nothing is drawn or saved; an invalid subclass only gets the save. An
    // exception of a surface or of the subclass leaves, the page views unlinked.
    void GenerateFile(const CStr &szFileName);
    // Lays every page out on pDisp; the document's printed pages, 0 when the header warning was
    // answered with cancel.
    uint32_t CalculateNumberOfPagesToPrint(CReportViewDeque &aReportView,
                                           std::shared_ptr<CReportDisplay> pDisp);

    // A page header taller than this (report units) is too tall for print.
    static constexpr int ciMaxHeaderHeight = 676;
    // Display units left free at the bottom of the paper, and at its top on a page without header.
    static constexpr int ciPageMargin = 25;

protected:
    CReportModel &m_rModel;
};
