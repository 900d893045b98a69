#pragma once
// CReportOptionsTable: builds a two-column table of label and value rows without a header, for
// parameter and summary lists: texts, yes/no lines, numbers with a fixed number of decimals or
// with their own formatters, values with an uncertainty, validation lines and blank rows. The two
// columns are made with the first row, so the column settings count only before it.

#include "base/cstr.h"
#include "base/formatter.h"
#include "base/unitsstr.h"
#include "report/rsdataset.h"
#include "report/rstablebuilder.h"

#include <cstdint>
#include <memory>

class CReportOptionsTable : public CReportTableBuilder {
public:
    // Frame (iLeft, 0, iRight, 50), header hidden, title shown, no columns yet.
    CReportOptionsTable(CReportPageData *pReport, const CUnitsStr &szTitle, int iLeft, int iRight);
    // Between 75 and 775.
    CReportOptionsTable(std::shared_ptr<CReportPageData> pReport, const CUnitsStr &szTitle);
    CReportOptionsTable(std::shared_ptr<CReportPageData> pReport, const CStr &szTitle);
    // Without fLabels the title is hidden and every label becomes a single space.
    CReportOptionsTable(bool fLabels, CReportPageData *pReport, const CUnitsStr &szTitle, int iLeft,
                        int iRight);
    CReportOptionsTable(bool fLabels, std::shared_ptr<CReportPageData> pReport, const CUnitsStr &szTitle);
    CReportOptionsTable(bool fLabels, std::shared_ptr<CReportPageData> pReport, const CStr &szTitle);

    // Column settings, for the columns made with the first row: the label column's share of the
    // width (0.5 unless set); a narrow label column (1/16 of the width, the value column 15/16);
    // a centred value column.
    void SetLeftColFrac(double dFrac) { m_dLeftFrac = dFrac; }
    void HideLeftColumn() { m_fHideLeft = true; }
    void CenterRightColumn() { m_fCenterRight = true; }

    void SetTitle(const CStr &szTitle);
    void HideTitle();
    void ShowTitle();

    // One row of label and value; every other row operation ends here.
    void AddItem(const CUnitsStr &szLabel, const CUnitsStr &szValue);
    void AddItem(const CStr &szLabel, const CStr &szValue);
    // Integers are string-table ids.
    void AddItem(int iLabelID, const CStr &szValue);
    void AddItem(int iLabelID, int iValueID);
    // Two spaces in both columns.
    void AddBlank();
    // The label with the first warning, a single space with the second warning, a blank row.
    void AddValidation(const CStr &szLabel, const CStr &szWarning1, const CStr &szWarning2);
    // "Yes" or "No".
    void AddYesNoLine(int iLabelID, bool f);
    void AddYesNoLine(const CStr &szLabel, bool f);
    void AddYesNoLine(const CUnitsStr &szLabel, bool f);

    // Numeric lines. A units text (null or empty for none) follows the value after a space;
    // without one, a value shows its formatter's units. Values are formatted whenever the text is
    // expanded, under the units selected then.
    //
    // The integer in decimal.
    void AddNumericLine(int iLabelID, int iValue, const char *cszUnits);
    // The value with iDecimals decimals, and its uncertainty after " ± ".
    void AddNumericLine(const CStr &szLabel, int iDecimals, double dValue, const char *cszUnits);
    void AddNumericLine(int iLabelID, int iDecimals, double dValue, const char *cszUnits);
    void AddNumericLine(int iLabelID, int iDecimals, double dValue, double dUncertainty,
                        const char *cszUnits);
    // The value under its own formatter (the system's values are doubles).
    template <typename T>
    void AddNumericLine(const CStr &szLabel, const TFormattedNumeric<T> &xValue,
                        const char *cszUnits = nullptr) {
        AddItem(CUnitsStr(szLabel), NumericValue(xValue, cszUnits));
    }
    template <typename T>
    void AddNumericLine(const CStr &szLabel, const TFormattedNumeric<T> &xValue,
                        const TFormattedNumeric<T> &xUncertainty, const char *cszUnits) {
        AddItem(CUnitsStr(szLabel), NumericValue(xValue, xUncertainty, cszUnits));
    }
    template <typename T>
    void AddNumericLine(int iLabelID, const TFormattedNumeric<T> &xValue, const char *cszUnits) {
        AddNumericLine(CStr(static_cast<unsigned int>(iLabelID)), xValue, cszUnits);
    }
    template <typename T>
    void AddNumericLine(int iLabelID, const TFormattedNumeric<T> &xValue,
                        const TFormattedNumeric<T> &xUncertainty, const char *cszUnits) {
        AddNumericLine(CStr(static_cast<unsigned int>(iLabelID)), xValue, xUncertainty, cszUnits);
    }

    // A range row: "{%0-v%} to {%1-v%} " and the units text, or the minimum's units without one
    // (null or empty). Values are doubles in the row's text, so only T = double builds.
    template <typename T>
    void AddAxisRange(const CStr &szLabel, const TFormattedNumeric<T> &xMin, const TFormattedNumeric<T> &xMax,
                      const char *cszUnits) {
        const CStr szRange("{%0-v%} to {%1-v%} ");
        AddItem(
            CUnitsStr(szLabel),
            CUnitsStr(szRange + (cszUnits && *cszUnits ? CStr(cszUnits) : CStr("{%0-u%}")), {xMin, xMax}));
    }

    // Empties both data columns; the table columns stay.
    void ClearData();

private:
    static CUnitsStr NumericValue(const TFormattedNumeric<double> &xValue, const char *cszUnits);
    static CUnitsStr NumericValue(const TFormattedNumeric<double> &xValue,
                                  const TFormattedNumeric<double> &xUncertainty, const char *cszUnits);
    void AddColumns();

    PCDataSetColumn m_pDataSetID;
    PCDataSetColumn m_pDataSetVal;
    int32_t m_iWidth;
    bool m_fHideLeft = false;
    bool m_fCenterRight = false;
    double m_dLeftFrac = 0.5;
    bool m_fInitDone = false;
    bool m_fIgnoreLabels = false;
};
