/*
 * Checks how a numeric id becomes text: the installed tables are searched for it, and the text
 * found may then be translated through a gettext catalogue. The installed tables are shared by the
 * whole process, so the fixture empties them after each test. The translation test changes the
 * locale in a child process to keep it away from the other tests.
 */
#include "base/cstr.h"
#include "testsupport.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Both tables hold id 1, so the text found shows which one was searched first. Id 10339 is free in
// the base table.
CStr::TIDStrLookup s_tableA = {{1, "from A"}, {2, "only A"}};
CStr::TIDStrLookup s_tableB = {{1, "from B"}, {3, "only B"}, {10339, "gap filled"}};

struct StringTable : ::testing::Test {
    // Leaves no tables installed, which the first check of the lookup test relies on.
    void TearDown() override { CStr::InitStringTable({}); }
};

} // namespace

TEST_F(StringTable, LookupOrderAndReplacement) {
    EXPECT_EQ(CStr(1u), "");
    // Tables are searched in list order and the first hit wins: id 1 comes from A although B has
    // it too.
    CStr::InitStringTable({&s_tableA, &s_tableB, &g_baselib_id_lookup});
    EXPECT_EQ(CStr(1u), "from A");
    EXPECT_EQ(CStr(3u), "only B");
    EXPECT_EQ(CStr(10339u), "gap filled");
    EXPECT_EQ(CStr(10003u), "Nanometers");
    // Replaces the whole list instead of adding to it, so id 2, found only in A, now gives an
    // empty text.
    CStr::InitStringTable(s_tableB);
    EXPECT_EQ(CStr(1u), "from B");
    EXPECT_EQ(CStr(2u), "");
    EXPECT_EQ(CStr(10003u), "");
    CStr sz("old");
    // An unknown id also clears the text the string held before.
    sz.LoadResString(99);
    EXPECT_EQ(sz, "");
}

TEST_F(StringTable, BaseTableContent) {
    EXPECT_EQ(g_baselib_id_lookup.size(), 390u);
    const int aiGaps[] = {10339, 10357, 10358, 10359, 10375, 10376, 10377, 10378, 10379, 10385, 10386,
                          10387, 10388, 10389, 10391, 10392, 10393, 10394, 10395, 10396, 10397, 10398,
                          10399, 10401, 10402, 10403, 10404, 10405, 10406, 10407, 10408, 10409, 10412,
                          10413, 10414, 10415, 10416, 10417, 10418, 10419, 10429};
    int nGaps = 0;
    for (int i = 10001; i <= 10431; ++i)
        nGaps += g_baselib_id_lookup.count(i) == 0;
    // The range has 431 ids; 431 - 41 gaps = 390, the size checked above, so no entry lies outside
    // it. A new entry must change the size, this count and the list of gaps together.
    EXPECT_EQ(nGaps, 41);
    for (int i : aiGaps)
        EXPECT_EQ(g_baselib_id_lookup.count(i), 0u) << i;

    struct SCase {
        int i;
        const char* csz;
    } aCases[] = {
        {10001, "sccm"},
        {10005, "\xC3\x85"},                     // Å as U+00C5, not the angstrom sign
        {10058, "\xC2\xB5m"},                    // micro sign
        {10032, "cm\xC2\xB3/g\xC2\xB7nm"},       // superscript three, middle dot
        {10012, ""},
        {10347, " "},
        {10153, "C&ool to less than %s %s"},
        {10363, "2010-  Error accessing file %s, error code = %d (%s)."},
        {10374, "2030-  Error logger cannot be initialized.  Error code %d.  Program will terminate."},
        {10225, "kPa^\xC2\xBD"},
        {10352, "Page %d of %d"},
        {10431, "m\xC2\xB2/g"},
    };
    for (const SCase& c : aCases)
        EXPECT_STREQ(g_baselib_id_lookup.at(c.i), c.csz) << c.i;
}

// A real compiled catalogue in a temporary folder, a real generated de_DE locale.
TEST_F(StringTable, TranslatesThroughCompiledCatalogue) {
    NTest::CTempDir dir;
    NTest::WriteFile(dir.File("de.po"), "msgid \"\"\n"
                                        "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                        "msgid \"Nanometers\"\nmsgstr \"Nanometer\"\n\n"
                                        "msgid \"Percent\"\nmsgstr \"Prozent\"\n");
    // gettext looks for <folder>/<locale>/LC_MESSAGES/<domain>.mo, so the file name must match the
    // domain given to SetTranslationLocale. The test needs msgfmt on the path.
    ASSERT_EQ(system(("mkdir -p " + dir.File("de_DE/LC_MESSAGES") + " && msgfmt -o " +
                      dir.File("de_DE/LC_MESSAGES/orvtest.mo") + " " + dir.File("de.po"))
                         .c_str()),
              0);
    std::string szDir = dir.Path();
    auto r = NTest::RunInChild([szDir] {
        CStr::InitStringTable(g_baselib_id_lookup);
        if (CStr(10003u) != "Nanometers") // before any translation locale
            _exit(1);
        // The table is already installed here, and the same id gives the German text from now on:
        // translation happens at lookup, not when the table is installed.
        SetTranslationLocale("orvtest", szDir.c_str(), "de_DE");
        if (CStr(10003u) != "Nanometer")
            _exit(2);
        if (CStr(10015u) != "Prozent")
            _exit(3);
        if (CStr(10009u) != "Diameter") // no entry in the catalogue: English
            _exit(4);
        // gettext answers an empty msgid with the catalogue header, so an empty table text must
        // not be passed to it.
        if (CStr(10012u) != "") // the empty text is never the catalogue header
            _exit(5);
    });
    EXPECT_TRUE(r.fExited);
    EXPECT_EQ(r.iExitStatus, 0) << r.szStderr;
}
