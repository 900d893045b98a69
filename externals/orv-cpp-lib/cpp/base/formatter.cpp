/*
 * Turns edit text into internal values and back, and keeps a value within its formatter's limits.
 * CheckData strips separators, parses in the display unit, converts and range-checks; the rounding
 * methods send a value through its edit text and CheckData again, and InRange compares the
 * results. TFormattedNumeric builds on this: StoreData parses, then SetInternalValue stores and
 * clips.
 */
#include "base/formatter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <type_traits>

namespace {

// The whole text read as a number in the display unit.
bool ReadNumber(const std::string& sz, double& d) {
    char* pEnd = nullptr;
    d = strtod(sz.c_str(), &pEnd);
    // Anything left unread refuses the text; an empty text leaves nothing over and reads as 0.
    return pEnd == sz.c_str() + sz.size();
}

template <typename TInt> bool ReadNumber(const std::string& sz, TInt& t) {
    char* pEnd = nullptr;
    // strtol and strtoul set errno on overflow but never clear it, so an old error would look like
    // a new one.
    errno = 0;
    bool fOk;
    if constexpr (std::is_signed_v<TInt>) {
        long l = strtol(sz.c_str(), &pEnd, 10);
        fOk = errno == 0 && l >= std::numeric_limits<TInt>::min() && l <= std::numeric_limits<TInt>::max();
        t = static_cast<TInt>(fOk ? l : 0);
    } else {
        // A minus sign reads as a huge number and is refused with it.
        unsigned long ul = strtoul(sz.c_str(), &pEnd, 10);
        fOk = errno == 0 && ul <= std::numeric_limits<TInt>::max();
        t = static_cast<TInt>(fOk ? ul : 0);
    }
    return fOk && pEnd == sz.c_str() + sz.size();
}

// The internal value as T. Never a non-finite one ("nan", "inf" or an overflow is no valid
// entry); for an integer type truncated and within its range.
template <typename T> bool ToType(double d, T& t) {
    if constexpr (std::is_floating_point_v<T>) {
        t = d;
        return std::isfinite(d);
    } else {
        // Truncation comes before the range test, so for short 32767.9 passes as 32767 while 32768
        // is refused. The negated test also refuses NaN, which fails every comparison.
        d = std::trunc(d);
        if (!(d >= std::numeric_limits<T>::min() && d <= std::numeric_limits<T>::max()))
            return false;
        t = static_cast<T>(d);
        return true;
    }
}

// A display value as T; for an integer type truncated and held to its range (NaN gives 0).
template <typename T> T Saturate(double d) {
    if constexpr (std::is_floating_point_v<T>) {
        return d;
    } else {
        if (std::isnan(d))
            return 0;
        // Casting a double outside the integer's range is undefined, so it is clamped first: 40000
        // becomes 32767 for short.
        d = std::clamp(std::trunc(d), static_cast<double>(std::numeric_limits<T>::min()),
                       static_cast<double>(std::numeric_limits<T>::max()));
        return static_cast<T>(d);
    }
}

} // namespace

template <typename T>
bool TFormatter<T>::CheckData(const CStr& szFromEdit, char** ppStopChar, T& tInternalValue) const {
    if (ppStopChar)
        *ppStopChar = nullptr;
    std::string sz = szFromEdit;
    const char chSep = ThousandsSep().GetAsciiPtr()[0];
    sz.erase(std::remove(sz.begin(), sz.end(), chSep), sz.end());
    T tRead;
    T tInternal;
    // The display number is itself read as T, so for an integer type "2.5" is refused at the
    // point, before any unit conversion.
    if (!ReadNumber(sz, tRead) || !ToType(ToInternal(static_cast<double>(tRead)), tInternal))
        return false;
    tInternalValue = tInternal;
    return true;
}

template <typename T> T TFormatter<T>::RoundedInternalValue(T tInternalValue) const {
    // Starting from the input gives a fallback: if the edit text cannot be read back, the value
    // returns unrounded.
    T t = tInternalValue;
    CheckData(EditValue(static_cast<double>(tInternalValue)), nullptr, t);
    return t;
}

template <typename T> T TFormatter<T>::RoundedOutputValue(T tInternalValue) const {
    return Saturate<T>(ToOutput(static_cast<double>(RoundedInternalValue(tInternalValue))));
}

template <typename T> bool TFormatter<T>::InRange(T tInternalValue) const {
    const T r = RoundedOutputValue(tInternalValue);
    // The limits are rounded the same way as the value. With one decimal shown and a maximum of
    // 10, 10.04 shows as 10.0 and is inside; 10.06 shows as 10.1 and is outside.
    return r >= RoundedOutputValue(m_tMinimum) && r <= RoundedOutputValue(m_tMaximum);
}

template <typename T> CStr TFormattedNumeric<T>::ValueAndUnits(uint32_t uiOverrideUnits) const {
    return Value() + " " + (uiOverrideUnits ? CStr(static_cast<unsigned>(uiOverrideUnits)) : ShortUnits());
}

template <typename T> T TFormattedNumeric<T>::SetInternalValue(T tValue) {
    m_tValue = tValue;
    // Clipping here removes only the excess hidden by rounding, such as 10.04 to 10.
    if (InRange())
        Clip();
    return m_tValue;
}

template <typename T> T TFormattedNumeric<T>::Clip() {
    if (m_pFormatter->GetMaximum() < m_tValue)
        m_tValue = m_pFormatter->GetMaximum();
    if (m_tValue < m_pFormatter->GetMinimum())
        m_tValue = m_pFormatter->GetMinimum();
    return m_tValue;
}

template <typename T> T TFormattedNumeric<T>::StoreData(const CStr& szFromEdit) {
    T t;
    // CheckData is virtual, so a derived class can change what counts as valid text here.
    if (CheckData(szFromEdit, nullptr, t))
        SetInternalValue(t);
    return m_tValue;
}

template <typename T> bool TFormattedNumeric<T>::Read(std::istream& is) {
    T t;
    if (!is.read(reinterpret_cast<char*>(&t), sizeof t))
        return false;
    m_tValue = t;
    return true;
}

template <typename T> bool TFormattedNumeric<T>::Write(std::ostream& os) const {
    return static_cast<bool>(os.write(reinterpret_cast<const char*>(&m_tValue), sizeof m_tValue));
}

// The template bodies live in this file, so a further value type needs its own instantiation here
// and an extern declaration in the header.
template class TFormatter<double>;
template class TFormatter<short>;
template class TFormatter<unsigned short>;
template class TFormattedNumeric<double>;
template class TFormattedNumeric<short>;
template class TFormattedNumeric<unsigned short>;
