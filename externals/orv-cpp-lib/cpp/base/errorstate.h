#pragma once
// CErrorState: the 16-bit outcome of a calculation, a severity in the low 4 bits and a code of
// the calculation's own in the upper 12. Debug and clear states count as OK.

#include <cstdint>

class CErrorState {
public:
    enum ESeverity : uint16_t {
        ceErrFatal = 0,
        ceErrError = 1,
        ceErrWarning = 2,
        ceErrDebug = 3,
        ceErrNone = 4
    };

    // A code wider than 12 bits keeps its low 12.
    constexpr CErrorState(ESeverity eSeverity = ceErrNone, unsigned uiCode = 0)
        : m_eSeverity(eSeverity & 0xFu), m_uiCode(uiCode & 0xFFFu) {}

    static constexpr CErrorState Fatal(unsigned uiCode) { return CErrorState(ceErrFatal, uiCode); }
    static constexpr CErrorState Error(unsigned uiCode) { return CErrorState(ceErrError, uiCode); }
    static constexpr CErrorState Warning(unsigned uiCode) { return CErrorState(ceErrWarning, uiCode); }
    static constexpr CErrorState Debug(unsigned uiCode) { return CErrorState(ceErrDebug, uiCode); }
    static constexpr CErrorState None(unsigned uiCode) { return CErrorState(ceErrNone, uiCode); }

    void SetErrorState(ESeverity eSeverity, unsigned uiCode) { *this = CErrorState(eSeverity, uiCode); }
    void ClearErrorState() { *this = CErrorState(); }

    constexpr ESeverity Severity() const { return static_cast<ESeverity>(m_eSeverity); }
    constexpr uint16_t Code() const { return m_uiCode; }
    constexpr bool IsOK() const { return m_eSeverity > ceErrWarning; }
    constexpr bool IsNotOK() const { return !IsOK(); }
    constexpr explicit operator bool() const { return IsOK(); }

    constexpr bool operator==(const CErrorState &rhs) const {
        return m_eSeverity == rhs.m_eSeverity && m_uiCode == rhs.m_uiCode;
    }
    constexpr bool operator!=(const CErrorState &rhs) const { return !(*this == rhs); }

private:
    uint16_t m_eSeverity : 4;
    uint16_t m_uiCode : 12;
};

static_assert(sizeof(CErrorState) == 2, "CErrorState is stored in 16 bits");
