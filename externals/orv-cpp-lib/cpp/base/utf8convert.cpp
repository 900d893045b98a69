#include "base/utf8convert.h"

#include <algorithm>
#include <codecvt>
#include <cstdlib>
#include <locale>
#include <stdexcept>
#include <unicode/uchar.h>
#include <utility>

// std::wstring_convert is deprecated in C++17 but is the specified converter.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace NUtf8 {
namespace {

using TConverter = std::wstring_convert<std::codecvt_utf8<wchar_t>>;

bool IsSurrogate(wchar_t wch) { return wch >= 0xD800 && wch <= 0xDFFF; }

// The length of the well-formed sequence that starts at p (1 to 4), or 0 when there is none; then
// ruiBad is the length of its ill-formed start (at least 1).
size_t SequenceLength(const unsigned char* p, size_t uiLeft, size_t& ruiBad) {
    const unsigned char ubLead = p[0];
    if (ubLead < 0x80)
        return 1;
    size_t uiNeed = 0;
    unsigned char ubLow = 0x80, ubHigh = 0xBF; // the range of the second byte
    if (ubLead >= 0xC2 && ubLead <= 0xDF)
        uiNeed = 2;
    else if (ubLead >= 0xE0 && ubLead <= 0xEF)
        uiNeed = 3;
    else if (ubLead >= 0xF0 && ubLead <= 0xF4)
        uiNeed = 4;
    if (ubLead == 0xE0)
        ubLow = 0xA0; // no overlong form
    else if (ubLead == 0xED)
        ubHigh = 0x9F; // no surrogate
    else if (ubLead == 0xF0)
        ubLow = 0x90; // no overlong form
    else if (ubLead == 0xF4)
        ubHigh = 0x8F; // nothing above U+10FFFF
    ruiBad = 1;
    if (uiNeed == 0)
        return 0;
    for (size_t k = 1; k < uiNeed; ++k, ubLow = 0x80, ubHigh = 0xBF) {
        if (k >= uiLeft || p[k] < ubLow || p[k] > ubHigh) {
            ruiBad = k;
            return 0;
        }
    }
    return uiNeed;
}

bool IsContinuation(unsigned char ub) { return (ub & 0xC0) == 0x80; }

// The character (or ill-formed part) that holds the byte at uiOffset: its first byte and its end.
// Only a sequence's first byte is no continuation byte and a sequence is at most 4 bytes long, so
// its start is at most 3 bytes back.
std::pair<size_t, size_t> CharAround(const std::string& csz, size_t uiOffset) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(csz.data());
    size_t uiLead = uiOffset;
    while (uiLead > 0 && uiOffset - uiLead < 3 && IsContinuation(p[uiLead]))
        --uiLead;
    if (uiLead < uiOffset) {
        size_t uiBad = 0;
        size_t uiLen = SequenceLength(p + uiLead, csz.size() - uiLead, uiBad);
        if (uiLen == 0)
            uiLen = uiBad;
        if (uiLead + uiLen > uiOffset)
            return {uiLead, uiLead + uiLen};
    }
    // A stray continuation byte stands alone, like any ill-formed part.
    size_t uiBad = 0;
    const size_t uiLen = SequenceLength(p + uiOffset, csz.size() - uiOffset, uiBad);
    return {uiOffset, uiOffset + (uiLen > 0 ? uiLen : uiBad)};
}

} // namespace

std::pair<char32_t, size_t> CharAt(const std::string& csz, size_t uiOffset) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(csz.data()) + uiOffset;
    size_t uiBad = 0;
    const size_t uiLen = SequenceLength(p, csz.size() - uiOffset, uiBad);
    if (uiLen == 0)
        return {U'\uFFFD', uiBad};
    // The lead byte's payload bits: 7 for one byte, then 5, 4 and 3.
    char32_t ch = uiLen == 1 ? p[0] : p[0] & (0x7F >> uiLen);
    for (size_t k = 1; k < uiLen; ++k)
        ch = (ch << 6) | (p[k] & 0x3F);
    return {ch, uiLen};
}

size_t DisplayWidth(const std::string& csz) {
    size_t uiWidth = 0;
    for (size_t i = 0; i < csz.size();) {
        const std::pair<char32_t, size_t> cChar = CharAt(csz, i);
        const int iWidth = u_getIntPropertyValue(static_cast<UChar32>(cChar.first), UCHAR_EAST_ASIAN_WIDTH);
        uiWidth += iWidth == U_EA_WIDE || iWidth == U_EA_FULLWIDTH ? 2 : 1;
        i += cChar.second;
    }
    return uiWidth;
}

size_t BoundaryAtOrBefore(const std::string& csz, size_t uiOffset) {
    if (uiOffset >= csz.size())
        return csz.size();
    return CharAround(csz, uiOffset).first;
}

size_t BoundaryAtOrAfter(const std::string& csz, size_t uiOffset) {
    if (uiOffset >= csz.size())
        return csz.size();
    const std::pair<size_t, size_t> cChar = CharAround(csz, uiOffset);
    return cChar.first == uiOffset ? uiOffset : cChar.second;
}

std::wstring ToWide(const std::string& csz) {
    TConverter conv;
    std::wstring wsz = conv.from_bytes(csz);
    // The converter drops a sequence cut off at the end without a word and lets surrogates pass.
    if (conv.converted() != csz.size() || std::any_of(wsz.begin(), wsz.end(), IsSurrogate))
        throw std::range_error("NUtf8::ToWide: the text is not UTF-8");
    return wsz;
}

std::string ReplaceInvalid(const std::string& csz) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(csz.data());
    std::string szOut;
    szOut.reserve(csz.size());
    for (size_t i = 0; i < csz.size();) {
        size_t uiBad = 0;
        const size_t uiLen = SequenceLength(p + i, csz.size() - i, uiBad);
        if (uiLen > 0) {
            szOut.append(csz, i, uiLen);
            i += uiLen;
        } else {
            szOut += "\xEF\xBF\xBD";
            i += uiBad;
        }
    }
    return szOut;
}

std::string FromWide(const std::wstring& cwsz) {
    TConverter conv;
    return conv.to_bytes(cwsz);
}

std::wstring ToWideLocale(const std::string& csz) {
    std::wstring wsz(csz.size() + 1, L'\0');
    size_t n = mbstowcs(wsz.data(), csz.c_str(), wsz.size());
    if (n != static_cast<size_t>(-1)) {
        wsz.resize(n);
        return wsz;
    }
    try {
        return ToWide(csz.c_str());
    } catch (const std::range_error&) {
        std::wstring wszBytes;
        for (const char* p = csz.c_str(); *p; ++p)
            wszBytes.push_back(static_cast<unsigned char>(*p));
        return wszBytes;
    }
}

std::string FromWideLocale(const std::wstring& cwsz) {
    size_t nLen = wcstombs(nullptr, cwsz.c_str(), 0);
    if (nLen != static_cast<size_t>(-1)) {
        std::string sz(nLen + 1, '\0');
        wcstombs(sz.data(), cwsz.c_str(), sz.size());
        sz.resize(nLen);
        return sz;
    }
    try {
        return FromWide(cwsz.c_str());
    } catch (const std::range_error&) {
        // Code points that are not Unicode (the binary form's reader replaces surrogates, but wide
        // text is also caller input): keep the rest.
        std::wstring wszValid;
        for (const wchar_t* p = cwsz.c_str(); *p; ++p)
            if (*p < 0xD800 || (*p > 0xDFFF && *p <= 0x10FFFF))
                wszValid.push_back(*p);
        return FromWide(wszValid);
    }
}

} // namespace NUtf8

#pragma GCC diagnostic pop
