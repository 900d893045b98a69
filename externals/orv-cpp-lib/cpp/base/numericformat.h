#pragma once
// CNumericFormat: field width, precision and notation of one displayed number, with its JSON form.

#include <ostream>
#include <rapidjson/document.h>
#include <string>

class CNumericFormat {
public:
    enum EStyle : int { ceFixed = 0, ceScientific = 1, ceFixedOrScientific = 2 };

    CNumericFormat() = default;
    // The parameter order (minimum, exponent precision, maximum) differs from the field order.
    CNumericFormat(int uiWidth, int uiPrecision, EStyle eStyle, double dExpMin = 0, int uiExpPrecision = 0,
                   double dExpMax = 0)
        : m_uiWidth(uiWidth), m_uiPrecision(uiPrecision), m_eStyle(eStyle), m_dExpMin(dExpMin),
          m_dExpMax(dExpMax), m_uiExpPrecision(uiExpPrecision) {}

    int GetWidth() const { return m_uiWidth; }
    int GetPrecision() const { return m_uiPrecision; }
    EStyle GetStyle() const { return m_eStyle; }
    // ceFixedOrScientific: scientific at or above the minimum and, non-zero, at or below the maximum.
    double GetExpMin() const { return m_dExpMin; }
    double GetExpMax() const { return m_dExpMax; }
    int GetExpPrecision() const { return m_uiExpPrecision; }

private:
    int m_uiWidth = 0; // 0: no padding
    int m_uiPrecision = 0;
    EStyle m_eStyle = ceFixed;
    double m_dExpMin = 0;
    double m_dExpMax = 0;
    int m_uiExpPrecision = 0;
};

// Sets the stream's notation (fixed or scientific; left as it is for ceFixedOrScientific), width
// and precision.
std::ostream& operator<<(std::ostream& os, const CNumericFormat& fmt);

// {"width", "precision", "style"}, and "expmin", "expmax", "expprecision" for ceFixedOrScientific.
rapidjson::Value ToJson(rapidjson::Document::AllocatorType& rAlloc, const CNumericFormat& cData);

namespace NNumericFormat {
std::string JsonSchema();
} // namespace NNumericFormat
