/*
 * Tests how HOME selects the translation catalogue folder, how a text domain is bound to it, and
 * which locale names are accepted. Environment and locale belong to the whole process, so the
 * tests that change them run in a child and compare what it prints.
 */
#include "linux/translationlocale.h"
#include "testsupport.h"

#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <libintl.h>

TEST(TranslationLocale, CatalogueFolderFollowsHome) {
    struct SCase {
        const char *cszHome; // null: unset
        std::string szFolder;
    } aCases[] = {
        {nullptr, "/usr/share/locale"},
        {"/root", "/usr/share/locale"},
        {"/home/groot", "/usr/share/locale"},
        {"/home/u", "/home/u/orv-dev/analysis/po"},
    };
    for (const SCase &c : aCases) {
        NTest::SChildResult r = NTest::RunInChild([&] {
            if (c.cszHome)
                setenv("HOME", c.cszHome, 1);
            else
                unsetenv("HOME");
            printf("%s", TranslationCatalogueFolder().c_str());
        });
        EXPECT_EQ(r.szStdout, c.szFolder) << (c.cszHome ? c.cszHome : "(unset)");
    }
}

TEST(TranslationLocale, SetsTheLocaleAndBindsTheDomainToTheFolder) {
    NTest::SChildResult r = NTest::RunInChild([] {
        setenv("HOME", "/home/u", 1);
        SetTranslationLocaleStatic("orvtest", "de_DE");
        // With a null argument these three calls report the current setting and change nothing. A
        // plain "de_DE" for LC_ALL means that all categories agree.
        printf("%s|%s|%s", setlocale(LC_ALL, nullptr), bindtextdomain("orvtest", nullptr),
               textdomain(nullptr));
    });
    EXPECT_EQ(r.szStdout, "de_DE|/home/u/orv-dev/analysis/po|orvtest");
}

TEST(TranslationLocale, AcceptsOnlyLocaleNames) {
    for (const char *csz :
         {"en_US", "de_DE", "zh_hans", "fr_FR.utf8", "de_DE.UTF-8", "sr_RS@latin", "C", "POSIX"})
        EXPECT_TRUE(IsLocaleName(csz)) << csz;
    // Refused are path separators, blanks, control characters and empty parts, such as nothing
    // after the @ or before the underscore.
    for (const char *csz : {"", "/tmp/evil", "de_DE/../../tmp", "../de_DE", "de DE", "de_DE.utf8/x",
                            "de_DE\n", "en_US;rm", "abcdefghi", "de_DE.utf8@", "_DE"})
        EXPECT_FALSE(IsLocaleName(csz)) << csz;
}
