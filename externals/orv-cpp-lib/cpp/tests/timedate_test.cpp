#include "base/dataarchive.h"
#include "base/timedate.h"
#include "bytes.h"
#include "serialized.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

// 2024-02-29 12:34:56 UTC, a Thursday, day 59 of the year.
tm LeapDay() {
    tm d = {};
    d.tm_sec = 56;
    d.tm_min = 34;
    d.tm_hour = 12;
    d.tm_mday = 29;
    d.tm_mon = 1;
    d.tm_year = 124;
    d.tm_wday = 4;
    d.tm_yday = 59;
    return d;
}
// calendar.timegm((2024, 2, 29, 12, 34, 56)) in Debian's python3.
constexpr time_t ctLeapDay = 1709210096;

// Sets the C library's zone for one test; the fields must not depend on it.
class CScopedTZ {
public:
    explicit CScopedTZ(const char *cszTZ) {
        const char *csz = getenv("TZ");
        m_fHad = csz != nullptr;
        if (m_fHad)
            m_szOld = csz;
        setenv("TZ", cszTZ, 1);
        tzset();
    }
    ~CScopedTZ() {
        if (m_fHad)
            setenv("TZ", m_szOld.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_fHad;
    std::string m_szOld;
};

struct TimeDateText : ::testing::Test {
    void SetUp() override {
        CTimeDate::SetTimeZone("UTC");
        CTimeDate::SetLocale("en_US");
    }
    void TearDown() override {
        CTimeDate::SetTimeZone("UTC");
        CTimeDate::SetLocale("");
    }
};

} // namespace

TEST(TimeDate, EighteenByteFormAndTimeT) {
    const CTimeDate c(ctLeapDay);
    EXPECT_EQ(Written(c), Bytes({56, 0, 34, 0, 12, 0, 29, 0, 1, 0, 124, 0, 4, 0, 59, 0, 0, 0}));
    EXPECT_EQ(c, CTimeDate(LeapDay()));
    EXPECT_EQ(c.GetTime_t(), ctLeapDay);

    std::istringstream is(Written(c));
    CTimeDate cRead;
    cRead.Read(is);
    EXPECT_TRUE(is.good());
    EXPECT_EQ(cRead, c);

    tm d = LeapDay();
    d.tm_year = -2;       // negative fields travel as two's complement
    d.tm_isdst = 0x12345; // truncated to 16 bits
    EXPECT_EQ(Written(CTimeDate(d)).substr(10), Bytes({0xFE, 0xFF, 4, 0, 59, 0, 0x45, 0x23}));
}

TEST(TimeDate, FieldsAreUtcWhateverTheHostZone) {
    CScopedTZ tz("America/New_York");
    const CTimeDate c(ctLeapDay);
    EXPECT_EQ(c.GetTM().tm_hour, 12);
    EXPECT_EQ(c.GetTime_t(), ctLeapDay);
    tm d = LeapDay();
    d.tm_mon = 6; // July, in daylight-saving time at the host: still read as UTC
    d.tm_mday = 1;
    d.tm_hour = 12;
    d.tm_min = d.tm_sec = 0;
    d.tm_isdst = 1;
    EXPECT_EQ(CTimeDate(d).GetTime_t(), 1719835200); // calendar.timegm((2024, 7, 1, 12, 0, 0))
}

TEST(TimeDate, NowWritesTheYearSince1900) {
    const time_t t = time(nullptr);
    const std::string sz = Written(CTimeDate::Now());
    ASSERT_EQ(sz.size(), 18u);
    tm d;
    gmtime_r(&t, &d);
    EXPECT_EQ(static_cast<unsigned char>(sz[10]) | static_cast<unsigned char>(sz[11]) << 8, d.tm_year);
}

TEST(TimeDate, DefaultsOrderAndNormalisation) {
    CTimeDate c(ctLeapDay);
    EXPECT_FALSE(c.IsDefault());
    c.SetDefaults();
    EXPECT_TRUE(c.IsDefault());
    EXPECT_EQ(c, CTimeDate());
    EXPECT_EQ(CTimeDate().GetTime_t(), 0);
    EXPECT_TRUE(CTimeDate().IsBeforeEpoch());
    EXPECT_FALSE(CTimeDate(ctLeapDay).IsBeforeEpoch());

    tm d = LeapDay();
    d.tm_year = 60; // 1960: negative time_t gives 0
    EXPECT_EQ(CTimeDate(d).GetTime_t(), 0);
    d = LeapDay();
    d.tm_mday = 30; // February 30th normalises to March 1st
    EXPECT_EQ(CTimeDate(d).GetTime_t(), ctLeapDay + 86400);

    EXPECT_LT(CTimeDate(ctLeapDay), CTimeDate(ctLeapDay + 1));
    EXPECT_GT(CTimeDate(ctLeapDay + 1), CTimeDate(ctLeapDay));
    EXPECT_NE(CTimeDate(ctLeapDay), CTimeDate(ctLeapDay + 1));

    // gmtime cannot convert a year beyond the int range: the no-date value.
    EXPECT_TRUE(CTimeDate(static_cast<time_t>(0x7FFFFFFFFFFFFFFF)).IsDefault());
}

TEST(TimeDate, ArchiveFormAndShortStream) {
    std::ostringstream os;
    CDataArchive arOut(os);
    CTimeDate c(ctLeapDay);
    Serialize(arOut, c);
    EXPECT_EQ(os.str(), Written(c));

    std::istringstream is(os.str().substr(0, 7));
    CDataArchive arIn(is);
    CTimeDate cShort;
    Serialize(arIn, cShort);
    EXPECT_FALSE(arIn.IsValid());
    EXPECT_EQ(cShort.GetTM().tm_sec, 56); // what was read is kept
    EXPECT_EQ(cShort.GetTM().tm_hour, 12);
    EXPECT_EQ(cShort.GetTM().tm_mday, 29); // its low byte was the seventh
    EXPECT_EQ(cShort.GetTM().tm_mon, 0);   // beyond the short read: as before
}

TEST_F(TimeDateText, LocalTimeInFixedZones) {
    CTimeDate::SetTimeZone("Etc/GMT-2"); // UTC+2, no daylight saving
    tm d = CTimeDate(ctLeapDay).GetLocalTime();
    EXPECT_EQ(d.tm_hour, 14); // zoneinfo: 2024-02-29 14:34:56+02:00
    EXPECT_EQ(d.tm_min, 34);
    EXPECT_EQ(d.tm_mday, 29);
    EXPECT_EQ(d.tm_isdst, 0);

    CTimeDate::SetTimeZone("Europe/Berlin"); // zoneinfo: 2024-07-01 14:00:00+02:00 in summer
    d = CTimeDate(static_cast<time_t>(1719835200)).GetLocalTime();
    EXPECT_EQ(d.tm_hour, 14);
    EXPECT_EQ(d.tm_isdst, 1);

    CTimeDate::SetTimeZone("America/New_York");                    // the day before, in local time
    d = CTimeDate(static_cast<time_t>(1719792000)).GetLocalTime(); // 2024-07-01 00:00 UTC
    EXPECT_EQ(d.tm_mday, 30);
    EXPECT_EQ(d.tm_mon, 5);
    EXPECT_EQ(d.tm_hour, 20);

    CTimeDate::SetTimeZone("No/Such_Zone"); // ICU's unknown zone: no offset
    d = CTimeDate(ctLeapDay).GetLocalTime();
    EXPECT_EQ(d.tm_hour, 12);

    d = CTimeDate().GetLocalTime();
    EXPECT_EQ(d.tm_year, 0);
    EXPECT_EQ(d.tm_mday, 0);
}

TEST_F(TimeDateText, ShortTextsPerLocale) {
    // Pinned to ICU 72: US English puts U+202F (narrow no-break space) before AM/PM.
    struct SCase {
        const char *cszLocale;
        const char *cszDate;
        const char *cszTime;
        const char *cszBoth;
    };
    const SCase acCases[] = {
        {"en_US", "2/29/24", "2:34\u202FPM", "2/29/24, 2:34\u202FPM"},
        {"de_DE", "29.02.24", "14:34", "29.02.24, 14:34"},
        {"fr_FR", "29/02/2024", "14:34", "29/02/2024 14:34"},
        {"", "2024-02-29", "14:34", "2024-02-29 14:34"},
    };
    CTimeDate::SetTimeZone("Etc/GMT-2");
    const CTimeDate c(ctLeapDay);
    for (const SCase &rc : acCases) {
        CTimeDate::SetLocale(rc.cszLocale);
        EXPECT_STREQ(c.GetDate(), rc.cszDate) << rc.cszLocale;
        EXPECT_STREQ(c.GetTime(), rc.cszTime) << rc.cszLocale;
        EXPECT_STREQ(c.GetBoth(), rc.cszBoth) << rc.cszLocale;
    }
}

TEST_F(TimeDateText, InvalidFieldsGiveEmptyTexts) {
    EXPECT_STREQ(CTimeDate().GetTime(), "");
    EXPECT_STREQ(CTimeDate().GetDate(), "");
    tm d = LeapDay();
    d.tm_mon = 12;
    EXPECT_STREQ(CTimeDate(d).GetDate(), "");
    d = LeapDay();
    d.tm_mday = -1; // 65535 as unsigned
    EXPECT_STREQ(CTimeDate(d).GetDate(), "");
    d = LeapDay();
    d.tm_hour = 24;
    EXPECT_STREQ(CTimeDate(d).GetTime(), "");
    d = LeapDay();
    d.tm_sec = -1;
    EXPECT_STREQ(CTimeDate(d).GetTime(), "");

    d = LeapDay(); // midnight on the first of a month is a time
    d.tm_mday = 1;
    d.tm_hour = d.tm_min = d.tm_sec = 0;
    EXPECT_STREQ(CTimeDate(d).GetTime(), "12:00\u202FAM");
    EXPECT_EQ(std::string(CTimeDate::GetTimeSep()), ":");
}

TEST_F(TimeDateText, LocaleNames) {
    CTimeDate::SetLocale("zh_hans");
    EXPECT_EQ(CTimeDate::GetLocale(), "zh_CN");
    CTimeDate::SetLocale("zh_Hans");
    EXPECT_EQ(CTimeDate::GetLocale(), "zh_Hans");
}
