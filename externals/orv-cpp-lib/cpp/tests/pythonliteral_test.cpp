#include "report/pythonliteral.h"
#include "report/runpython.h"

#include "renderpaths.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using NPython::StringLiteral;

TEST(PythonLiteral, EscapesWhatWouldEndOrBreakTheLiteral) {
    const struct {
        std::string szText;
        const char *cszLiteral;
    } acCases[] = {
        {"", "''"},
        {"Run 1 (cm\xc2\xb3)", "'Run 1 (cm\xc2\xb3)'"},
        {"It's", "'It\\'s'"},
        {"say \"x\"", "'say \"x\"'"},
        {"C:\\temp\\", "'C:\\\\temp\\\\'"},
        {"a\nb\rc", "'a\\nb\\rc'"},
        {"tab\t", "'tab\\x09'"},
        {std::string("nul\0x", 5), "'nul\\x00x'"},
        {"\x1f\x7f", "'\\x1f\\x7f'"},
        {"x');import os;#", "'x\\');import os;#'"},
        {"\\'", "'\\\\\\''"},
        // UTF-8 passes: two, three and four bytes, the largest code point, C1 controls as text.
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf\xc2\x85",
         "'\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf\xc2\x85'"},
        // Bytes that are not UTF-8 are escaped one by one.
        {"\xff", "'\\xff'"},
        {"a\x80z", "'a\\x80z'"},
        {"\xe2\x82", "'\\xe2\\x82'"},                   // cut short at the end
        {"\xe2\x82z", "'\\xe2\\x82z'"},                 // cut short inside
        {"\xc0\xaf", "'\\xc0\\xaf'"},                   // overlong
        {"\xe0\x80\xaf", "'\\xe0\\x80\\xaf'"},          // overlong
        {"\xed\xa0\x80", "'\\xed\\xa0\\x80'"},          // a surrogate
        {"\xf4\x90\x80\x80", "'\\xf4\\x90\\x80\\x80'"}, // above U+10FFFF
    };
    for (const auto &c : acCases)
        EXPECT_EQ(StringLiteral(c.szText), c.cszLiteral) << c.szText;
}

// python3 itself reads each literal back to the text it was made from (valid UTF-8 texts) or
// to the code points of the escaped bytes.
TEST(PythonLiteral, Python3ReadsTheTextBack) {
    const std::string aszTexts[] = {"It's \\ \"q\"", "a\nb\r", std::string("\0\x01\x1f\x7f", 4),
                                    "x');import os;#", "\xe2\x82\xac \xf0\x9f\x98\x80 \xc2\x85"};
    CRenderPaths paths(NTest::Python3());
    const std::string szFile = paths.Root() + "/text";
    for (const std::string &sz : aszTexts) {
        EXPECT_TRUE(CRunPython::Run("open(" + StringLiteral(szFile) + ", 'wb').write(" + StringLiteral(sz) +
                                    ".encode('utf-8'))"))
            << sz;
        EXPECT_EQ(NTest::ReadFile(szFile), sz);
    }
    EXPECT_TRUE(
        CRunPython::Run("assert " + StringLiteral("a\xff\xe2\x82z") + " == 'a\\u00ff\\u00e2\\u0082z'"));
}
