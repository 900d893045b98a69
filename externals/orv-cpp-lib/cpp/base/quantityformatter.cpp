/*
 * Turns internal values into display text. Value and EditValue convert the number to the display
 * unit, adapt the stored format to that unit, settle fixed or scientific notation from the
 * converted value, and write the result under the shared locale. That locale starts from the
 * environment, and OverrideLocale replaces it for every formatter at once. CheckChar stands apart
 * and filters single typed bytes.
 */
#include "base/quantityformatter.h"

#include "base/jsonhelpers.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <sstream>
#include <stdexcept>

namespace {

std::locale EnvironmentLocale() {
    try {
        return std::locale("");
    } catch (const std::runtime_error&) {
        // The environment can name a locale that is not installed; the classic one always exists.
        return std::locale::classic();
    }
}

// 1 - log10(7): unit scales switch the precision near 7 times a power of ten.
const double cdOrderThreshold = 0.1549019599857432;

bool In(const std::string& sz, char ch) { return sz.find(ch) != std::string::npos; }

} // namespace

std::locale CQuantityFormatter::ms_cLocale = EnvironmentLocale();

CQuantityFormatter::CQuantityFormatter(CUnits mask, CNumericFormat editFormat, CNumericFormat prntFormat)
    : m_cUnitsMask(std::move(mask)), m_cEditFormat(editFormat), m_cPrintFormat(prntFormat) {}

void CQuantityFormatter::OverrideLocale(const char* cszLocale) {
    const char* csz = cszLocale;
    if (csz && strcmp(csz, "zh_hans") == 0)
        csz = "zh_CN";
    else if (csz && strcmp(csz, "zh_hans.utf8") == 0)
        csz = "zh_CN.utf8";
    ms_cLocale = std::locale(csz);
}

CStr CQuantityFormatter::DecimalPoint() {
    return CStr(std::string(1, std::use_facet<std::numpunct<char>>(ms_cLocale).decimal_point()));
}

CStr CQuantityFormatter::ThousandsSep() {
    return CStr(std::string(1, std::use_facet<std::numpunct<char>>(ms_cLocale).thousands_sep()));
}

// Filter bits are tested in the order written and the first one set decides alone: 0x3 is judged
// as 0x1. A double quote is refused by every non-zero filter.
bool CQuantityFormatter::CheckChar(char nChar, unsigned long ulFilter) {
    if (ulFilter == 0)
        return true;
    if (nChar == '"')
        return false;
    static const std::string cszPath = ".\\/:_-+=$'{}~!#&^[]%(),";
    static const std::string cszPathWild = cszPath + "*?";
    static const std::string cszName = ":_-+=$'{}~!#&^[]%(),";
    // The cast keeps bytes above 127 from becoming negative arguments to the character tests.
    const wint_t wc = static_cast<unsigned char>(nChar);
    const bool fDigit = iswdigit(wc);
    const bool fAlnumSpace = iswalpha(wc) || fDigit || iswspace(wc);
    auto FloatSet = [] {
        // These symbols come from the C library's current locale, not from ms_cLocale.
        const lconv* pConv = localeconv();
        return std::string(pConv->thousands_sep) + pConv->decimal_point + pConv->positive_sign +
               pConv->negative_sign + "+eEdD";
    };
    if (ulFilter & 0x1)
        return iswalpha(wc) || iswspace(wc) || iswpunct(wc);
    if (ulFilter & 0x2)
        return fDigit || nChar == '+' || nChar == '-';
    if (ulFilter & 0x4)
        return fDigit;
    if (ulFilter & 0x8)
        return fDigit || (nChar && In(FloatSet(), nChar));
    if (ulFilter & 0x80)
        return fDigit || (nChar && In(FloatSet(), nChar)) || nChar == 'e' || nChar == 'E';
    if (ulFilter & 0x10)
        return iswxdigit(wc);
    if (ulFilter & 0x20)
        return iswprint(wc) || iswblank(wc);
    if (ulFilter & 0x40)
        return (iswprint(wc) || nChar == '\n' || nChar == '\r' || nChar == '\t') && nChar != '{' &&
               nChar != '}';
    if (ulFilter & 0x100)
        return fAlnumSpace || (nChar && In(cszPath, nChar));
    if (ulFilter & 0x200)
        return fAlnumSpace || (nChar && In(cszPathWild, nChar));
    if (ulFilter & 0x400)
        return fAlnumSpace || (nChar && In(cszName, nChar));
    return false;
}

// Keeps, in the display unit, the significant digits that a fixed format allows in the internal unit.
CNumericFormat CQuantityFormatter::UnitsFormatConversion(const CNumericFormat& fmt) const {
    if (fmt.GetStyle() != CNumericFormat::ceFixed || m_cUnitsMask == NULL_UNITS_MASK)
        return fmt;
    const int iOldWidth = fmt.GetWidth(), iOldPrec = fmt.GetPrecision();
    // Places left of the decimal point, as a power of ten. Width 8 and precision 2 leave 8 - 2 - 1
    // = 5 digits, so 100000. With a scale of 0.01 the largest value becomes 999.99, iLeft is 3,
    // iOrder is -2, the precision grows to 4 and the width is 3 + 4 + 1 = 8.
    const double dMaxVal = std::pow(10.0, iOldWidth - iOldPrec - (iOldPrec > 0 ? 1 : 0));
    const double dScale = std::fabs(m_cUnitsMask.DisplayScale());
    const double dOrder = dScale == 0 ? 0 : std::log10(dScale);
    const double dUnitMax = std::fabs(dMaxVal - 1) * dScale;
    // The zero test avoids the logarithm of 0, which a zero scale or a format without integer
    // digits would cause.
    const int iLeft = dUnitMax == 0 ? 0 : static_cast<int>(std::ceil(std::log10(dUnitMax)));
    // Both branches round toward zero after the threshold shift, so reciprocal scales mirror each
    // other: 8 gives 1 (one decimal fewer) and 0.125 gives -1 (one more).
    const int iOrder = dOrder < 0 ? static_cast<int>(std::ceil(dOrder - cdOrderThreshold))
                                  : static_cast<int>(std::floor(dOrder + cdOrderThreshold));
    const int iNewPrec = std::max(iOldPrec - iOrder, 0);
    int iWidth = iOldWidth, iPrec = iNewPrec;
    // A width of 0 means no padding and stays 0; only the precision is adapted then.
    if (iOldWidth >= 1) {
        // At most the old width minus 2, which leaves room for one digit and the point.
        iPrec = iNewPrec < iOldWidth - 1 ? iNewPrec : iOldWidth - 2;
        if (iPrec > 0) {
            iWidth = iLeft + iPrec + 1;
        } else {
            // An old width of 1 makes the limit above -1, so the precision is reset here.
            iPrec = 0;
            iWidth = iLeft;
        }
    }
    return CNumericFormat(iWidth, iPrec, CNumericFormat::ceFixed);
}

CNumericFormat CQuantityFormatter::GetFormat(const CNumericFormat& fmt, double v) {
    if (fmt.GetStyle() != CNumericFormat::ceFixedOrScientific)
        return fmt;
    const double a = std::fabs(v);
    // With a minimum of 1000 and a maximum of 0.001, 500 is fixed while 1000 and 0.001 are
    // scientific. With both limits 0, every non-zero value is scientific.
    const bool fFixed = v == 0 || (a < fmt.GetExpMin() && a > fmt.GetExpMax());
    return fFixed ? CNumericFormat(fmt.GetWidth(), fmt.GetPrecision(), CNumericFormat::ceFixed)
                  : CNumericFormat(fmt.GetWidth(), fmt.GetExpPrecision(), CNumericFormat::ceScientific);
}

CNumericFormat CQuantityFormatter::GetEditFormat(double dDisplayValue) const {
    return GetFormat(UnitsFormatConversion(m_cEditFormat), dDisplayValue);
}

CNumericFormat CQuantityFormatter::GetPrintFormat(double dDisplayValue) const {
    return GetFormat(UnitsFormatConversion(m_cPrintFormat), dDisplayValue);
}

CStr CQuantityFormatter::Write(const CNumericFormat& fmt, double v) {
    std::ostringstream os;
    os.imbue(ms_cLocale);
    // A new stream for each call keeps notation and precision from carrying over, and the width
    // applies to v because it is the next output.
    os << fmt << v;
    return CStr(os.str());
}

CStr CQuantityFormatter::Value(double dInternalVal) const {
    const double v = ToOutput(dInternalVal);
    return Write(GetPrintFormat(v), v);
}

CStr CQuantityFormatter::EditValue(double dInternalVal) const {
    const double v = ToOutput(dInternalVal);
    CNumericFormat fmt = GetEditFormat(v);
    // GetEditFormat has already settled the notation, so rebuilding the format without its
    // exponent limits loses nothing.
    if (dInternalVal < 0)
        fmt = CNumericFormat(fmt.GetWidth() + 1, fmt.GetPrecision(), fmt.GetStyle());
    return Write(fmt, v);
}

std::string CQuantityFormatter::JsonFormat() const {
    // The document only supplies the allocator, and must live until the value has been turned into
    // text.
    rapidjson::Document doc;
    return ToStdString(ToJson(doc.GetAllocator(), m_cPrintFormat));
}

std::string CQuantityFormatter::JsonUnits() const {
    rapidjson::Document doc;
    return ToStdString(ToJson(doc.GetAllocator(), m_cUnitsMask));
}
