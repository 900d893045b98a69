/*
 * Checks CErrorState, a 16-bit value with the severity in its low four bits and a 12-bit code
 * above them. The tests cover that layout, which severities count as OK, and setting, comparing
 * and clearing a state.
 */
#include "base/errorstate.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <type_traits>

namespace {

// Copies the raw object so that the layout can be compared as a number; this relies on the size of
// two bytes checked in the first test.
uint16_t Bits(const CErrorState &c) {
    uint16_t ui = 0;
    std::memcpy(&ui, &c, sizeof ui);
    return ui;
}

} // namespace

TEST(ErrorState, SixteenBitLayout) {
    EXPECT_EQ(sizeof(CErrorState), 2u);
    // Code 2 shifted up by four bits, plus severity 3 for debug.
    EXPECT_EQ(Bits(CErrorState(CErrorState::ceErrDebug, 2)), 0x0023);
    EXPECT_EQ(Bits(CErrorState::Error(0xABC)), 0xABC1);
    EXPECT_EQ(Bits(CErrorState::None(0)), 0x0004);
    // A code wider than 12 bits keeps its low 12 and leaves the severity alone.
    EXPECT_EQ(Bits(CErrorState::Warning(0x1FFF)), 0xFFF2);
    EXPECT_EQ(CErrorState::Warning(0x1FFF).Code(), 0xFFF);
    EXPECT_EQ(CErrorState::Warning(0x1FFF).Severity(), CErrorState::ceErrWarning);
}

TEST(ErrorState, OkOverTheSeverities) {
    struct SCase {
        CErrorState c;
        CErrorState::ESeverity eSeverity;
        bool fOK;
    } aCases[] = {
        {CErrorState::Fatal(7), CErrorState::ceErrFatal, false},
        {CErrorState::Error(7), CErrorState::ceErrError, false},
        {CErrorState::Warning(7), CErrorState::ceErrWarning, false},
        {CErrorState::Debug(7), CErrorState::ceErrDebug, true},
        {CErrorState::None(7), CErrorState::ceErrNone, true},
    };
    // The same code 7 throughout shows that only the severity decides whether a state is OK.
    for (const SCase &t : aCases) {
        SCOPED_TRACE(t.eSeverity);
        EXPECT_EQ(t.c.Severity(), t.eSeverity);
        EXPECT_EQ(t.c.Code(), 7);
        EXPECT_EQ(t.c.IsOK(), t.fOK);
        EXPECT_EQ(t.c.IsNotOK(), !t.fOK);
        EXPECT_EQ(static_cast<bool>(t.c), t.fOK);
    }
    static_assert(!std::is_convertible<CErrorState, bool>::value, "only an explicit test for OK");
}

TEST(ErrorState, SetAndClear) {
    CErrorState c;
    // The default state is severity none with code 0, which is 0x0004 and not all zero bits.
    EXPECT_EQ(c, CErrorState(CErrorState::ceErrNone, 0));
    c.SetErrorState(CErrorState::ceErrError, 3);
    EXPECT_EQ(c, CErrorState::Error(3));
    // Equality needs both parts to match: first the code differs, then the severity.
    EXPECT_NE(c, CErrorState::Error(1));
    EXPECT_NE(c, CErrorState::Fatal(3));
    c.ClearErrorState();
    EXPECT_EQ(Bits(c), 0x0004);
}
