/*
 * Checks a number type tagged with its unit, partly at compile time and partly at run time.
 * Detection templates and static assertions pin which expressions exist and what type they yield,
 * so a broken rule stops the build. The run-time tests cover the arithmetic values, the exact
 * bytes written through the data archive and read back, and how a vector's stored count is checked
 * against the bytes that follow it.
 */
#include "base/quantity.h"
#include "bytes.h"

#include <gtest/gtest.h>
#include <sstream>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using TPsig = NUnits::TQuantity<double, NUnits::psig>;
using TSeconds = NUnits::TQuantity<double, NUnits::s>;

// Detects whether A + B compiles. The specialisation below is chosen when the sum is well formed;
// otherwise substitution fails silently and this false default remains.
template <typename A, typename B, typename = void> struct TCanAdd : std::false_type {};
template <typename A, typename B>
struct TCanAdd<A, B, std::void_t<decltype(std::declval<A>() + std::declval<B>())>> : std::true_type {};
template <typename A, typename B, typename = void> struct TCanSubtract : std::false_type {};
template <typename A, typename B>
struct TCanSubtract<A, B, std::void_t<decltype(std::declval<A>() - std::declval<B>())>> : std::true_type {};

// Sums and differences exist within one unit only; a plain number never becomes a quantity unasked.
static_assert(TCanAdd<TPsig, TPsig>::value && TCanSubtract<TPsig, TPsig>::value);
static_assert(!TCanAdd<TPsig, TSeconds>::value && !TCanSubtract<TSeconds, TPsig>::value);
// Conversion is one-way: a quantity turns into a double by itself, but a double needs an explicit
// constructor call.
static_assert(!std::is_convertible_v<double, TPsig>);
static_assert(std::is_convertible_v<TPsig, double>);
static_assert(std::is_same_v<decltype(TPsig() + TPsig()), TPsig>);
static_assert(std::is_same_v<decltype(TPsig() - TPsig()), TPsig>);
static_assert(std::is_same_v<decltype(TPsig() * 2.0), TPsig>);
static_assert(std::is_same_v<decltype(2.0 * TPsig()), TPsig>);
static_assert(std::is_same_v<decltype(TPsig() / 2.0), TPsig>);
static_assert(sizeof(TPsig) == 8 && std::is_trivially_copyable_v<TPsig>);
// The vector count test below depends on this minimum of eight bytes an element.
static_assert(NDataArchive::MinSerializedSize<TPsig>() == 8);

} // namespace

TEST(Quantity, ArithmeticKeepsTheUnit) {
    EXPECT_EQ(TPsig().Value(), 0.0);
    const TPsig a(2.5), b(0.75);
    EXPECT_EQ((a + b).Value(), 3.25);
    EXPECT_EQ((a - b).Value(), 1.75);
    EXPECT_EQ((a * 4.0).Value(), 10.0);
    EXPECT_EQ((4.0 * a).Value(), 10.0);
    EXPECT_EQ((a / 2.0).Value(), 1.25);
    // The conversion to a plain number: comparisons and mixed arithmetic give plain numbers.
    const double d = a;
    EXPECT_EQ(d, 2.5);
    EXPECT_TRUE(b < a);
    // A double does not become a quantity, so a is converted instead and the sum is a plain
    // double.
    EXPECT_EQ(a + 1.0, 3.5);
}

TEST(Quantity, ArchiveFormIsTheEightByteNumber) {
    std::ostringstream os;
    {
        CDataArchive ar(os);
        TPsig q(1.5);
        std::vector<TSeconds> v{TSeconds(-2.0)};
        Serialize(ar, q);
        Serialize(ar, v);
        EXPECT_TRUE(ar.IsValid());
    }
    // Little-endian: 1.5 is 0x3FF8000000000000, then the element count 1 in four bytes, then -2.0
    // as 0xC000000000000000. No unit is stored.
    EXPECT_EQ(os.str(), Bytes({0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0}));

    std::istringstream is(os.str());
    CDataArchive ar(is);
    TPsig q;
    std::vector<TSeconds> v;
    Serialize(ar, q);
    Serialize(ar, v);
    EXPECT_TRUE(ar.IsValid());
    EXPECT_EQ(q.Value(), 1.5);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].Value(), -2.0);
}

TEST(Quantity, VectorCountIsBoundedByEightBytesAnElement) {
    struct SCase {
        uint32_t uiCount;
        size_t uiBytesAfter;
        bool fValid;
    };
    // 23 bytes hold two quantities but would pass a bound of one byte an element for up to 23.
    const SCase acCases[] = {{2, 16, true}, {3, 23, false}, {23, 23, false}, {0, 0, true}};
    for (const SCase &c : acCases) {
        SCOPED_TRACE(c.uiCount);
        // Builds the archive form by hand: a four-byte count, then zero bytes as payload. With 23
        // bytes, 23 / 8 leaves room for two elements, so a count of 3 is refused.
        std::string sz(4, '\0');
        std::memcpy(sz.data(), &c.uiCount, 4);
        sz += std::string(c.uiBytesAfter, '\0');
        std::istringstream is(sz);
        CDataArchive ar(is);
        std::vector<TPsig> v;
        Serialize(ar, v);
        EXPECT_EQ(ar.IsValid(), c.fValid);
        EXPECT_EQ(v.size(), c.fValid ? c.uiCount : 0u);
        if (!c.fValid) {
            EXPECT_EQ(v.capacity(), 0u); // refused before anything was allocated
        }
    }
}
