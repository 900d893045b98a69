/*
 * Turns raw file bytes and header texts into numbers and UTF-8 strings. The three number readers
 * share one byte-assembling loop, so the result does not depend on the byte order of the machine,
 * and none of them checks a length: the caller must supply 2, 4 or 8 readable bytes.
 */
#include "sorption/dftfileread.h"

#include <cstring>

namespace NDFTFileRead {

namespace {
uint64_t LittleEndian(const char *pch, size_t uiBytes) {
    uint64_t ui = 0;
    // Starts at the last, most significant byte: 0x34 0x12 gives 0x1234. The unsigned cast keeps
    // bytes from 0x80 up from being sign-extended over the higher bits.
    for (size_t i = uiBytes; i-- > 0;)
        ui = (ui << 8) | static_cast<unsigned char>(pch[i]);
    return ui;
}
} // namespace

EDFTReadError OpenError(CRegularFileIn::EOpen eOpen) {
    switch (eOpen) {
    case CRegularFileIn::ceOpened:
        return ceDFTReadOK;
    case CRegularFileIn::ceNotRegularFile:
        return ceDFTReadNotRegularFile;
    case CRegularFileIn::ceCannotOpen:
        break;
    }
    return ceDFTReadCannotOpen;
}

uint16_t U16(const char *pch) { return static_cast<uint16_t>(LittleEndian(pch, 2)); }

uint32_t U32(const char *pch) { return static_cast<uint32_t>(LittleEndian(pch, 4)); }

double F64(const char *pch) {
    const uint64_t ui = LittleEndian(pch, 8);
    double d;
    memcpy(&d, &ui, sizeof d);
    return d;
}

std::string Latin1ToUtf8(const std::string &sz) {
    std::string szOut;
    for (unsigned char ch : sz) {
        if (ch < 0x80) {
            szOut += static_cast<char>(ch);
        } else {
            // Two bytes suffice, as no code exceeds 0xFF: 0xE9 becomes 0xC3 0xA9.
            szOut += static_cast<char>(0xC0 | (ch >> 6));
            szOut += static_cast<char>(0x80 | (ch & 0x3F));
        }
    }
    return szOut;
}

bool IsUtf8(const std::string &sz) {
    const size_t n = sz.size();
    for (size_t i = 0; i < n;) {
        const unsigned char ch = static_cast<unsigned char>(sz[i]);
        size_t uiMore;
        uint32_t uiCode;
        if (ch < 0x80) {
            ++i;
            continue;
        } else if (ch >= 0xC2 && ch <= 0xDF) {
            uiMore = 1;
            uiCode = ch & 0x1F;
        } else if (ch >= 0xE0 && ch <= 0xEF) {
            uiMore = 2;
            uiCode = ch & 0x0F;
        } else if (ch >= 0xF0 && ch <= 0xF4) {
            uiMore = 3;
            uiCode = ch & 0x07;
        } else {
            return false;
        }
        // The lead byte and its uiMore followers must all fit, so a sequence cut off by the end is
        // refused before sz[i + k] is read.
        if (n - i <= uiMore)
            return false;
        for (size_t k = 1; k <= uiMore; ++k) {
            const unsigned char chNext = static_cast<unsigned char>(sz[i + k]);
            if ((chNext & 0xC0) != 0x80)
                return false;
            uiCode = (uiCode << 6) | (chNext & 0x3F);
        }
        // Indexed by the number of following bytes; E0 80 80 decodes to 0, below 0x800, and is
        // refused.
        const uint32_t cauiSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (uiCode < cauiSmallest[uiMore] || uiCode > 0x10FFFF || (uiCode >= 0xD800 && uiCode <= 0xDFFF))
            return false;
        i += uiMore + 1;
    }
    return true;
}

} // namespace NDFTFileRead
