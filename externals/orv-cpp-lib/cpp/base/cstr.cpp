/*
 * Holds text as UTF-8 bytes in one std::string and does comparing, searching, cutting, trimming,
 * splitting and the binary form on top of it. Positions, lengths and counts are bytes, not
 * characters; trimming and splitting go through wide text instead, so that they see whole
 * characters. Reading checks sizes from the stream against CDataArchive::ReadLimit before it
 * allocates, and reports failure through the stream's state, keeping the old text.
 */
#include "base/cstr.h"

#include "base/dataarchive.h"
#include "base/utf8convert.h"

#include <algorithm>
#include <boost/format.hpp>
#include <climits>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <istream>
#include <ostream>
#include <stdexcept>

const CStr CStr::NULL_CSTR;

namespace {

// Turns a null pointer into a logic_error, because std::string and strlen have no defined
// behaviour on null. The wide constructor takes null as empty text instead.
const char* CheckedPtr(const char* csz) {
    if (!csz)
        throw std::logic_error("CStr: null text pointer");
    return csz;
}

// std::string::compare with the length difference clamped to int.
int CompareBytes(const std::string& a, const char* b, size_t nB) {
    // The common part decides first, by unsigned byte values; only when it is equal does the
    // length count. "ab" against "abcd" gives -2.
    size_t n = std::min(a.size(), nB);
    int i = n ? memcmp(a.data(), b, n) : 0;
    if (i != 0)
        return i;
    if (a.size() == nB)
        return 0;
    if (a.size() > nB)
        return a.size() - nB > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(a.size() - nB);
    return nB - a.size() > static_cast<size_t>(INT_MAX) ? INT_MIN : -static_cast<int>(nB - a.size());
}

int ToIntPos(size_t pos) {
    return pos == std::string::npos || pos > static_cast<size_t>(INT_MAX) ? -1 : static_cast<int>(pos);
}

// The two forms differ in their first byte, 0x68 in the old one and 0xE0 in the new, so one peeked
// byte is enough for Read to choose.
const uint32_t cuiOldMarker = 0x05765768;
const unsigned char cubTag = 0xE0;

// Copies up to n of the next bytes without taking them and returns how many it copied; rfCut
// tells that more bytes may follow which it could not see. Bytes in the buffer's get area are
// taken and given back there, which cannot fail; bytes beyond it are seen only when the stream
// can seek back, since a refill drops what came before (a pipe).
size_t PeekBytes(std::streambuf& rBuf, char* pch, size_t n, bool& rfCut) {
    rfCut = false;
    if (rBuf.sgetc() == std::char_traits<char>::eof())
        return 0;
    // The get area is not empty now, so in_avail() counts the bytes it holds.
    const size_t uiBuffered = static_cast<size_t>(std::max<std::streamsize>(rBuf.in_avail(), 1));
    if (uiBuffered < n) {
        const std::streampos pos = rBuf.pubseekoff(0, std::ios::cur, std::ios::in);
        if (pos != std::streampos(-1)) {
            const size_t uiGot = static_cast<size_t>(rBuf.sgetn(pch, static_cast<std::streamsize>(n)));
            // sgetn moved the position, so it is put back. Fewer than n bytes here mean that the
            // data really ended, so rfCut stays false.
            rBuf.pubseekpos(pos, std::ios::in);
            return uiGot;
        }
        rfCut = true;
        n = uiBuffered;
    }
    for (size_t i = 0; i < n; ++i)
        pch[i] = static_cast<char>(rBuf.sbumpc());
    for (size_t i = 0; i < n; ++i)
        rBuf.sungetc();
    return n;
}

} // namespace

CStr::CStr(const char* csz) : m_szString(CheckedPtr(csz)) {}

CStr::CStr(const wchar_t* cwsz) : m_szString(NUtf8::FromWideLocale(cwsz ? cwsz : L"")) {}

CStr::CStr(unsigned int uiRes) { LoadResString(uiRes); }

// Starts from empty text, so a format that cannot be rendered leaves the object empty.
CStr::CStr(const boost::format& cFmt) { *this = cFmt; }

CStr& CStr::operator=(const char* csz) { return SetString(csz); }

CStr& CStr::operator=(const boost::format& cFmt) {
    try {
        m_szString = cFmt.str();
    } catch (...) {
        // A format whose arguments do not match keeps the previous text.
    }
    return *this;
}

CStr& CStr::SetString(const CStr& cStr) {
    m_szString = cStr.m_szString;
    return *this;
}

CStr& CStr::SetString(const char* csz) {
    m_szString = CheckedPtr(csz);
    return *this;
}

CStr& CStr::Clear() {
    m_szString.clear();
    return *this;
}

bool CStr::IsBlank() const {
    if (IsEmpty())
        return true;
    CStr szCopy(*this);
    return szCopy.Trim().IsEmpty();
}

int CStr::Compare(const CStr& cStr) const {
    return CompareBytes(m_szString, cStr.m_szString.data(), cStr.m_szString.size());
}

int CStr::Compare(const char* cszStr) const {
    CheckedPtr(cszStr);
    return CompareBytes(m_szString, cszStr, strlen(cszStr));
}

// iStart skips bytes of cStr only, not of this text: "cd" against "abcd" from 2 gives 0. A
// negative start counts as 0.
int CStr::Compare(const CStr& cStr, int iStart) const {
    // A start beyond the end compares with the empty text instead of throwing.
    size_t uiStart = iStart < 0 ? 0 : std::min(static_cast<size_t>(iStart), cStr.m_szString.size());
    return CompareBytes(m_szString, cStr.m_szString.data() + uiStart, cStr.m_szString.size() - uiStart);
}

// Null gives -1 here, where the overload without a start throws.
int CStr::Compare(const char* cszStr, int iStart) const {
    if (!cszStr)
        return -1;
    return Compare(CStr(cszStr), iStart);
}

int CStr::CompareNoCase(const CStr& cStr) const {
    CStr a(*this), b(cStr);
    return a.ConvertToLower().Compare(b.ConvertToLower());
}

int CStr::CompareNoCase(const char* cszStr) const { return CompareNoCase(CStr(cszStr)); }

int CStr::CompareNoCase(const CStr& cStr, int iStart) const {
    // Lowering replaces bytes one for one, so iStart still points at the same place in the lowered
    // copy.
    CStr a(*this), b(cStr);
    return a.ConvertToLower().Compare(b.ConvertToLower(), iStart);
}

int CStr::CompareNoCase(const char* cszStr, int iStart) const {
    if (!cszStr)
        return -1;
    return CompareNoCase(CStr(cszStr), iStart);
}

int CStr::Find(char ch, size_t iStartPos) const { return ToIntPos(m_szString.find(ch, iStartPos)); }

int CStr::Find(const char* pszSrc, size_t iStartPos) const {
    return ToIntPos(m_szString.find(CheckedPtr(pszSrc), iStartPos));
}

int CStr::Find(const CStr& cStr, size_t iStartPos) const {
    return ToIntPos(m_szString.find(cStr.m_szString, iStartPos));
}

// iCount is in bytes, so a cut can fall inside a multi-byte character. A count beyond the end
// gives the whole text.
CStr CStr::Left(int iCount) const {
    if (iCount < 0)
        return CStr();
    return CStr(m_szString.substr(0, std::min(static_cast<size_t>(iCount), m_szString.size())));
}

CStr CStr::Right(int iCount) const {
    if (iCount < 0)
        return CStr();
    size_t n = std::min(static_cast<size_t>(iCount), m_szString.size());
    return CStr(m_szString.substr(m_szString.size() - n));
}

// Left cuts off what follows the range, then Right takes the range from the end: on "abcdef",
// Substr(2, 3) makes "abcde", then "cde". An iCount of -1 means up to the end; an offset past the
// end then gives empty text, as Right gets a negative count.
CStr CStr::Substr(int iOff, int iCount) const {
    if (iCount == -1)
        iCount = static_cast<int>(m_szString.size()) - iOff;
    return Left(iOff + iCount).Right(iCount);
}

CStr& CStr::Append(const CStr& cStr) {
    m_szString += cStr.m_szString;
    return *this;
}

CStr& CStr::Append(char ch) {
    m_szString += ch;
    return *this;
}

CStr& CStr::Append(const char* pchStart, const char* pchEnd) {
    CheckedPtr(pchStart);
    if (pchEnd)
        m_szString.append(pchStart, pchEnd);
    else
        m_szString.append(pchStart);
    return *this;
}

// Sets the delimiter only between non-empty parts: adding "a", "" and "b" with "," to an empty
// text gives "a,b".
CStr& CStr::AppendDelimited(const CStr& szString, const CStr& szDelimiter) {
    if (szString.m_szString.empty())
        return *this;
    if (!m_szString.empty())
        m_szString += szDelimiter.m_szString;
    m_szString += szString.m_szString;
    return *this;
}

CStr& CStr::operator+=(const char* csz) {
    m_szString += CheckedPtr(csz);
    return *this;
}

CStr& CStr::operator+=(const boost::format& cFmt) { return Append(CStr(cFmt)); }

int CStr::ReplaceAll(const CStr& szOld, const CStr& szNew) {
    if (szOld.m_szString.empty())
        return -1; // nothing to look for; replacing it would never end
    size_t pos = m_szString.find(szOld.m_szString);
    int iFirst = ToIntPos(pos);
    while (pos != std::string::npos) {
        m_szString.replace(pos, szOld.m_szString.size(), szNew.m_szString);
        // Going on after the inserted text lets szNew contain szOld: replacing "a" by "aa" in
        // "aba" gives "aabaa" and ends. The result is still the first match's position, here 0.
        pos = m_szString.find(szOld.m_szString, pos + szNew.m_szString.size());
    }
    return iFirst;
}

void CStr::DeleteAll(const CStr& szStr) {
    if (szStr.m_szString.empty())
        return;
    size_t pos;
    // Searches from the start each time, so matches that form when the remaining parts join go
    // too: deleting "ab" from "aabb" leaves nothing. Each round shortens the text, so the loop
    // ends.
    while ((pos = m_szString.find(szStr.m_szString)) != std::string::npos)
        m_szString.erase(pos, szStr.m_szString.size());
}

namespace {

// Applies fn to bytes outside multi-byte characters. A lead byte tells the length to skip: 0xC3
// skips 2 bytes, so é stays as it is in both directions. A sequence cut off at the end moves i
// past the size, which ends the loop. The text keeps its length in bytes.
template <typename F> void ConvertSingleBytes(std::string& rsz, F fn) {
    size_t i = 0;
    while (i < rsz.size()) {
        unsigned char ub = static_cast<unsigned char>(rsz[i]);
        if ((ub & 0xF8) == 0xF0)
            i += 4;
        else if ((ub & 0xF0) == 0xE0)
            i += 3;
        else if ((ub & 0xE0) == 0xC0)
            i += 2;
        else {
            rsz[i] = static_cast<char>(fn(ub));
            ++i;
        }
    }
}

} // namespace

CStr& CStr::ConvertToLower() {
    ConvertSingleBytes(m_szString, [](int c) { return tolower(c); });
    return *this;
}

CStr& CStr::ConvertToUpper() {
    ConvertSingleBytes(m_szString, [](int c) { return toupper(c); });
    return *this;
}

CStr& CStr::TrimLeft() {
    // Wide text lets iswspace see non-ASCII spaces as whole characters; which ones count depends
    // on the C locale.
    std::wstring wsz = NUtf8::ToWide(m_szString);
    size_t i = 0;
    while (i < wsz.size() && iswspace(static_cast<wint_t>(wsz[i])))
        ++i;
    m_szString = NUtf8::FromWide(wsz.substr(i));
    return *this;
}

CStr& CStr::TrimRight() {
    std::wstring wsz = NUtf8::ToWide(m_szString);
    size_t n = wsz.size();
    while (n > 0 && iswspace(static_cast<wint_t>(wsz[n - 1])))
        --n;
    wsz.resize(n);
    m_szString = NUtf8::FromWide(wsz);
    return *this;
}

CStr& CStr::Trim() { return TrimLeft().TrimRight(); }

// ---- binary form ----

size_t CStr::GetBufferSize() const { return m_szString.empty() ? 0 : 2 * m_szString.size() + 2; }

// Writes a 7-byte head, then the payload. "Hi" gives size 2 * 2 + 2 = 6 and the units 'H', 'i' and
// zero, 13 bytes in all, as GetSize says. Empty text has size 0 and no payload.
void CStr::Write(std::ostream& os) const {
    const uint16_t cuiVersion = 1;
    const uint32_t uiSize = static_cast<uint32_t>(GetBufferSize());
    os.put(static_cast<char>(cubTag));
    os.write(reinterpret_cast<const char*>(&cuiVersion), sizeof cuiVersion);
    os.write(reinterpret_cast<const char*>(&uiSize), sizeof uiSize);
    if (uiSize == 0)
        return;
    std::wstring wsz = NUtf8::ToWideLocale(m_szString);
    std::string szPayload(uiSize, '\0');
    // The size counts two bytes for each UTF-8 byte, so text with multi-byte characters leaves
    // more zero units at the end. The bound keeps at least the last unit zero, which ends the text
    // for a reader.
    size_t nUnits = std::min<size_t>(wsz.size(), uiSize / 2 - 1);
    for (size_t i = 0; i < nUnits; ++i) {
        uint16_t u = static_cast<uint16_t>(static_cast<uint32_t>(wsz[i]) & 0xFFFF);
        memcpy(&szPayload[2 * i], &u, 2);
    }
    os.write(szPayload.data(), static_cast<std::streamsize>(szPayload.size()));
}

bool CStr::CanRead32(std::istream& is) {
    return is.peek() == cubTag;
}

bool CStr::CanRead16(std::istream& is) {
    std::streambuf* pBuf = is.rdbuf();
    if (!is.good() || !pBuf)
        return false;
    // Where a pipe shows only the start of the marker, that start decides: Read takes the marker
    // and checks it whole.
    char ach[sizeof cuiOldMarker];
    bool fCut = false;
    const size_t uiSeen = PeekBytes(*pBuf, ach, sizeof ach, fCut);
    // The bytes 68 57 alone are accepted from a pipe that cannot show more, but not at the real
    // end of a seekable stream.
    return (uiSeen == sizeof ach || (fCut && uiSeen > 0)) && memcmp(ach, &cuiOldMarker, uiSeen) == 0;
}

CStr& CStr::Read(std::istream& is) {
    if (CanRead32(is)) {
        char chTag;
        uint16_t uiVersion = 0;
        uint32_t uiSize = 0;
        is.get(chTag);
        is.read(reinterpret_cast<char*>(&uiVersion), sizeof uiVersion);
        is.read(reinterpret_cast<char*>(&uiSize), sizeof uiSize);
        if (!is)
            return *this;
        if (uiSize == 0) {
            m_szString.clear();
            return *this;
        }
        if (uiSize > CDataArchive::ReadLimit(is)) {
            is.setstate(std::ios::badbit);
            return *this;
        }
        std::vector<uint16_t> vUnits(uiSize / 2 + 1, 0);
        is.read(reinterpret_cast<char*>(vUnits.data()), uiSize);
        if (!is)
            return *this;
        std::wstring wsz;
        for (uint16_t u : vUnits) {
            if (u == 0)
                break;
            // A surrogate unit alone is no character; it would make the text invalid UTF-8.
            wsz.push_back(u >= 0xD800 && u <= 0xDFFF ? L'\xFFFD' : static_cast<wchar_t>(u));
        }
        m_szString = NUtf8::FromWideLocale(wsz);
    } else {
        // The marker is taken, not peeked: a pipe's stream buffer cannot give back bytes from
        // before a refill. Bytes of neither form are no text, and what follows them is no data.
        uint32_t uiMarker = 0;
        int32_t iCount = 0;
        is.read(reinterpret_cast<char*>(&uiMarker), sizeof uiMarker);
        if (!is)
            return *this;
        if (uiMarker != cuiOldMarker) {
            is.setstate(std::ios::badbit);
            return *this;
        }
        is.read(reinterpret_cast<char*>(&iCount), sizeof iCount);
        // The old form stores one character more than its count, so a count of 5 reads 6 bytes;
        // INT32_MAX would overflow in that sum. A negative count gives empty text and reads
        // nothing more.
        if (iCount == INT32_MAX)
            is.setstate(std::ios::badbit);
        else if (is)
            ReadCharArray(is, iCount < 0 ? 0 : iCount + 1);
    }
    return *this;
}

// Takes a field of exactly iCharCount bytes and keeps what comes before the first zero byte: 8
// bytes holding "abc" and zeros give "abc".
CStr& CStr::ReadCharArray(std::istream& is, int iCharCount) {
    if (iCharCount < 1) {
        m_szString.clear();
        return *this;
    }
    if (static_cast<uint64_t>(iCharCount) > CDataArchive::ReadLimit(is)) {
        is.setstate(std::ios::badbit);
        return *this;
    }
    std::string szBuf(static_cast<size_t>(iCharCount) + 1, '\0');
    is.read(szBuf.data(), iCharCount);
    if (is) // a short field is no text: the stream says so, the text stays
        m_szString = szBuf.c_str();
    return *this;
}

// Counterpart of ReadCharArray: pads a short text with zeros and cuts a long one. A text that
// fills the field gets no closing zero, which ReadCharArray copes with.
void CStr::WriteCharArray(std::ostream& os, size_t iCharCount) const {
    if (iCharCount == 0)
        return;
    std::string szField(iCharCount, '\0');
    memcpy(szField.data(), m_szString.data(), std::min(m_szString.size(), iCharCount));
    os.write(szField.data(), static_cast<std::streamsize>(iCharCount));
}

void Serialize(CDataArchive& rAr, CStr& rszData) {
    if (rAr.IsLoadingValid())
        rszData.Read(rAr.GetIstream());
    else if (rAr.IsValid() && !rAr.IsLoading())
        rszData.Write(rAr.GetOstream());
}

void Serialize(CDataArchive& rAr, CStr& rszData, size_t uiFixedChar) {
    // A size above INT_MAX could turn negative as an int and be read as an empty field, so it is
    // clamped.
    if (rAr.IsLoadingValid())
        rszData.ReadCharArray(rAr.GetIstream(), static_cast<int>(std::min<size_t>(uiFixedChar, INT_MAX)));
}

// ---- free operators ----

CStr operator+(const CStr& a, const CStr& b) { return CStr(a).Append(b); }
CStr operator+(const char* a, const CStr& b) { return CStr(a).Append(b); }
CStr operator+(const CStr& a, const char* b) { return CStr(a).Append(CStr(b)); }

bool operator==(const CStr& a, const CStr& b) { return a.Compare(b) == 0; }
bool operator!=(const CStr& a, const CStr& b) { return a.Compare(b) != 0; }
bool operator<(const CStr& a, const CStr& b) { return a.Compare(b) < 0; }
bool operator<=(const CStr& a, const CStr& b) { return a.Compare(b) <= 0; }
bool operator>(const CStr& a, const CStr& b) { return a.Compare(b) > 0; }
bool operator>=(const CStr& a, const CStr& b) { return a.Compare(b) >= 0; }
// Without overloads for const char*, a comparison with a literal would be ambiguous, as CStr also
// converts to const char*.
bool operator==(const CStr& a, const char* b) { return a.Compare(b) == 0; }
bool operator!=(const CStr& a, const char* b) { return a.Compare(b) != 0; }
bool operator<(const CStr& a, const char* b) { return a.Compare(b) < 0; }
bool operator<=(const CStr& a, const char* b) { return a.Compare(b) <= 0; }
bool operator>(const CStr& a, const char* b) { return a.Compare(b) > 0; }
bool operator>=(const CStr& a, const char* b) { return a.Compare(b) >= 0; }
bool operator==(const char* a, const CStr& b) { return CStr(a).Compare(b) == 0; }
bool operator!=(const char* a, const CStr& b) { return CStr(a).Compare(b) != 0; }
bool operator<(const char* a, const CStr& b) { return CStr(a).Compare(b) < 0; }
bool operator<=(const char* a, const CStr& b) { return CStr(a).Compare(b) <= 0; }
bool operator>(const char* a, const CStr& b) { return CStr(a).Compare(b) > 0; }
bool operator>=(const char* a, const CStr& b) { return CStr(a).Compare(b) >= 0; }

// ---- splitting ----

namespace NStr {
namespace {

// Gives at least one element, even for empty text. Without fMergeRuns, neighbouring separators
// give empty parts: "a,,b" makes "a", "", "b".
std::vector<CStr> SplitWide(const CStr& cszIn, const std::wstring& cwszSeps, bool fMergeRuns) {
    std::wstring wsz = NUtf8::ToWide(cszIn);
    std::vector<CStr> v;
    size_t uiStart = 0;
    size_t pos;
    while ((pos = wsz.find_first_of(cwszSeps, uiStart)) != std::wstring::npos) {
        v.emplace_back(NUtf8::FromWide(wsz.substr(uiStart, pos - uiStart)));
        uiStart = pos + 1;
        // A run of separators counts as one, but one at either end still gives an empty part: " a
        // b " makes "", "a", "b", "".
        if (fMergeRuns) {
            uiStart = wsz.find_first_not_of(cwszSeps, uiStart);
            if (uiStart == std::wstring::npos)
                uiStart = wsz.size();
        }
    }
    v.emplace_back(NUtf8::FromWide(wsz.substr(std::min(uiStart, wsz.size()))));
    return v;
}

} // namespace

std::vector<CStr> Split(const CStr& cszIn, char chSep) {
    return SplitWide(cszIn, NUtf8::ToWide(std::string(1, chSep)), false);
}

// Each character of cbSepCharList separates on its own: "a, b" with ", " makes "a", "b".
std::vector<CStr> Tokenize(const CStr& cszIn, const CStr& cbSepCharList) {
    return SplitWide(cszIn, NUtf8::ToWide(cbSepCharList), true);
}

} // namespace NStr
