/*
 * Builds quoted Python literals in one pass over the bytes. StringLiteral handles ASCII itself and
 * asks MultiByteLength about each byte from 0x80 up, which it then copies as a whole sequence or
 * escapes singly.
 */
#include "report/pythonliteral.h"

#include <cstddef>

namespace NPython {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence of two or more bytes at csz[i], or 0 when there is
// none: no overlong forms, no surrogates, nothing above U+10FFFF (what python3 accepts as source).
size_t MultiByteLength(const std::string &csz, size_t i) {
    const size_t uiLeft = csz.size() - i;
    const unsigned char c0 = static_cast<unsigned char>(csz[i]);
    const unsigned char c1 = uiLeft > 1 ? static_cast<unsigned char>(csz[i + 1]) : 0;
    size_t uiLen = 0;
    unsigned char ubLow = 0x80, ubHigh = 0xBF; // the range of the second byte
    // 0xC0 and 0xC1 could only start overlong forms, so they fall through with length 0.
    if (c0 >= 0xC2 && c0 <= 0xDF) {
        uiLen = 2;
    } else if (c0 >= 0xE0 && c0 <= 0xEF) {
        uiLen = 3;
        // After 0xE0 a second byte below 0xA0 would be overlong; after 0xED one above 0x9F would
        // be a surrogate, so ED A0 80 (U+D800) gives 0.
        ubLow = c0 == 0xE0 ? 0xA0 : 0x80;
        ubHigh = c0 == 0xED ? 0x9F : 0xBF;
    } else if (c0 >= 0xF0 && c0 <= 0xF4) {
        uiLen = 4;
        ubLow = c0 == 0xF0 ? 0x90 : 0x80;
        ubHigh = c0 == 0xF4 ? 0x8F : 0xBF;
    }
    if (uiLen == 0 || uiLeft < uiLen || c1 < ubLow || c1 > ubHigh)
        return 0;
    for (size_t k = 2; k < uiLen; ++k)
        if (!IsContinuation(static_cast<unsigned char>(csz[i + k])))
            return 0;
    return uiLen;
}

void AppendHexEscape(std::string &rsz, unsigned char c) {
    static const char cszHex[] = "0123456789abcdef";
    rsz += "\\x";
    rsz += cszHex[c >> 4];
    rsz += cszHex[c & 0x0F];
}

} // namespace

std::string StringLiteral(const std::string &csz) {
    std::string sz = "'";
    sz.reserve(csz.size() + 2);
    for (size_t i = 0; i < csz.size();) {
        const unsigned char c = static_cast<unsigned char>(csz[i]);
        if (c >= 0x80) {
            const size_t uiLen = MultiByteLength(csz, i);
            if (uiLen == 0) {
                // Only this byte is consumed, so valid text after it survives: the bytes C3 41
                // become \xc3A. Python reads exactly two digits after \x, so the A is not drawn
                // into the escape.
                AppendHexEscape(sz, c);
                ++i;
            } else {
                sz.append(csz, i, uiLen);
                i += uiLen;
            }
            continue;
        }
        switch (c) {
        case '\\':
            sz += "\\\\";
            break;
        case '\'':
            sz += "\\'";
            break;
        case '\n':
            sz += "\\n";
            break;
        case '\r':
            sz += "\\r";
            break;
        default:
            if (c < 0x20 || c == 0x7F)
                AppendHexEscape(sz, c);
            else
                sz += static_cast<char>(c);
        }
        ++i;
    }
    sz += '\'';
    return sz;
}

} // namespace NPython
