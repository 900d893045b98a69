#pragma once
// CTimeDate: a UTC calendar date and time in nine 16-bit broken-down fields (18 bytes in binary
// form), with texts for the process-wide display locale and time zone.

#include "base/cstr.h"

#include <cstdint>
#include <ctime>
#include <iosfwd>
#include <string>

class CDataArchive;

class CTimeDate {
public:
    // The fields of struct tm, in this order, truncated to 16 bits; they hold UTC.
    struct SLocalTM {
        int16_t tm_sec, tm_min, tm_hour, tm_mday, tm_mon, tm_year, tm_wday, tm_yday, tm_isdst;
    };
    static constexpr size_t cuiBinarySize = 18;
    enum EText { ceTextDate, ceTextTime, ceTextBoth };

    CTimeDate() = default;
    CTimeDate(const tm &d) { SetDate(d); }
    CTimeDate(time_t t) { SetDate(t); }
    CTimeDate(const CTimeDate &c) : m_sTM(c.m_sTM) {}
    CTimeDate &operator=(const CTimeDate &c) {
        m_sTM = c.m_sTM;
        return *this;
    }

    static CTimeDate Now();

    void SetDate(const tm &d);
    void SetDate(time_t t);
    void SetDefaults() { m_sTM = SLocalTM(); }
    bool IsDefault() const;
    bool IsBeforeEpoch() const { return m_sTM.tm_year <= 70; }
    const SLocalTM &GetTM() const { return m_sTM; }

    bool operator==(const CTimeDate &c) const;
    bool operator!=(const CTimeDate &c) const { return !(*this == c); }
    bool operator<(const CTimeDate &c) const { return GetTime_t() < c.GetTime_t(); }
    bool operator>(const CTimeDate &c) const { return GetTime_t() > c.GetTime_t(); }

    // The fields read as UTC (the inverse of gmtime, out-of-range fields normalised); never negative.
    time_t GetTime_t() const;
    // The date and time in the display time zone; all zero when there is none.
    tm GetLocalTime() const;

    // Short-style texts in the display locale and zone; empty for invalid fields. The pointers
    // stay valid until the next call of the same function on this object.
    const char *GetDate() const;
    const char *GetTime() const;
    const char *GetBoth() const;
    static const char *GetTimeSep() { return ":"; }

    static void SetLocale(const std::string &cszLocale);
    static const std::string &GetLocale();
    // An unknown name gives ICU's unknown zone, which has no offset.
    static void SetTimeZone(const std::string &cszZone);

    void Read(std::istream &is);
    void Write(std::ostream &os) const;

private:
    const char *Format(CStr &rszText, EText eText) const;

    SLocalTM m_sTM = SLocalTM();
    mutable CStr m_szDate;
    mutable CStr m_szTime;
    mutable CStr m_szBoth;
};

void Serialize(CDataArchive &rAr, CTimeDate &rData);
