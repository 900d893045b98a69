/*
 * Builds a two-column table of labels and values on a report page. The rows live in two data sets,
 * one per column, which AddItem extends together, so that equal indexes form one row. The columns
 * themselves are attached by the first AddItem, which is when the width, hiding and centring
 * settings are read. The text, ID, yes/no and blank-row methods all end in the AddItem that takes
 * two CUnitsStr. Decimal numbers are paired with shared formatters from a process-wide list.
 */
#include "report/rsoptionstable.h"

#include "base/fmt.h"
#include "base/numericformat.h"
#include "base/units.h"
#include "report/rspagedata.h"
#include "report/rstabledata.h"

#include <limits>
#include <vector>

namespace {

// Texts of the base string table.
constexpr unsigned int cuiIdsBlank = 10347;
constexpr unsigned int cuiIdsYes = 10348;
constexpr unsigned int cuiIdsNo = 10349;

constexpr int ciDefaultLeft = 75;
constexpr int ciDefaultRight = 775;

const char *const cszPlusMinus = "\xC2\xB1";

// The fixed-point formatter of iDecimals decimals (0 for fewer), without units, over every
// finite value. The list is process-wide and only grows; each formatter is owned on its own, so
// that growing the list moves none: value texts hold pointers to them for as long as they live.
const TFormatter<double> &GetCachedFormatter(int iDecimals) {
    static std::vector<std::unique_ptr<const TFormatter<double>>> s_vpFormatters;
    // Clamped before the cast: -1 as a size_t would be a huge index, and the loop below would try
    // to fill the list up to it.
    const size_t uiDecimals = iDecimals < 0 ? 0 : static_cast<size_t>(iDecimals);
    // The index of a formatter is its number of decimals, so gaps are filled in order: asking for
    // 3 on an empty list creates those for 0, 1, 2 and 3 and returns the last.
    while (s_vpFormatters.size() <= uiDecimals) {
        const CNumericFormat cFormat(0, static_cast<int>(s_vpFormatters.size()), CNumericFormat::ceFixed);
        s_vpFormatters.push_back(std::make_unique<const TFormatter<double>>(
            std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(), 0.0, cFormat, cFormat,
            CUnits()));
    }
    return *s_vpFormatters[uiDecimals];
}

bool HasUnits(const char *cszUnits) { return cszUnits && *cszUnits; }

} // namespace

// The base class is built first, so m_pTable can already be used to read the frame width that
// AddColumns later divides.
CReportOptionsTable::CReportOptionsTable(CReportPageData *pReport, const CUnitsStr &szTitle, int iLeft,
                                         int iRight)
    : CReportTableBuilder(pReport, iLeft, iRight), m_pDataSetID(CDataSetColumn::Create()),
      m_pDataSetVal(CDataSetColumn::Create()), m_iWidth(m_pTable->GetFrameRect().Size().cx) {
    m_pTable->ShowHeader(false);
    m_pTable->SetTitle(szTitle);
}

// Hands on only the raw pointer, so this constructor takes no share in the ownership of the page.
CReportOptionsTable::CReportOptionsTable(std::shared_ptr<CReportPageData> pReport, const CUnitsStr &szTitle)
    : CReportOptionsTable(pReport.get(), szTitle, ciDefaultLeft, ciDefaultRight) {}

CReportOptionsTable::CReportOptionsTable(std::shared_ptr<CReportPageData> pReport, const CStr &szTitle)
    : CReportOptionsTable(std::move(pReport), CUnitsStr(szTitle)) {}

// Without labels the title is hidden but still set, so ShowTitle can bring it back; the label
// column also stays, filled with blank texts.
CReportOptionsTable::CReportOptionsTable(bool fLabels, CReportPageData *pReport, const CUnitsStr &szTitle,
                                         int iLeft, int iRight)
    : CReportOptionsTable(pReport, szTitle, iLeft, iRight) {
    m_fIgnoreLabels = !fLabels;
    m_pTable->ShowTitle(fLabels);
}

CReportOptionsTable::CReportOptionsTable(bool fLabels, std::shared_ptr<CReportPageData> pReport,
                                         const CUnitsStr &szTitle)
    : CReportOptionsTable(fLabels, pReport.get(), szTitle, ciDefaultLeft, ciDefaultRight) {}

CReportOptionsTable::CReportOptionsTable(bool fLabels, std::shared_ptr<CReportPageData> pReport,
                                         const CStr &szTitle)
    : CReportOptionsTable(fLabels, std::move(pReport), CUnitsStr(szTitle)) {}

void CReportOptionsTable::SetTitle(const CStr &szTitle) { m_pTable->SetTitle(szTitle); }

void CReportOptionsTable::HideTitle() { m_pTable->ShowTitle(false); }

void CReportOptionsTable::ShowTitle() { m_pTable->ShowTitle(true); }

void CReportOptionsTable::AddColumns() {
    // Both divisions round down. With a width of 700 and the left side hidden, the label gets 700
    // / 16 = 43 and the value 10500 / 16 = 656. Otherwise the value column takes exactly what the
    // label column leaves, so nothing is lost to rounding.
    const int32_t iLabelWidth =
        m_fHideLeft ? m_iWidth / 16 : static_cast<int32_t>(static_cast<double>(m_iWidth) * m_dLeftFrac);
    const int64_t iValueWidth =
        m_fHideLeft ? static_cast<int64_t>(m_iWidth) * 15 / 16 : static_cast<int64_t>(m_iWidth) - iLabelWidth;
    const CReportTableData::PColumn pLabel = m_pTable->AddColumn(CStr(), m_pDataSetID);
    pLabel->AlignRight();
    pLabel->SetColumnWidth(static_cast<size_t>(iLabelWidth));
    const CReportTableData::PColumn pValue = m_pTable->AddColumn(CStr(), m_pDataSetVal);
    if (m_fCenterRight)
        pValue->AlignCenter();
    else
        pValue->AlignLeft();
    pValue->SetColumnWidth(static_cast<size_t>(iValueWidth));
}

void CReportOptionsTable::AddItem(const CUnitsStr &szLabel, const CUnitsStr &szValue) {
    // The flag keeps later rows from attaching a second pair of columns; layout settings changed
    // after the first row no longer have an effect here.
    if (!m_fInitDone) {
        m_fInitDone = true;
        AddColumns();
    }
    // An ignored label still appends an item, as skipping it would shift the labels against their
    // values.
    m_pDataSetID->AppendItem(m_fIgnoreLabels ? CUnitsStr(CStr(cuiIdsBlank)) : szLabel);
    m_pDataSetVal->AppendItem(szValue);
}

void CReportOptionsTable::AddItem(const CStr &szLabel, const CStr &szValue) {
    AddItem(CUnitsStr(szLabel), CUnitsStr(szValue));
}

void CReportOptionsTable::AddItem(int iLabelID, const CStr &szValue) {
    AddItem(CStr(static_cast<unsigned int>(iLabelID)), szValue);
}

// The second number is the ID of a text too, not a value to print; AddNumericLine is the one that
// prints an integer.
void CReportOptionsTable::AddItem(int iLabelID, int iValueID) {
    AddItem(iLabelID, CStr(static_cast<unsigned int>(iValueID)));
}

void CReportOptionsTable::AddBlank() { AddItem(CStr("  "), CStr("  ")); }

// Takes three rows: the label with the first warning, the second warning under a blank label, and
// a spacer. The second row is added even when its warning is empty.
void CReportOptionsTable::AddValidation(const CStr &szLabel, const CStr &szWarning1, const CStr &szWarning2) {
    AddItem(szLabel, szWarning1);
    AddItem(CStr(" "), szWarning2);
    AddBlank();
}

void CReportOptionsTable::AddYesNoLine(int iLabelID, bool f) {
    AddYesNoLine(CStr(static_cast<unsigned int>(iLabelID)), f);
}

void CReportOptionsTable::AddYesNoLine(const CStr &szLabel, bool f) { AddYesNoLine(CUnitsStr(szLabel), f); }

void CReportOptionsTable::AddYesNoLine(const CUnitsStr &szLabel, bool f) {
    AddItem(szLabel, CUnitsStr(CStr(f ? cuiIdsYes : cuiIdsNo)));
}

// The units are appended as plain text: 5 with "mm" gives "5 mm", and null or empty units give "5"
// without a trailing space.
void CReportOptionsTable::AddNumericLine(int iLabelID, int iValue, const char *cszUnits) {
    CStr szValue = Fmt("%d") % iValue;
    if (HasUnits(cszUnits))
        szValue += Fmt(" %s") % cszUnits;
    AddItem(iLabelID, szValue);
}

void CReportOptionsTable::AddNumericLine(const CStr &szLabel, int iDecimals, double dValue,
                                         const char *cszUnits) {
    AddNumericLine(szLabel, TFormattedNumeric<double>(GetCachedFormatter(iDecimals), dValue), cszUnits);
}

void CReportOptionsTable::AddNumericLine(int iLabelID, int iDecimals, double dValue, const char *cszUnits) {
    AddNumericLine(CStr(static_cast<unsigned int>(iLabelID)), iDecimals, dValue, cszUnits);
}

void CReportOptionsTable::AddNumericLine(int iLabelID, int iDecimals, double dValue, double dUncertainty,
                                         const char *cszUnits) {
    // One formatter serves both numbers, so the value and its uncertainty show the same number of
    // decimals.
    const TFormatter<double> &cFormatter = GetCachedFormatter(iDecimals);
    AddNumericLine(iLabelID, TFormattedNumeric<double>(cFormatter, dValue),
                   TFormattedNumeric<double>(cFormatter, dUncertainty), cszUnits);
}

CUnitsStr CReportOptionsTable::NumericValue(const TFormattedNumeric<double> &xValue, const char *cszUnits) {
    // Given units replace those of the value as literal text: "mm" makes the template "{%0-v%}
    // mm". Without them the placeholder "{%0%}" leaves the whole text to the value's own
    // formatting.
    const CStr szTemplate = HasUnits(cszUnits) ? CStr("{%0-v%} ") + cszUnits : CStr("{%0%}");
    return CUnitsStr(szTemplate, {xValue});
}

CUnitsStr CReportOptionsTable::NumericValue(const TFormattedNumeric<double> &xValue,
                                            const TFormattedNumeric<double> &xUncertainty,
                                            const char *cszUnits) {
    const CStr szBoth = CStr("{%0-v%} ") + cszPlusMinus + " {%1-v%} ";
    // The units appear once, after both numbers; when none are given they are taken from the
    // value, argument 0, and not from the uncertainty.
    return CUnitsStr(szBoth + (HasUnits(cszUnits) ? CStr(cszUnits) : CStr("{%0-u%}")),
                     {xValue, xUncertainty});
}

// Clears both data sets so that the rows stay paired. The columns and m_fInitDone are kept, so the
// next AddItem refills the same table.
void CReportOptionsTable::ClearData() {
    m_pDataSetID->Clear();
    m_pDataSetVal->Clear();
}
