/*
 * Keeps a text item's state and reports changes: each setter stores its value first, then calls
 * UpdateView, since unfrozen views are told inside that call.
 */
#include "report/rstextdata.h"

#include "base/unitscontext.h"

// No view can be linked yet, so these setter calls notify nobody.
CReportTextData::CReportTextData() {
    AlignTextLeft();
    AutoVFit(false);
    ReadOnly(false);
    ForceUniformFont(false);
}

// Converted anew on each call; m_Text keeps the unexpanded form.
CStr CReportTextData::GetTextData() const {
    return (m_pContext ? m_pContext : CUnitsContext::GetDefault())->ConvertString(m_Text);
}

void CReportTextData::SetTextData(const CUnitsStr &szData) {
    m_Text = szData;
    UpdateView(ceGeneric);
}

void CReportTextData::SetUnitsContext(std::shared_ptr<CUnitsContext> pContext) {
    m_pContext = std::move(pContext);
    UpdateView(ceGeneric);
}

void CReportTextData::SetAlignment(EAlignment eAlignment) {
    m_eAlignment = eAlignment;
    UpdateView(ceGeneric);
}

void CReportTextData::AutoVFit(bool f) {
    m_fAutoVFit = f;
    UpdateView(ceGeneric);
}

void CReportTextData::ReadOnly(bool f) {
    m_fReadOnly = f;
    UpdateView(ceGeneric);
}

// While updates are frozen, several ceGeneric changes collapse into one notice.
void CReportTextData::ForceUniformFont(bool f) {
    m_fForceUniformFont = f;
    UpdateView(ceGeneric);
}

void CReportTextData::SerializeData(CDataArchive &rAr, const VDataItem &cvDataItems) {
    SerializePlainRecord(rAr, cvDataItems);
}
