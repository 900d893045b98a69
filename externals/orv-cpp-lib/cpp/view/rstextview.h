#pragma once
// CReportTextView: the view of a text item. It measures the text for the item's height, draws it
// broken into lines in a rectangle on the screen, and in its rectangle on a printed page. The text
// is measured at the width it is drawn in, the item's frame on the display, so that it takes the
// lines it was measured with. The text is read afresh at every call.

#include "report/rstextdata.h"
#include "view/rsdataitemview.h"
#include "view/rsdisplay.h"

class CReportTextView : public TReportDataItemView<CReportTextData> {
public:
    CReportTextView() = default;

    // Nothing to keep: every call reads the item.
    void OnBaseChanged(unsigned int) override {}
    void PrintPartial(uint32_t uPageIndex, const CPageInfoVec &cPageInfo) override;
    void DrawItem(const SRect &cLocation) override;
    // The item's height becomes that of its text with a frame edge.
    void AutoSize() override;
};

namespace NRSTextView {
// The display's alignment of a text item's; a value outside the three is drawn left-aligned.
CReportDisplay::ETextAlign DisplayAlign(CReportTextData::EAlignment eAlignment);
} // namespace NRSTextView
