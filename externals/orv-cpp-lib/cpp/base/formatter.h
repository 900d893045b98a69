#pragma once
// TFormatter: a quantity formatter with the valid range and default of a value type, and
// TFormattedNumeric: a value in its internal unit with the formatter that governs it. Range
// tests compare the values as shown, so that a value showing as a limit lies inside the range.
// Instantiated for double, short and unsigned short.

#include "base/cstr.h"
#include "base/dataarchive.h"
#include "base/quantityformatter.h"

#include <cstdint>
#include <istream>
#include <ostream>

template <typename T> class TFormatter : public CQuantityFormatter {
public:
    TFormatter(T tMin, T tMax, T tDefault, CNumericFormat editFormat, CNumericFormat prntFormat,
               const CUnits& mask)
        : CQuantityFormatter(mask, editFormat, prntFormat), m_tMinimum(tMin), m_tMaximum(tMax),
          m_tDefault(tDefault) {}

    T GetMinimum() const { return m_tMinimum; }
    T GetMaximum() const { return m_tMaximum; }
    T GetDefault() const { return m_tDefault; }

    // Reads a whole edit text (thousands separators dropped) in the display unit. On success
    // tInternalValue takes the internal value; otherwise it is left alone. Non-finite numbers
    // are refused. *ppStopChar (when given) is null on return: the text read was a private copy.
    bool CheckData(const CStr& szFromEdit, char** ppStopChar, T& tInternalValue) const;
    // The value as its edit text shows it, read back.
    T RoundedInternalValue(T tInternalValue) const;
    // That value in the display unit.
    T RoundedOutputValue(T tInternalValue) const;
    bool InRange(T tInternalValue) const;

private:
    T m_tMinimum;
    T m_tMaximum;
    T m_tDefault;
};

template <typename T> class TFormattedNumeric {
public:
    TFormattedNumeric(const TFormatter<T>& fmt, T tInternalVal)
        : m_pFormatter(&fmt), m_tValue(tInternalVal) {}
    TFormattedNumeric(const TFormatter<T>* fmt, T tInternalVal) : m_pFormatter(fmt), m_tValue(tInternalVal) {}
    TFormattedNumeric(const TFormattedNumeric&) = default;
    TFormattedNumeric& operator=(const TFormattedNumeric&) = default;
    virtual ~TFormattedNumeric() = default;

    T InternalValue() const { return m_tValue; }
    operator T() const { return m_tValue; }
    T& InternalValueRef() { return m_tValue; }
    const T& InternalValueRef() const { return m_tValue; }

    const TFormatter<T>* GetFormatter() const { return m_pFormatter; }
    const CUnits& GetUnitsMask() const { return m_pFormatter->GetUnitsMask(); }
    T GetMinimum() const { return m_pFormatter->GetMinimum(); }
    T GetMaximum() const { return m_pFormatter->GetMaximum(); }
    T GetDefault() const { return m_pFormatter->GetDefault(); }

    CStr Value() const { return m_pFormatter->Value(static_cast<double>(m_tValue)); }
    CStr EditValue() const { return m_pFormatter->EditValue(static_cast<double>(m_tValue)); }
    CStr ShortUnits() const { return m_pFormatter->ShortUnits(); }
    // The print text, one space and the units label, or the text of string id uiOverrideUnits.
    CStr ValueAndUnits(uint32_t uiOverrideUnits = 0) const;

    // Stores the value; one that shows inside the range is snapped into it, one that shows
    // outside is kept (InRange tells).
    T SetInternalValue(T tValue);
    bool InRange() const { return m_pFormatter->InRange(m_tValue); }
    T Clip();
    void SetDefaults() { m_tValue = m_pFormatter->GetDefault(); }

    // Stores the value of a valid edit text; returns the value held afterwards.
    virtual T StoreData(const CStr& szFromEdit);
    virtual bool CheckData(const CStr& szFromEdit, char** ppStopChar, T& tInternalValue) const {
        return m_pFormatter->CheckData(szFromEdit, ppStopChar, tInternalValue);
    }

    // The raw bytes of the value; a short read changes nothing.
    bool Read(std::istream& is);
    bool Write(std::ostream& os) const;

private:
    const TFormatter<T>* m_pFormatter;
    T m_tValue;
};

// The archive form is the internal value alone, sizeof(T) bytes.
template <typename T> void Serialize(CDataArchive& ar, TFormattedNumeric<T>& v) {
    if (ar.IsLoadingValid())
        v.Read(ar.GetIstream());
    else if (ar.IsValid())
        v.Write(ar.GetOstream());
}

extern template class TFormatter<double>;
extern template class TFormatter<short>;
extern template class TFormatter<unsigned short>;
extern template class TFormattedNumeric<double>;
extern template class TFormattedNumeric<short>;
extern template class TFormattedNumeric<unsigned short>;
