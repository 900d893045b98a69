// GoogleTest main of every test executable: the generated UTF-8 test locales are found
// through LOCPATH, whatever locales the machine has.
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    setenv("LOCPATH", ORV_TEST_LOCALE_DIR, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
