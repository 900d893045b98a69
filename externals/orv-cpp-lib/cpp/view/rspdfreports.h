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

    // Produces and saves the document. Without a printed page (no pages, the header warning
    // answered with cancel, or a header that leaves no room for its page's body) nothing is drawn
    // or saved; an invalid subclass only gets the save. An exception of a surface or of the
    // subclass leaves, the page views unlinked.
    void GenerateFile(const CStr &szFileName);
    // Lays every page out on pDisp; the document's printed pages, 0 when the header warning was
    // answered with cancel or a page's header leaves no room for the body (HeaderLeavesNoRoom).
    // The warning is asked once per document (of GenerateFile), or once per object when called
    // alone.
    uint32_t CalculateNumberOfPagesToPrint(CReportViewDeque &aReportView,
                                           std::shared_ptr<CReportDisplay> pDisp);
    // Whether the last layout stopped at a page header that leaves less than ciMinBodyHeight of the
    // printable paper below it: its pages would hold the header alone, or items over the paper's
    // edge.
    bool HeaderLeavesNoRoom() const { return m_fHeaderLeavesNoRoom; }

    // A page header taller than this (report units) is too tall for print.
    static constexpr int ciMaxHeaderHeight = 676;
    // The least room (report units, one inch) a page header must leave for its page's body.
    static constexpr int ciMinBodyHeight = 100;
    // Display units left free at the bottom of the paper, and at its top on a page without header.
    static constexpr int ciPageMargin = 25;

protected:
    CReportModel &m_rModel;

private:
    // The layout of GenerateFile: the headers print "Page k of N", which may take more lines than
    // the text they hold, so the pages are laid out again with each full header measured with
    // "Page N of N" until the count N holds (a few times at most). The printed pages.
    uint32_t LayOutNumberedPages(CReportViewDeque &aReportView, const std::shared_ptr<CReportDisplay> &pDisp);

    bool m_fAskTallHeader = true;
    bool m_fHeaderLeavesNoRoom = false;
};
