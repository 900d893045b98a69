#include "base/fmt.h"

#include <gtest/gtest.h>
#include <string>

// A translated text may hold too few or too many placeholders, or a lone "%": each still gives a
// text, never an exception.
TEST(Fmt, MismatchedAndIllFormedTextsStillGiveText) {
    struct SCase {
        const char *cszText;
        const char *cszExpected;
    };
    const SCase acCases[] = {
        {"%s of %d", "a of 2"},
        {"%s", "a"},          // a surplus argument is dropped
        {"%s %s %s", "a 2 "}, // a missing one stays empty
        {"100%", "100%"},     // a lone percent sign at the end
        {"%|x", "a"},         // an unterminated directive
        {"50%% done", "50% done"},
    };
    for (const SCase &rc : acCases) {
        std::string sz;
        EXPECT_NO_THROW(sz = (Fmt(CStr(rc.cszText)) % "a" % 2).str()) << rc.cszText;
        EXPECT_EQ(sz, rc.cszExpected) << rc.cszText;
    }
}
