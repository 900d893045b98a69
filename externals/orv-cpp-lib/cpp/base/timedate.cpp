/*
 * Converts the UTC fields to and from epoch seconds, and from there to local fields, display texts
 * and bytes. Ordering, local time and texts go through GetTime_t, so they work on seconds since
 * 1970 that are clamped at 0. The text getters share Format, which builds an ICU formatter from
 * the process-wide locale and zone and leaves the result in a buffer of the object. Serialize
 * picks Read or Write from the archive's state, and both go through the same field order.
 */
#include "base/timedate.h"

#include "base/dataarchive.h"

#include <istream>
#include <memory>
#include <ostream>
#include <unicode/datefmt.h>
#include <unicode/timezone.h>

namespace {

std::string s_szLocale;

// The zone of the texts and of GetLocalTime; the host's zone until one is set.
std::unique_ptr<icu::TimeZone> &TimeZone() {
    // Created on the first call, so static objects in other files can use it during start-up.
    static std::unique_ptr<icu::TimeZone> s_pTimeZone(icu::TimeZone::createDefault());
    return s_pTimeZone;
}

using SLocalTM = CTimeDate::SLocalTM;
// The fields in their binary order.
constexpr int16_t SLocalTM::*capFields[] = {&SLocalTM::tm_sec,  &SLocalTM::tm_min,  &SLocalTM::tm_hour,
                                            &SLocalTM::tm_mday, &SLocalTM::tm_mon,  &SLocalTM::tm_year,
                                            &SLocalTM::tm_wday, &SLocalTM::tm_yday, &SLocalTM::tm_isdst};

void Encode(const SLocalTM &s, unsigned char *pub) {
    for (auto pField : capFields) {
        const auto ui = static_cast<uint16_t>(s.*pField);
        *pub++ = static_cast<unsigned char>(ui);
        *pub++ = static_cast<unsigned char>(ui >> 8);
    }
}

void Decode(const unsigned char *pub, SLocalTM &s) {
    for (auto pField : capFields) {
        // Low byte first: 0x7C, 0x00 gives 124, which as tm_year is 2024. The cast back to 16 bits
        // restores negatives, so FF FF becomes -1.
        s.*pField = static_cast<int16_t>(pub[0] | pub[1] << 8);
        pub += 2;
    }
}

icu::DateFormat *CreateFormat(CTimeDate::EText eText, const icu::Locale &cLocale) {
    switch (eText) {
    case CTimeDate::ceTextDate:
        return icu::DateFormat::createDateInstance(icu::DateFormat::kShort, cLocale);
    case CTimeDate::ceTextTime:
        return icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, cLocale);
    default:
        return icu::DateFormat::createDateTimeInstance(icu::DateFormat::kShort, icu::DateFormat::kShort,
                                                       cLocale);
    }
}

} // namespace

CTimeDate CTimeDate::Now() { return CTimeDate(time(nullptr)); }

void CTimeDate::SetDate(const tm &d) {
    m_sTM = {
        static_cast<int16_t>(d.tm_sec),  static_cast<int16_t>(d.tm_min),  static_cast<int16_t>(d.tm_hour),
        static_cast<int16_t>(d.tm_mday), static_cast<int16_t>(d.tm_mon),  static_cast<int16_t>(d.tm_year),
        static_cast<int16_t>(d.tm_wday), static_cast<int16_t>(d.tm_yday), static_cast<int16_t>(d.tm_isdst)};
}

void CTimeDate::SetDate(time_t t) {
    tm d;
    // gmtime_r fails when the year does not fit its field; the date then becomes the default one.
    if (gmtime_r(&t, &d))
        SetDate(d);
    else
        SetDefaults();
}

bool CTimeDate::IsDefault() const { return *this == CTimeDate(); }

// Compares the stored fields, not the instant: two dates that differ only in tm_isdst are unequal
// although neither is less than the other.
bool CTimeDate::operator==(const CTimeDate &c) const {
    for (auto pField : capFields)
        if (m_sTM.*pField != c.m_sTM.*pField)
            return false;
    return true;
}

time_t CTimeDate::GetTime_t() const {
    tm d = {};
    d.tm_sec = m_sTM.tm_sec;
    d.tm_min = m_sTM.tm_min;
    d.tm_hour = m_sTM.tm_hour;
    d.tm_mday = m_sTM.tm_mday;
    d.tm_mon = m_sTM.tm_mon;
    d.tm_year = m_sTM.tm_year;
    d.tm_wday = m_sTM.tm_wday;
    d.tm_yday = m_sTM.tm_yday;
    d.tm_isdst = m_sTM.tm_isdst;
    const time_t t = timegm(&d);
    // Dates before 1970 and a failed conversion both end as 0. The default date does too, because
    // its zero fields mean 31 December 1899.
    return t < 0 ? 0 : t;
}

tm CTimeDate::GetLocalTime() const {
    tm d = {};
    const time_t t = GetTime_t();
    if (t <= 0)
        return d;
    int32_t iRaw = 0, iDst = 0;
    UErrorCode eStatus = U_ZERO_ERROR;
    // ICU takes and returns milliseconds. The false says that the time passed is UTC, not local.
    // One hour of raw offset plus one of daylight saving is 7200000, so 7200 seconds are added.
    TimeZone()->getOffset(static_cast<UDate>(t) * 1000.0, false, iRaw, iDst, eStatus);
    const time_t tLocal = t + (static_cast<time_t>(iRaw) + iDst) / 1000;
    if (U_FAILURE(eStatus) || tLocal <= 0 || !gmtime_r(&tLocal, &d))
        return tm{};
    // gmtime_r treats the shifted time as UTC and leaves this flag 0, so it is set from the
    // offset.
    d.tm_isdst = iDst > 0 ? 1 : 0;
    return d;
}

const char *CTimeDate::Format(CStr &rszText, EText eText) const {
    // Built anew on each call, so a changed locale or zone shows in the next text.
    std::unique_ptr<icu::DateFormat> pFormat(CreateFormat(eText, icu::Locale(s_szLocale.c_str())));
    rszText.Clear();
    if (pFormat) {
        pFormat->setTimeZone(*TimeZone());
        icu::UnicodeString szText;
        pFormat->format(static_cast<UDate>(GetTime_t()) * 1000.0, szText);
        std::string szUtf8;
        rszText = szText.toUTF8String(szUtf8);
    }
    return rszText;
}

const char *CTimeDate::GetDate() const {
    // The unsigned casts turn negative fields into large values, so -1 becomes 65535 and fails the
    // upper limit. The default date has day 0 and gives an empty text.
    if (static_cast<uint16_t>(m_sTM.tm_mday) < 1 || static_cast<uint16_t>(m_sTM.tm_mday) > 31 ||
        static_cast<uint16_t>(m_sTM.tm_mon) > 11)
        return m_szDate.Clear();
    return Format(m_szDate, ceTextDate);
}

const char *CTimeDate::GetTime() const {
    // Midnight is valid when a day is set; only all zeros together with day 0 count as no time.
    if (static_cast<uint16_t>(m_sTM.tm_sec) > 59 || static_cast<uint16_t>(m_sTM.tm_min) > 59 ||
        static_cast<uint16_t>(m_sTM.tm_hour) > 23 ||
        (m_sTM.tm_sec == 0 && m_sTM.tm_min == 0 && m_sTM.tm_hour == 0 && m_sTM.tm_mday == 0))
        return m_szTime.Clear();
    return Format(m_szTime, ceTextTime);
}

const char *CTimeDate::GetBoth() const { return Format(m_szBoth, ceTextBoth); }

void CTimeDate::SetLocale(const std::string &cszLocale) {
    // GetLocale returns the mapped name, not the one passed in.
    s_szLocale = cszLocale == "zh_hans" ? "zh_CN" : cszLocale;
}

const std::string &CTimeDate::GetLocale() { return s_szLocale; }

void CTimeDate::SetTimeZone(const std::string &cszZone) {
    TimeZone().reset(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(cszZone)));
}

void CTimeDate::Read(std::istream &is) {
    // Decoded from what the one transfer brought; a short read keeps the rest of the old bytes.
    unsigned char ab[cuiBinarySize];
    Encode(m_sTM, ab);
    is.read(reinterpret_cast<char *>(ab), sizeof ab);
    Decode(ab, m_sTM);
}

void CTimeDate::Write(std::ostream &os) const {
    unsigned char ab[cuiBinarySize];
    Encode(m_sTM, ab);
    os.write(reinterpret_cast<const char *>(ab), sizeof ab);
}

void Serialize(CDataArchive &rAr, CTimeDate &rData) {
    // An archive that passes neither test leaves both the date and the stream untouched.
    if (rAr.IsLoadingValid())
        rData.Read(rAr.GetIstream());
    else if (rAr.IsValid())
        rData.Write(rAr.GetOstream());
}
