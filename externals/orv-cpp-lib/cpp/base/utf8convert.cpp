#include "base/utf8convert.h"

#include <codecvt>
#include <cstdlib>
#include <locale>
#include <stdexcept>

// std::wstring_convert is deprecated in C++17 but is the specified converter.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace NUtf8 {
namespace {

using TConverter = std::wstring_convert<std::codecvt_utf8<wchar_t>>;

} // namespace

std::wstring ToWide(const std::string& csz) {
    TConverter conv;
    return conv.from_bytes(csz);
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
