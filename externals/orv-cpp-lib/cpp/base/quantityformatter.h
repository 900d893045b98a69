#pragma once
// CQuantityFormatter: units with an edit and a print format. Turns internal values into display
// texts in the selected unit under one process-wide formatting locale, adapting the formats
// (stated for the internal unit) to the unit in force at each call.

#include "base/cstr.h"
#include "base/numericformat.h"
#include "base/units.h"

#include <locale>
#include <string>

class CQuantityFormatter {
public:
    CQuantityFormatter() = default;
    CQuantityFormatter(CUnits mask, CNumericFormat editFormat, CNumericFormat prntFormat);

    // Opens the named locale ("zh_hans" stands for "zh_CN"); throws std::runtime_error, keeping
    // the current one, when it cannot be opened.
    static void OverrideLocale(const char* cszLocale);
    static CStr DecimalPoint();
    static CStr ThousandsSep();
    // Whether an edit field with this filter accepts the byte; 0 accepts everything.
    static bool CheckChar(char nChar, unsigned long ulFilter);

    CStr ShortUnits() const { return m_cUnitsMask.DisplayText(); }
    const CUnits& GetUnitsMask() const { return m_cUnitsMask; }
    double ToOutput(double v) const { return m_cUnitsMask.DisplayValue(v); }
    double ToInternal(double v) const { return m_cUnitsMask.ConvertToInternal(v, {}); }

    const CNumericFormat& GetInternalEditFormat() const { return m_cEditFormat; }
    CNumericFormat GetInternalPrintFormat() const { return m_cPrintFormat; }
    // The formats adapted to the display unit and resolved for a display value.
    CNumericFormat GetEditFormat(double dDisplayValue) const;
    CNumericFormat GetPrintFormat(double dDisplayValue) const;

    CStr Value(double dInternalVal) const;
    // As Value with the edit format; a negative internal value gets one more column for its sign.
    CStr EditValue(double dInternalVal) const;

    std::string JsonFormat() const;
    std::string JsonUnits() const;

private:
    CNumericFormat UnitsFormatConversion(const CNumericFormat& fmt) const;
    static CNumericFormat GetFormat(const CNumericFormat& fmt, double v);
    static CStr Write(const CNumericFormat& fmt, double v);

    CUnits m_cUnitsMask;
    CNumericFormat m_cEditFormat;
    CNumericFormat m_cPrintFormat;
    static std::locale ms_cLocale;
};
