#include "base/utf8convert.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {
const std::string cszFFFD = "\xEF\xBF\xBD";
} // namespace

// Every ill-formed text throws, also when its only fault is a sequence cut off at the end.
TEST(Utf8, ToWideRefusesWhatIsNotUtf8) {
    const std::string aszBad[] = {
        "\xEE",             // lead byte alone at the end
        "Argon \xE2\x82",   // three-byte sequence cut after two
        "\xF0\x9F\x98",     // four-byte sequence cut after three
        "\xED\xA0\x80",     // encoded surrogate U+D800
        "\xC0\x80",         // overlong zero
        "\xF4\x90\x80\x80", // above U+10FFFF
        "a\x80z",           // stray continuation byte
    };
    for (const std::string &csz : aszBad)
        EXPECT_THROW(NUtf8::ToWide(csz), std::range_error) << csz;

    EXPECT_EQ(NUtf8::ToWide("cm\xC2\xB3"), L"cm\u00B3");
    EXPECT_EQ(NUtf8::ToWide("\xF0\x9F\x98\x80"), std::wstring(1, wchar_t(0x1F600)));
    EXPECT_EQ(NUtf8::ToWide(std::string("a\0b", 3)), std::wstring(L"a\0b", 3));
    EXPECT_EQ(NUtf8::ToWide(""), L"");
}

// One U+FFFD per byte that starts nothing, and one for the longest start of a sequence that
// breaks off; valid text comes back unchanged.
TEST(Utf8, ReplaceInvalidKeepsValidTextAndMarksTheRest) {
    struct SCase {
        std::string szIn;
        std::string szOut;
    };
    const SCase acCases[] = {
        {"Gas \xEE", "Gas " + cszFFFD},
        {"\xE2\x82"
         "x",
         cszFFFD + "x"},
        {"\xE2\x82\xE2\x82\xAC", cszFFFD + "\xE2\x82\xAC"},
        {"\xFF\xFE", cszFFFD + cszFFFD},
        {"\xED\xA0\x80", cszFFFD + cszFFFD + cszFFFD}, // a surrogate starts no sequence
        {"\xF0\x80\x80", cszFFFD + cszFFFD + cszFFFD}, // nor an overlong form
        {"\xF4\x8F\xBF", cszFFFD},                     // a cut-off U+10FFFF
        {"/data/\xC3\x28.smp", "/data/" + cszFFFD + "(.smp"},
        {"cm\xC2\xB3 \xF0\x9F\x98\x80", "cm\xC2\xB3 \xF0\x9F\x98\x80"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"", ""},
    };
    for (const SCase &c : acCases) {
        EXPECT_EQ(NUtf8::ReplaceInvalid(c.szIn), c.szOut) << c.szIn;
        EXPECT_NO_THROW(NUtf8::ToWide(NUtf8::ReplaceInvalid(c.szIn))) << c.szIn;
    }
}

TEST(Utf8, BoundariesNeverSplitACharacter) {
    struct SCase {
        std::string sz;
        size_t uiOffset;
        size_t uiBefore;
        size_t uiAfter;
    };
    const SCase acCases[] = {
        {"a\xE2\x82\xAC"
         "b",
         0, 0, 0},
        {"a\xE2\x82\xAC"
         "b",
         1, 1, 1},
        {"a\xE2\x82\xAC"
         "b",
         2, 1, 4},
        {"a\xE2\x82\xAC"
         "b",
         3, 1, 4},
        {"a\xE2\x82\xAC"
         "b",
         4, 4, 4},
        {"a\xE2\x82\xAC"
         "b",
         5, 5, 5},
        {"a\xE2\x82\xAC"
         "b",
         99, 5, 5},
        {"\xF0\x9F\x98\x80", 3, 0, 4},           // the longest sequence
        {"\xE2\x82"
         "A",
         1, 0, 2},                                // a sequence broken off is one part
        {"\xE2\x82"
         "A",
         2, 2, 2},
        {"\xC3\xA9\xA9\xA9", 1, 0, 2},            // continuation bytes beyond a character
        {"\xC3\xA9\xA9\xA9", 2, 2, 2},            // stand alone
        {"\x80\x80\x80\x80\x80", 4, 4, 4},
        {"\xED\xA0\x80", 1, 1, 1},                // a surrogate starts no sequence
        {"", 0, 0, 0},
    };
    for (const SCase &c : acCases) {
        EXPECT_EQ(NUtf8::BoundaryAtOrBefore(c.sz, c.uiOffset), c.uiBefore) << c.sz << " at " << c.uiOffset;
        EXPECT_EQ(NUtf8::BoundaryAtOrAfter(c.sz, c.uiOffset), c.uiAfter) << c.sz << " at " << c.uiOffset;
    }

    // Cut at any offset, the two pieces mark exactly what the whole text marks.
    for (const std::string &csz : {std::string("cm\xC2\xB3 \xF0\x9F\x98\x80 \xE2\x82\xE2\x82\xAC\xFF\xA9 x"),
                                  std::string("\xF4\x8F\xBF\x80\x80\xC3(\xED\xA0\x80")}) {
        for (size_t ui = 0; ui <= csz.size(); ++ui)
            for (size_t uiCut : {NUtf8::BoundaryAtOrBefore(csz, ui), NUtf8::BoundaryAtOrAfter(csz, ui)})
                EXPECT_EQ(NUtf8::ReplaceInvalid(csz.substr(0, uiCut)) + NUtf8::ReplaceInvalid(csz.substr(uiCut)),
                          NUtf8::ReplaceInvalid(csz))
                    << csz << " cut at " << uiCut << " for " << ui;
    }
}

TEST(Utf8, CharactersAndTheirLengths) {
    struct SCase {
        std::string sz;
        size_t uiOffset;
        char32_t ch;
        size_t uiLen;
    };
    const SCase acCases[] = {
        {"cm\xC2\xB3", 2, U'\u00B3', 2},
        {"\xE6\x97\xA5", 0, U'\u65E5', 3},
        {"\xF0\x9F\x98\x80", 0, U'\U0001F600', 4},
        {"a", 0, U'a', 1},
        {"\xE2\x82(", 0, U'\uFFFD', 2}, // the start of a sequence that breaks off
        {"\xFF", 0, U'\uFFFD', 1},
        {"\xED\xA0\x80", 0, U'\uFFFD', 1}, // an encoded surrogate
    };
    for (const SCase &c : acCases)
        EXPECT_EQ(NUtf8::CharAt(c.sz, c.uiOffset), std::make_pair(c.ch, c.uiLen)) << c.sz;
}

// What a fixed-width viewer shows: a column per character, two for East Asian wide and full-width
// characters (Unicode's East_Asian_Width W and F; half-width katakana is narrow).
TEST(Utf8, DisplayWidthCountsWideCharactersTwice) {
    const std::pair<std::string, size_t> acCases[] = {
        {"", 0},
        {"cm\xC2\xB3", 3},                           // cm³
        {"\xC2\xB5m\xC2\xB2", 3},                    // µm²
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 6}, // 日本語
        {"\xEF\xBC\xA1", 2},                         // full-width A
        {"\xEF\xBD\xB6", 1},                         // half-width katakana ka
        {"\xEA\xB0\x80", 2},                         // Hangul syllable ga
        {"a\xFF"
         "b",
         3}, // an ill-formed byte shows as one U+FFFD
    };
    for (const auto &[csz, uiWidth] : acCases)
        EXPECT_EQ(NUtf8::DisplayWidth(csz), uiWidth) << csz;
}
