/*
 * Converts between time units and a single millisecond count. The factories accept unsigned,
 * signed or floating values; signed ones pass through FromCount and floating ones through
 * FromDouble, so all end in the same wrapped count. The getters divide that count again, either
 * truncated or in full precision.
 */
#pragma once
// CTimeInterval: a span of milliseconds in 32 bits; all arithmetic wraps modulo 2^32.

#include <cmath>
#include <cstdint>
#include <istream>
#include <ostream>

class CTimeInterval {
public:
    CTimeInterval() = default;
    // Not explicit, so a plain unsigned number is accepted wherever an interval is expected and
    // counts as milliseconds.
    CTimeInterval(uint32_t ms) : m_ulData(ms) {}

    static CTimeInterval MilliSec(uint32_t n) { return CTimeInterval(n); }
    static CTimeInterval MilliSec(int n) { return FromCount(n, 1); }
    static CTimeInterval MilliSec(double d) { return FromDouble(d); }
    // The product wraps: 4294968 seconds give 704 ms, not about 49.7 days.
    static CTimeInterval Sec(uint32_t n) { return CTimeInterval(n * 1000u); }
    static CTimeInterval Sec(int n) { return FromCount(n, 1000u); }
    static CTimeInterval Sec(double d) { return FromDouble(d * 1000.0); }
    static CTimeInterval Min(uint32_t n) { return CTimeInterval(n * 60000u); }
    static CTimeInterval Min(int n) { return FromCount(n, 60000u); }
    static CTimeInterval Min(double d) { return FromDouble(d * 60000.0); }
    static CTimeInterval Hour(uint32_t n) { return CTimeInterval(n * 3600000u); }
    static CTimeInterval Hour(int n) { return FromCount(n, 3600000u); }
    static CTimeInterval Hour(double d) { return FromDouble(d * 3600000.0); }

    // Each getter gives the whole span in its unit, not a clock part: 5400000 ms is 1 hour and
    // also 90 minutes.
    uint32_t Hours() const { return m_ulData / 3600000u; }
    uint32_t Minutes() const { return m_ulData / 60000u; }
    uint32_t Seconds() const { return m_ulData / 1000u; }
    uint32_t DeciSeconds() const { return m_ulData / 100u; }
    uint32_t CentiSeconds() const { return m_ulData / 10u; }
    uint32_t MilliSeconds() const { return m_ulData; }

    double FullPrecHours() const { return m_ulData / 3600000.0; }
    double FullPrecMinutes() const { return m_ulData / 60000.0; }
    double FullPrecSeconds() const { return m_ulData / 1000.0; }
    double FullPrecDeciSeconds() const { return m_ulData / 100.0; }
    double FullPrecCentiSeconds() const { return m_ulData / 10.0; }
    double FullPrecMilliSeconds() const { return m_ulData; }

    CTimeInterval &operator+=(CTimeInterval c) {
        m_ulData += c.m_ulData;
        return *this;
    }
    CTimeInterval &operator-=(CTimeInterval c) {
        // Taking a longer span from a shorter one wraps to a huge one: 0 minus 1 ms is 4294967295
        // ms.
        m_ulData -= c.m_ulData;
        return *this;
    }
    CTimeInterval &operator*=(uint16_t n) {
        m_ulData *= n;
        return *this;
    }
    CTimeInterval &operator*=(uint32_t n) {
        m_ulData *= n;
        return *this;
    }
    CTimeInterval &operator*=(int16_t n) {
        // The cast extends the sign, so multiplying 5 ms by -1 gives 4294967291, which is -5
        // modulo 2^32.
        m_ulData *= static_cast<uint32_t>(n);
        return *this;
    }
    CTimeInterval &operator*=(int32_t n) {
        m_ulData *= static_cast<uint32_t>(n);
        return *this;
    }
    CTimeInterval &operator*=(double d) { return *this = FromDouble(m_ulData * d); }
    // Dividing by zero gives an infinity or not a number, and FromDouble turns both into 0.
    CTimeInterval &operator/=(double d) { return *this = FromDouble(m_ulData / d); }

    // Binary form: the count as a little-endian uint32.
    void Read(std::istream &is) {
        unsigned char ab[4] = {};
        is.read(reinterpret_cast<char *>(ab), sizeof ab);
        // A short read sets the stream's fail state and keeps the old count.
        if (is)
            m_ulData = ab[0] | ab[1] << 8 | ab[2] << 16 | static_cast<uint32_t>(ab[3]) << 24;
    }
    void Write(std::ostream &os) const {
        const char ab[4] = {static_cast<char>(m_ulData), static_cast<char>(m_ulData >> 8),
                            static_cast<char>(m_ulData >> 16), static_cast<char>(m_ulData >> 24)};
        os.write(ab, sizeof ab);
    }

private:
    static CTimeInterval FromCount(int n, uint32_t uiFactor) {
        // Negative counts wrap: -1 second becomes 4294966296 ms, and adding it to a span takes one
        // second away.
        return CTimeInterval(static_cast<uint32_t>(n) * uiFactor);
    }
    // Rounded to the nearest millisecond and wrapped like the integer forms; not a number gives 0.
    static CTimeInterval FromDouble(double d) {
        if (!std::isfinite(d))
            return CTimeInterval();
        // Reduced first, because converting a double outside the 32-bit range is undefined. fmod
        // keeps the sign, so a negative remainder is lifted by 2^32: -1.5 rounds to -2 and ends as
        // 4294967294.
        d = std::fmod(std::round(d), 4294967296.0);
        return CTimeInterval(static_cast<uint32_t>(d < 0 ? d + 4294967296.0 : d));
    }

    uint32_t m_ulData = 0;
};

inline CTimeInterval operator+(CTimeInterval a, CTimeInterval b) { return a += b; }
inline CTimeInterval operator-(CTimeInterval a, CTimeInterval b) { return a -= b; }
inline bool operator==(CTimeInterval a, CTimeInterval b) { return a.MilliSeconds() == b.MilliSeconds(); }
inline bool operator!=(CTimeInterval a, CTimeInterval b) { return a.MilliSeconds() != b.MilliSeconds(); }
// The ordering is unsigned, so a difference that wrapped below zero compares as greater than any
// short span.
inline bool operator<(CTimeInterval a, CTimeInterval b) { return a.MilliSeconds() < b.MilliSeconds(); }
inline bool operator<=(CTimeInterval a, CTimeInterval b) { return a.MilliSeconds() <= b.MilliSeconds(); }
inline bool operator>(CTimeInterval a, CTimeInterval b) { return a.MilliSeconds() > b.MilliSeconds(); }
inline bool operator>=(CTimeInterval a, CTimeInterval b) { return a.MilliSeconds() >= b.MilliSeconds(); }
