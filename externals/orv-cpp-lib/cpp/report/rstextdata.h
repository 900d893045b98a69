#pragma once
// CReportTextData: a text item: one unit-aware text with its alignment, three display flags, a
// font slot and an optional units context of its own. A page archive keeps only the item base
// record of it: the text, context, alignment, flags and font slot come back as a new item has them.

#include "base/cstr.h"
#include "base/unitsstr.h"
#include "report/rsdataitembase.h"

#include <memory>

class CUnitsContext;

class CReportTextData : public CReportDataItemBase {
public:
    enum EAlignment { ceLeft = 0, ceCenter = 1, ceRight = 2 };

    CReportTextData();
    ~CReportTextData() override = default;

    // The text to show: expanded by the item's units context, or by the default context when the
    // item has none.
    CStr GetTextData() const;
    void SetTextData(const CUnitsStr &szData);
    // A null context returns the item to the default one.
    void SetUnitsContext(std::shared_ptr<CUnitsContext> pContext);

    // Each of these setters tells the views on every call, changed or not.
    void AlignTextLeft() { SetAlignment(ceLeft); }
    void AlignTextCenter() { SetAlignment(ceCenter); }
    void AlignTextRight() { SetAlignment(ceRight); }
    void AutoVFit(bool f);
    void ReadOnly(bool f);
    void ForceUniformFont(bool f);

    bool IsAlignLeft() const { return m_eAlignment == ceLeft; }
    bool IsAlignCenter() const { return m_eAlignment == ceCenter; }
    bool IsAlignRight() const { return m_eAlignment == ceRight; }
    EAlignment GetAlignment() const { return m_eAlignment; }
    bool IsAutoVFit() const { return m_fAutoVFit; }
    bool IsReadOnly() const { return m_fReadOnly; }
    bool IsForceUniformFont() const { return m_fForceUniformFont; }

    // The views are not told.
    void SetFontType(EFontType eFontType) { m_eFontType = eFontType; }
    EFontType GetFontType() const { return m_eFontType; }

    // A version byte, then the item base record: 61 bytes.
    void SerializeData(CDataArchive &rAr, const VDataItem &cvDataItems) override;

private:
    void SetAlignment(EAlignment eAlignment);

    EAlignment m_eAlignment = ceLeft;
    bool m_fAutoVFit = false;
    bool m_fReadOnly = false;
    bool m_fForceUniformFont = false;
    CUnitsStr m_Text;
    std::shared_ptr<CUnitsContext> m_pContext;
    EFontType m_eFontType = ceText;
};
