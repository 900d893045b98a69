/*
 * Turns page names into worksheet names using two parallel lists, the names and their lower-case
 * forms, which must change together because clashes are looked up in the second. Each name is
 * cleaned, filled in if empty and shortened before any comparison. One pass then numbers repeats,
 * and another settles clashes that the numbers themselves caused. The result has the order and
 * length of the input.
 */
#include "view/rsxlssheetnames.h"

#include "base/utf8convert.h"

#include <cstddef>
#include <set>
#include <string>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace NRSSaveAs {

namespace {

// Leaves 5 of the 31 characters a worksheet name may have, enough for "(999)".
constexpr size_t cuiMaxNameBytes = 26;
constexpr size_t cuiHeadBytes = 5;
constexpr size_t cuiTailBytes = 15;

// xlsxwriter compares names by Python's str.lower(), the full Unicode lower case.
std::string Lower(const std::string &csz) {
    std::string szLower;
    icu::UnicodeString::fromUTF8(csz).toLower(icu::Locale::getRoot()).toUTF8String(szLower);
    return szLower;
}

std::string Numbered(const std::string &csz, unsigned uiNumber) {
    return csz + "(" + std::to_string(uiNumber) + ")";
}

} // namespace

CStr SheetNameChars(const CStr &szName) {
    std::string sz = NUtf8::ReplaceInvalid(szName);
    for (char &rch : sz)
        if (std::string("\\/*[]:?").find(rch) != std::string::npos)
            rch = '-';
    if (!sz.empty() && sz.front() == '\'')
        sz.front() = '-';
    if (!sz.empty() && sz.back() == '\'')
        sz.back() = '-';
    return sz;
}

std::vector<CStr> WorksheetNames(const std::vector<CStr> &cvszPageNames) {
    const size_t uiCount = cvszPageNames.size();
    std::vector<std::string> vsz;
    for (size_t i = 0; i < uiCount; ++i) {
        std::string sz = SheetNameChars(cvszPageNames[i]);
        if (sz.empty())
            sz = "Sheet" + std::to_string(i + 1);
        // A 30-byte ASCII name keeps bytes 0 to 4 and 15 to 29, 23 bytes with the dots. A cut
        // inside a character moves so that its part gets shorter, never longer.
        if (sz.size() > cuiMaxNameBytes)
            sz = sz.substr(0, NUtf8::BoundaryAtOrBefore(sz, cuiHeadBytes)) + "..." +
                 sz.substr(NUtf8::BoundaryAtOrAfter(sz, sz.size() - cuiTailBytes));
        vsz.push_back(sz);
    }

    // Each name as it was before numbering numbers the later ones equal to it, counting afresh.
    std::vector<std::string> vszLower;
    for (const std::string &csz : vsz)
        vszLower.push_back(Lower(csz));
    const std::vector<std::string> cvszFirstLower = vszLower;
    // Written as j + 1 because uiCount - 1 would wrap around for an empty list.
    for (size_t j = 0; j + 1 < uiCount; ++j) {
        unsigned uiNumber = 0;
        for (size_t k = j + 1; k < uiCount; ++k)
            if (vszLower[k] == cvszFirstLower[j]) {
                vsz[k] = Numbered(vsz[k], ++uiNumber);
                vszLower[k] = Lower(vsz[k]);
            }
    }

    // A name that numbering made equal to another ("A", "A", "A(1)") is numbered once more, so
    // that it meets neither an earlier nor a later name.
    std::set<std::string> setTaken;
    std::vector<CStr> vszNames;
    for (size_t k = 0; k < uiCount; ++k) {
        if (setTaken.count(vszLower[k])) {
            // Later names count too: in "A", "A", "A(1)", "A(1)(1)" the third cannot become
            // "A(1)(1)", which the fourth holds, so it becomes "A(1)(2)".
            std::set<std::string> setLater(vszLower.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                                           vszLower.end());
            for (unsigned n = 1;; ++n) {
                const std::string szLower = Lower(Numbered(vsz[k], n));
                if (!setTaken.count(szLower) && !setLater.count(szLower)) {
                    vsz[k] = Numbered(vsz[k], n);
                    vszLower[k] = szLower;
                    break;
                }
            }
        }
        setTaken.insert(vszLower[k]);
        vszNames.emplace_back(vsz[k]);
    }
    return vszNames;
}

} // namespace NRSSaveAs
