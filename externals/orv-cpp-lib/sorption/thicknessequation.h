#pragma once
// What the five closed-form thickness curves share: their stored record, their number texts and
// the formula of Harkins and Jura (not installed).

#include "base/cstr.h"
#include "base/orvtypes.h"

#include <initializer_list>
#include <iosfwd>

class CReportOptionsTable;

namespace NThicknessEquation {

// Below this relative pressure the logarithmic curves give 0.
constexpr double cdLowestPressure = 1e-10;

// The record of an equation: its three doubles in member order; from version 2 on a reserved
// uint16 (written 0) and a text (written empty) follow, both passed over when read. True while
// the stream is good.
bool ReadRecord(std::istream &is, uint_8 ubVersion, double &rdFirst, double &rdSecond, double &rdThird);
bool WriteRecord(std::ostream &os, double dFirst, double dSecond, double dThird);

// One numeric row of an equation's report: label string id, decimals shown, value.
struct SPrintRow {
    int iLabelID;
    int iDecimals;
    double dValue;
};
// The title row (the title as label, a blank as value), then the numeric rows without units.
void PrintRows(CReportOptionsTable &rTable, int iTitleID, std::initializer_list<SPrintRow> ilRows);

// The number as "%g" writes it with iDigits significant digits, with the report's decimal point
// in place of whatever the C library's numeric locale would give.
CStr FormatG(double d, int iDigits);
// The display text of the relative-pressure unit in force.
CStr RelativePressureText();

// t = (dNumerator / (dDenominator - log P)) ^ dExponent, 0 below cdLowestPressure.
double HarkinsForm(double dNumerator, double dDenominator, double dExponent, double dPressRel);

} // namespace NThicknessEquation
