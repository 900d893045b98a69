/*
 * Tests a byte string class: its two binary forms, fixed-width fields, and the editing, comparing
 * and splitting of text. Written and ReadFrom carry text through string streams, while other cases
 * go through CDataArchive, which turns bad after a failed read and then leaves later fields alone.
 * Pipes stand in for streams that cannot seek. The locale belongs to the whole process, so tests
 * that change it run in a child and report the failing step by exit code.
 */
#include "base/cstr.h"
#include "base/dataarchive.h"
#include "bytes.h"
#include "pipeinput.h"
#include "testsupport.h"

#include <boost/format.hpp>
#include <clocale>
#include <gtest/gtest.h>
#include <sstream>

namespace {

std::string Written(const CStr& c) {
    std::ostringstream os;
    c.Write(os);
    return os.str();
}

// The start text shows what a read does to earlier content: it is replaced on success and must
// survive a failure.
CStr ReadFrom(const std::string& cszBytes, CStr cStart = CStr()) {
    std::istringstream is(cszBytes);
    cStart.Read(is);
    return cStart;
}

} // namespace

// The layout is the byte E0, a 16-bit version, a 32-bit size in bytes, then 16-bit units, low byte
// first. For "abc" the size is 2 · (3 + 1) = 8 with the terminator, and 7 + 8 = 15 in all. Empty
// text has size 0 and no terminator.
TEST(CStrBinary, ExactBytesOfCurrentForm) {
    EXPECT_EQ(Written("abc"), Bytes({0xE0, 1, 0, 8, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0, 0, 0}));
    EXPECT_EQ(Written(""), Bytes({0xE0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(CStr("abc").GetSize(), 15u);
    EXPECT_EQ(CStr("").GetSize(), 7u);
}

TEST(CStrBinary, NonAsciiUnderUtf8Locale) {
    auto r = NTest::RunInChild([] {
        setlocale(LC_ALL, "C.UTF-8");
        std::string sz = Written("é");
        // The size follows the UTF-8 length, not the number of characters: é has 2 bytes, so 2 ·
        // (2 + 1) = 6. One unit and the terminator fill 4 of these, and zeros fill the rest.
        if (sz != Bytes({0xE0, 1, 0, 6, 0, 0, 0, 0xE9, 0, 0, 0, 0, 0}))
            _exit(1);
        if (sz.size() != CStr("é").GetSize())
            _exit(2);
        if (ReadFrom(sz) != "é")
            _exit(3);
    });
    EXPECT_TRUE(r.fExited);
    EXPECT_EQ(r.iExitStatus, 0);
}

// A process still in the "C" locale must write and read "cm³" as a UTF-8 locale would.
TEST(CStrBinary, NonAsciiInCLocaleFallsBackToUtf8) {
    auto r = NTest::RunInChild([] {
        setlocale(LC_ALL, "C");
        std::string sz = Written("cm³");
        // 4 bytes of text: S = 10; units c, m, ³ (U+00B3), terminator, zero fill.
        if (sz != Bytes({0xE0, 1, 0, 10, 0, 0, 0, 'c', 0, 'm', 0, 0xB3, 0, 0, 0, 0, 0}))
            _exit(1);
        if (ReadFrom(sz) != "cm³")
            _exit(2);
        // The reader takes the size as it stands: here 4 bytes, one unit and the terminator, with
        // no zero fill.
        if (ReadFrom(Bytes({0xE0, 1, 0, 4, 0, 0, 0, 0xAC, 0x20, 0, 0})) != "\xE2\x82\xAC") // U+20AC
            _exit(3);
    });
    EXPECT_EQ(r.iExitStatus, 0);
}

// The old form is a 4-byte marker, a 32-bit count without the terminator, then the bytes and a
// zero. A count of FF FF FF FF, which is -1 when signed, means empty text with nothing after it.
TEST(CStrBinary, ReadOldForm) {
    EXPECT_EQ(ReadFrom(Bytes({0x68, 0x57, 0x76, 0x05, 3, 0, 0, 0, 'a', 'b', 'c', 0})), "abc");
    EXPECT_EQ(ReadFrom(Bytes({0x68, 0x57, 0x76, 0x05, 0xFF, 0xFF, 0xFF, 0xFF}), CStr("x")), "");
}

// Bytes of neither form are no text: the archive goes bad, so the next field does not read them.
TEST(CStrBinary, UnrecognisedFormMarksArchiveBad) {
    struct SCase {
        const char* cszName;
        std::string szBytes;
    };
    const SCase acCases[] = {
        {"foreign bytes", Bytes({0x45, 0x46, 0x47, 0x48, 0x45, 0x46, 0x47, 0x48})},
        {"marker with one byte wrong", Bytes({0x68, 0x57, 0x76, 0x06, 1, 0, 0, 0, 'a', 0})},
        {"marker start at the end", Bytes({0x68, 0x57})},
        {"nothing left", ""},
    };
    for (const SCase& c : acCases) {
        std::istringstream is(c.szBytes);
        CDataArchive ar(is);
        CStr sz("keep");
        // The 7 is a sentinel. In the first two rows enough bytes follow for a number, so a read
        // that went on after the failure would change it.
        uint32_t ui = 7;
        Serialize(ar, sz);
        Serialize(ar, ui);
        EXPECT_FALSE(ar.IsValid()) << c.cszName;
        EXPECT_EQ(sz, "keep") << c.cszName;
        EXPECT_EQ(ui, 7u) << c.cszName;
    }
}

// A pipe's stream buffer cannot give back bytes from before a refill. Texts of the old form that
// straddle the buffer's end (BUFSIZ 8192, one byte kept for give-back) must read whole.
TEST(CStrBinary, OldFormStraddlingAPipeBufferRefill) {
    // The texts take 11 and 10 bytes and the number 4. The number comes last because a byte lost
    // or read twice in either text would shift it.
    const std::string cszTexts = Bytes({0x68, 0x57, 0x76, 0x05, 2, 0, 0, 0, 'a', 'b', 0}) +
                                 Bytes({0x68, 0x57, 0x76, 0x05, 1, 0, 0, 0, 'c', 0}) +
                                 Bytes({0x44, 0x33, 0x22, 0x11});
    // The range moves both markers across the refill: with 8180 bytes before them the second
    // marker starts at 8191, and with 8190 the first one starts just before 8192.
    for (size_t uiBefore = 8180; uiBefore <= 8200; ++uiBefore) {
        NTest::CPipeInput pipe(std::string(uiBefore, '.') + cszTexts);
        std::istream& is = pipe.Stream();
        is.ignore(static_cast<std::streamsize>(uiBefore));
        // The check looks ahead at the marker, and the reads below must still find all of it.
        ASSERT_TRUE(CStr::CanRead16(is)) << uiBefore;
        CDataArchive ar(is);
        CStr sz1, sz2;
        uint32_t ui = 0;
        Serialize(ar, sz1);
        Serialize(ar, sz2);
        Serialize(ar, ui);
        EXPECT_TRUE(ar.IsValid()) << uiBefore;
        EXPECT_EQ(sz1, "ab") << uiBefore;
        EXPECT_EQ(sz2, "c") << uiBefore;
        EXPECT_EQ(ui, 0x11223344u) << uiBefore;
    }
}

// CanRead16 takes nothing, on a stream that seeks and on a pipe alike. A pipe whose buffer holds
// only a start of the marker cannot show more without taking it: that start decides there.
TEST(CStrBinary, CanRead16LeavesTheStream) {
    struct SCase {
        std::string szBytes;
        bool fOld;
        // Differs from fOld only for the three-byte start of the marker: a string stream can see
        // that the fourth byte is missing, a pipe cannot.
        bool fOldOnPipe;
    };
    const SCase acCases[] = {
        {Bytes({0x68, 0x57, 0x76, 0x05, 0, 0, 0, 0, 0}), true, true},
        {Bytes({0x68, 0x57, 0x76, 0x04, 0, 0, 0, 0, 0}), false, false},
        {Bytes({0x68, 0x57, 0x76}), false, true},
        {Bytes({0x68, 0x56, 0x76}), false, false},
        {Bytes({0xE0, 1, 0, 0, 0, 0, 0}), false, false},
        {"", false, false},
    };
    for (const SCase& c : acCases) {
        std::istringstream is(c.szBytes);
        EXPECT_EQ(CStr::CanRead16(is), c.fOld) << c.szBytes.size();
        // On a failed stream tellg answers -1, so 0 also shows that looking past the end left no
        // error state behind.
        EXPECT_EQ(is.tellg(), 0);
        NTest::CPipeInput pipe(c.szBytes);
        EXPECT_EQ(CStr::CanRead16(pipe.Stream()), c.fOldOnPipe) << c.szBytes.size();
        // One byte more than was sent is requested, so the read runs to the end and gcount gives
        // exactly what the check left in the pipe.
        std::string szRest(c.szBytes.size() + 1, '\0');
        pipe.Stream().read(szRest.data(), static_cast<std::streamsize>(szRest.size()));
        EXPECT_EQ(szRest.substr(0, static_cast<size_t>(pipe.Stream().gcount())), c.szBytes);
    }
}

// Version 7 reads like version 1. The size of 8 covers four units, but the text ends at the zero
// unit and the x after it is dropped.
TEST(CStrBinary, ReadAcceptsAnyVersionAndStopsAtZeroUnit) {
    EXPECT_EQ(ReadFrom(Bytes({0xE0, 7, 0, 8, 0, 0, 0, 'h', 0, 'i', 0, 0, 0, 'x', 0})), "hi");
    EXPECT_EQ(ReadFrom(Bytes({0xE0, 1, 0, 0, 0, 0, 0}), CStr("old")), "");
}

// A unit in the surrogate range (a corrupt payload, or the low half of a character above U+FFFF)
// is no character: it reads as U+FFFD, so that the text stays valid UTF-8.
TEST(CStrBinary, SurrogateUnitsReadAsReplacementCharacter) {
    auto r = NTest::RunInChild([] {
        for (const char* cszLocale : {"C", "C.UTF-8"}) {
            setlocale(LC_ALL, cszLocale);
            CStr sz = ReadFrom(Bytes({0xE0, 1, 0, 8, 0, 0, 0, 0x00, 0xD8, 'A', 0, 0xFF, 0xDF, 0, 0}));
            // The literal is split because A is a hex digit and would otherwise become part of the
            // escape \xBD.
            if (sz != "\xEF\xBF\xBD" "A\xEF\xBF\xBD")
                _exit(1);
            if (sz.Trim() != "\xEF\xBF\xBD" "A\xEF\xBF\xBD") // valid UTF-8: does not throw
                _exit(2);
        }
    });
    EXPECT_EQ(r.iExitStatus, 0) << r.szStderr;
}

// The size comes from the data, so it has to be compared with what the stream still holds before
// it is used. A failed read leaves the old text in place.
TEST(CStrBinary, OversizedOrShortPayloadMarksStreamBad) {
    struct SCase {
        const char* cszName;
        std::string szBytes;
    };
    for (const SCase& c : {SCase{"size beyond stream", Bytes({0xE0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 0})},
                           SCase{"size 100, 4 left", Bytes({0xE0, 1, 0, 100, 0, 0, 0, 'a', 0, 0, 0})}}) {
        std::istringstream is(c.szBytes);
        CDataArchive ar(is);
        CStr sz("unchanged");
        Serialize(ar, sz);
        EXPECT_FALSE(ar.IsValid()) << c.cszName;
        EXPECT_EQ(sz, "unchanged") << c.cszName;
    }
    // The old form's count and a fixed-width field are bounded by the stream too.
    for (const std::string& csz : {Bytes({0x68, 0x57, 0x76, 0x05, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}),
                                   Bytes({0x68, 0x57, 0x76, 0x05, 0x00, 0x00, 0x01, 0x00, 'a'})}) {
        std::istringstream is(csz);
        CStr sz("unchanged");
        sz.Read(is);
        EXPECT_TRUE(is.bad());
        EXPECT_EQ(sz, "unchanged");
    }
    std::istringstream is("abc");
    CDataArchive ar(is);
    CStr sz("unchanged");
    // A width of 4 with only 3 bytes left fails as a whole; no shortened text is stored.
    Serialize(ar, sz, 4);
    EXPECT_FALSE(ar.IsValid());
    EXPECT_EQ(sz, "unchanged");
    // On a pipe the length is unknown: the field is read and found short.
    for (const std::string& csz : {std::string("abc"), Bytes({0x68, 0x57, 0x76, 0x05, 9, 0, 0, 0, 'a', 'b'})}) {
        NTest::CPipeInput pipe(csz);
        CStr szPipe("unchanged");
        // The length picks the reader: the three bytes "abc" go to the fixed-width one, the other
        // text to the old form, whose count of 9 has only 2 bytes behind it.
        if (csz.size() == 3)
            szPipe.ReadCharArray(pipe.Stream(), 4);
        else
            szPipe.Read(pipe.Stream());
        EXPECT_TRUE(pipe.Stream().fail());
        EXPECT_EQ(szPipe, "unchanged");
    }
}

// Longer text is cut to the width and then has no terminator; shorter text is filled with zeros. A
// width of 0 writes nothing.
TEST(CStrBinary, FixedWidthCharArrays) {
    std::ostringstream os;
    CStr("abcdefg").WriteCharArray(os, 5);
    CStr("ab").WriteCharArray(os, 5);
    CStr("ab").WriteCharArray(os, 0);
    EXPECT_EQ(os.str(), Bytes({'a', 'b', 'c', 'd', 'e', 'a', 'b', 0, 0, 0}));

    std::istringstream is(Bytes({'x', 'y', 0, 'z', 'q'}));
    CStr sz("old");
    // All 4 bytes are consumed although the text ends at the zero, so the next field starts at
    // offset 4, on the q.
    sz.ReadCharArray(is, 4);
    EXPECT_EQ(sz, "xy");
    sz.ReadCharArray(is, 0);
    EXPECT_EQ(sz, "");
    EXPECT_EQ(is.tellg(), 4);
}

TEST(CStrBinary, SerializeRoundTripThroughArchive) {
    std::stringstream ss;
    {
        // A stringstream is both an input and an output stream; the cast selects the direction of
        // the archive.
        CDataArchive ar(static_cast<std::ostream&>(ss));
        CStr a("first"), b("");
        Serialize(ar, a);
        Serialize(ar, b);
    }
    CDataArchive ar(static_cast<std::istream&>(ss));
    // The x shows that reading an empty text clears what was there.
    CStr a, b("x");
    Serialize(ar, a);
    Serialize(ar, b);
    EXPECT_TRUE(ar.IsValid());
    EXPECT_EQ(a, "first");
    EXPECT_EQ(b, "");
}

// A null pointer throws std::logic_error in these calls except Compare, which answers -1.
TEST(CStr, ConstructionAndNullPointers) {
    EXPECT_THROW(CStr(static_cast<const char*>(nullptr)), std::logic_error);
    CStr c("x");
    EXPECT_THROW(c = static_cast<const char*>(nullptr), std::logic_error);
    EXPECT_THROW(c.SetString(static_cast<const char*>(nullptr)), std::logic_error);
    EXPECT_THROW(c.CompareNoCase(static_cast<const char*>(nullptr)), std::logic_error);
    EXPECT_EQ(c.Compare(static_cast<const char*>(nullptr), 0), -1);
    EXPECT_EQ(CStr(boost::format("%d-%s") % 5 % "x"), "5-x");
    // A format with missing arguments keeps the previous text.
    CStr sz("prev");
    sz = boost::format("%d %d") % 1;
    EXPECT_EQ(sz, "prev");
    sz += boost::format("%d%d") % 1;
    EXPECT_EQ(sz, "prev");
    sz += boost::format("+%d") % 1;
    EXPECT_EQ(sz, "prev+1");
    EXPECT_TRUE(CStr::NULL_CSTR.IsEmpty());
}

TEST(CStr, Comparisons) {
    EXPECT_EQ(CStr("ABC").CompareNoCase("abc"), 0);
    EXPECT_NE(CStr("É").CompareNoCase("é"), 0);
    EXPECT_TRUE(CStr("a") < "b");
    EXPECT_TRUE("b" > CStr("a"));
    EXPECT_TRUE(CStr("ab") > CStr("a"));
    // The byte C3 is 195 unsigned and sorts after a, which is 97. As a signed char it would be
    // negative and sort before it.
    EXPECT_LT(CStr("a").Compare("\xC3\xA9"), 0); // unsigned bytes
    // The start index applies to the argument, not to the object: "abcdef" from 2 on is "cdef".
    EXPECT_EQ(CStr("cdef").Compare(CStr("abcdef"), 2), 0);
    EXPECT_EQ(CStr("CDEF").CompareNoCase("abcdef", 2), 0);
    // A start beyond the end compares with the empty text.
    EXPECT_GT(CStr("x").Compare(CStr("abc"), 10), 0);
    EXPECT_EQ(CStr("").Compare(CStr("abc"), 10), 0);
}

TEST(CStr, SlicingAndSearching) {
    const CStr c("abcdef");
    // Counts are forgiving: a negative one gives nothing in Left and Right but means up to the end
    // in Substr. Substr(4, 5) asks for more than the two characters left there and answers the
    // last five, "bcdef".
    struct SCase {
        CStr szGot;
        const char* cszWant;
    } aCases[] = {
        {CStr("abc").Left(-1), ""},   {CStr("abc").Right(-1), ""}, {CStr("abc").Left(0), ""},
        {CStr("abc").Right(10), "abc"}, {c.Substr(2, -1), "cdef"},  {c.Substr(4, 5), "bcdef"},
        {c.Substr(1, 2), "bc"},
    };
    for (const SCase& s : aCases)
        EXPECT_EQ(s.szGot, s.cszWant);
    EXPECT_EQ(c.Find('z'), -1);
    EXPECT_EQ(c.Find("cd"), 2);
    // The position counts from the beginning of the text, not from the start of the search.
    EXPECT_EQ(c.Find(CStr("f"), 3), 5);
    EXPECT_EQ(c.Find('a', 1), -1);
}

TEST(CStr, Editing) {
    CStr c("aba");
    // Inserted text is not searched again: each a of "aba" becomes "aa" once. A search that
    // restarted inside the replacement would never end.
    EXPECT_EQ(c.ReplaceAll("a", "aa"), 0);
    EXPECT_EQ(c, "aabaa");
    CStr x("xyz");
    EXPECT_EQ(x.ReplaceAll("a", "b"), -1);
    EXPECT_EQ(x, "xyz");
    CStr d("aabb");
    // Deleting does look again: removing the inner "ab" of "aabb" joins a new "ab", which goes
    // too.
    d.DeleteAll("ab");
    EXPECT_EQ(d, "");
    // An empty search text changes nothing and ends.
    CStr e("abc");
    EXPECT_EQ(e.ReplaceAll("", "x"), -1);
    e.DeleteAll("");
    EXPECT_EQ(e, "abc");

    CStr f;
    // The delimiter appears only between two texts that are not empty, so neither an empty start
    // nor an empty addition leaves a stray one.
    f.AppendDelimited("x", ", ");
    EXPECT_EQ(f, "x");
    CStr g("a");
    g.AppendDelimited("x", ", ").AppendDelimited("", ", ");
    EXPECT_EQ(g, "a, x");
    const char* cszText = "hello world";
    CStr h;
    // The first pointer pair is a half-open range, giving "hello"; a null end means up to the
    // terminator, giving " world".
    h.Append(cszText, cszText + 5).Append('!').Append(cszText + 5, nullptr);
    EXPECT_EQ(h, "hello! world");
    EXPECT_EQ(CStr("a") + "b" + CStr("c"), "abc");
    EXPECT_EQ("x" + CStr("y"), "xy");
}

// Only ASCII letters change case. The bytes of longer characters must stay as they are, or the
// text would no longer be the same characters.
TEST(CStr, CaseConversionLeavesMultiByteCharacters) {
    CStr c("Äbc-É\xF0\x9F\x98\x80Z");
    c.ConvertToUpper();
    EXPECT_EQ(c, "ÄBC-É\xF0\x9F\x98\x80Z");
    c.ConvertToLower();
    EXPECT_EQ(c, "Äbc-É\xF0\x9F\x98\x80z");
}

TEST(CStr, TrimAndBlank) {
    CStr c(" \t abc \n");
    EXPECT_EQ(c.Trim(), "abc");
    CStr l("  x "), r("  x ");
    EXPECT_EQ(l.TrimLeft(), "x ");
    EXPECT_EQ(r.TrimRight(), "  x");
    EXPECT_TRUE(CStr("").IsBlank());
    EXPECT_TRUE(CStr(" \t").IsBlank());
    EXPECT_FALSE(CStr(" a").IsBlank());
    // Trimming and the blank test decode the text, and FF occurs nowhere in UTF-8, so they throw
    // instead of guessing.
    EXPECT_THROW(CStr("\xFF").Trim(), std::range_error);
    EXPECT_THROW(CStr("\xFF").IsBlank(), std::range_error);
}

// Split keeps each empty part. Tokenize treats a run of separators as one, yet a run at the start
// or end still gives one empty token: "a,,," becomes "a" and "".
TEST(CStr, SplitAndTokenize) {
    using V = std::vector<CStr>;
    struct SCase {
        const char* cszIn;
        V vSplit;
    } aSplit[] = {{"a,,b", {"a", "", "b"}}, {",a,", {"", "a", ""}}, {"", {""}}, {"é,ü", {"é", "ü"}}};
    for (const SCase& c : aSplit)
        EXPECT_EQ(NStr::Split(c.cszIn, ','), c.vSplit) << c.cszIn;

    struct STok {
        const char* cszIn;
        const char* cszSeps;
        V vWant;
    } aTok[] = {{"a,,b", ",", {"a", "b"}},
                {",a,", ",", {"", "a", ""}},
                {"a, b;c", ", ;", {"a", "b", "c"}},
                {"", ",", {""}},
                {"a,,,", ",", {"a", ""}}};
    for (const STok& c : aTok)
        EXPECT_EQ(NStr::Tokenize(c.cszIn, c.cszSeps), c.vWant) << c.cszIn;

    // The separator must be a whole character by itself; 0x80 is only a continuation byte in
    // UTF-8.
    EXPECT_THROW(NStr::Split("a", static_cast<char>(0x80)), std::range_error);
    EXPECT_THROW(NStr::Split("a\xFF", ','), std::range_error);
}

TEST(CStr, WideText) {
    // The same wide literal must give the same UTF-8 bytes under both locales.
    auto r = NTest::RunInChild([] {
        setlocale(LC_ALL, "C.UTF-8");
        if (CStr(L"µm³") != "µm³")
            _exit(1);
        setlocale(LC_ALL, "C");
        if (CStr(L"µm³") != "µm³") // not convertible in "C": converted as UTF-8
            _exit(2);
    });
    EXPECT_EQ(r.iExitStatus, 0);
}
