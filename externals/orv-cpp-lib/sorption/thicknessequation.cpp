/*
 * Holds the parts that closed-form thickness curves have in common: the stored record, the report
 * rows, the number text and one power formula. ReadRecord and WriteRecord both go through
 * SerializeRecord, so the two directions share one field order. FormatG and RelativePressureText
 * supply pieces for equation texts, while HarkinsForm does the evaluation. The functions keep no
 * state of their own.
 */
#include "sorption/thicknessequation.h"

#include "base/dataarchive.h"
#include "base/quantityformatter.h"
#include "base/unitcatalogue.h"
#include "report/rsoptionstable.h"

#include <cmath>
#include <cstdint>
#include <istream>
#include <locale>
#include <ostream>
#include <sstream>

namespace NThicknessEquation {

namespace {

// The stream type sets the direction: on an input stream the Serialize calls fill the references,
// on an output stream they store them.
template <typename TStream>
bool SerializeRecord(TStream &stream, bool fWithText, double &rdFirst, double &rdSecond, double &rdThird) {
    CDataArchive ar(stream);
    Serialize(ar, rdFirst);
    Serialize(ar, rdSecond);
    Serialize(ar, rdThird);
    if (fWithText) {
        uint16_t uiReserved = 0;
        CStr szUnused;
        Serialize(ar, uiReserved);
        Serialize(ar, szUnused);
    }
    return ar.IsValid();
}

} // namespace

bool ReadRecord(std::istream &is, uint_8 ubVersion, double &rdFirst, double &rdSecond, double &rdThird) {
    return SerializeRecord(is, ubVersion >= 2, rdFirst, rdSecond, rdThird);
}

bool WriteRecord(std::ostream &os, double dFirst, double dSecond, double dThird) {
    // The parameters are copies, which lets them bind to the template's non-const references.
    return SerializeRecord(os, true, dFirst, dSecond, dThird);
}

void PrintRows(CReportOptionsTable &rTable, int iTitleID, std::initializer_list<SPrintRow> ilRows) {
    rTable.AddItem(iTitleID, CStr(" "));
    for (const SPrintRow &r : ilRows)
        rTable.AddNumericLine(r.iLabelID, r.iDecimals, r.dValue, nullptr);
}

CStr FormatG(double d, int iDigits) {
    std::ostringstream os;
    // The classic locale guarantees '.' and no digit grouping, which the search below depends on.
    os.imbue(std::locale::classic());
    os.precision(iDigits);
    os << d;
    std::string sz = os.str();
    const std::string szPoint = CQuantityFormatter::DecimalPoint();
    const size_t uiPos = sz.find('.');
    if (uiPos != std::string::npos)
        sz.replace(uiPos, 1, szPoint);
    return CStr(sz);
}

CStr RelativePressureText() { return fcn_UT_RelativePressure().DisplayText(); }

double HarkinsForm(double dNumerator, double dDenominator, double dExponent, double dPressRel) {
    if (dPressRel < cdLowestPressure)
        return 0;
    // With 10, 0.5 and exponent 0.5 at P = 0.01: log10 is -2, 10 / 2.5 = 4, and the result is 2.
    return std::pow(dNumerator / (dDenominator - std::log10(dPressRel)), dExponent);
}

} // namespace NThicknessEquation
