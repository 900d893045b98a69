/*
 * Pins the exact bytes CDataArchive writes and what a reading archive does with short, oversized
 * or unwanted input. Written() runs a value through a writing archive, and its result serves both
 * as the thing under test and as input for the reading tests. A failed read marks the archive
 * invalid, so the tests check IsValid() together with what is left in the target. The sources are
 * string streams, a buffer that refuses to seek, and pipes, because the limit put on an element
 * count depends on whether the stream can seek.
 */
#include "base/cstr.h"
#include "base/dataarchive.h"
#include "bytes.h"
#include "pipeinput.h"

#include <boost/variant/get.hpp>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Takes the value by copy so that temporaries such as true or a braced vector become an lvalue,
// which a Serialize taking a non-const reference needs.
template <typename T> std::string Written(T value) {
    std::ostringstream os;
    CDataArchive ar(os);
    Serialize(ar, value);
    EXPECT_TRUE(ar.IsValid());
    return os.str();
}

// The two bytes of ceB differ, so the stored form {2, 1} shows both the width of the underlying
// type and the byte order.
enum class ESmall : uint16_t { ceA, ceB = 0x0102 };

// A record that counts how often it is read.
struct SCounted {
    uint32_t ui = 0;
    // Static because the vector under test creates the elements itself; a test must reset it
    // before counting.
    static inline int s_iReads = 0;
};
// Lives in the namespace of SCounted so that argument-dependent lookup finds it from the library's
// vector template. The count goes up before the read, so a failing read is counted too.
void Serialize(CDataArchive &rAr, SCounted &r) {
    ++SCounted::s_iReads;
    Serialize(rAr, r.ui);
}

} // namespace

TEST(DataArchive, ExactBytesOfBaseForms) {
    // A bool takes two bytes, not one.
    EXPECT_EQ(Written(true), Bytes({1, 0}));
    EXPECT_EQ(Written(false), Bytes({0, 0}));
    EXPECT_EQ(Written(std::string("abc")), Bytes({3, 0, 0, 0, 'a', 'b', 'c'}));
    EXPECT_EQ(Written(std::string()), Bytes({0, 0, 0, 0}));
    // A four-byte count comes first, then two bytes for each bool: 4 + 3 * 2 = 10 bytes.
    EXPECT_EQ(Written(std::vector<bool>{true, false, true}), Bytes({3, 0, 0, 0, 1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(Written(std::vector<double>{1.0, -2.0}),
              Bytes({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xC0}));
    EXPECT_EQ(Written(ESmall::ceB), Bytes({2, 1}));
    // A std::array has a fixed size, so no count is stored: three bools give six bytes.
    EXPECT_EQ(Written(std::array<bool, 3>{true, false, true}), Bytes({1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(Written(uint32_t{0x01020304}), Bytes({4, 3, 2, 1}));
    EXPECT_EQ(Written(float{1.0f}), Bytes({0, 0, 0x80, 0x3F}));
    // The byte lists above hold only on a little-endian host.
    EXPECT_TRUE(CDataArchive::IsLittleEndian());
}

TEST(DataArchive, ReadingBools) {
    std::istringstream is(Bytes({2, 0, 0, 0}));
    CDataArchive ar(is);
    // Each variable starts with the opposite of the expected result, so a read that stored nothing
    // would show.
    bool a = false, b = true;
    Serialize(ar, a);
    Serialize(ar, b);
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);

    // The first bool uses up 5 and 0, leaving the single byte 9 for the second, which needs two.
    std::istringstream isStream(Bytes({5, 0, 9}));
    bool c = false, d = true;
    Serialize<bool>(isStream, c);
    Serialize<bool>(isStream, d); // one byte left: unchanged
    EXPECT_TRUE(c);
    EXPECT_TRUE(d);
    std::ostringstream os;
    Serialize<bool>(os, true);
    EXPECT_EQ(os.str(), Bytes({1, 0}));
}

TEST(DataArchive, VectorReadReplacesSize) {
    std::istringstream is(Written(std::vector<double>{1.5, 2.5}));
    CDataArchive ar(is);
    // Starts longer than the stored vector and with other values, so leftover or appended elements
    // would show.
    std::vector<double> v(5, 9.0);
    Serialize(ar, v);
    EXPECT_TRUE(ar.IsValid());
    EXPECT_EQ(v, (std::vector<double>{1.5, 2.5}));
}

TEST(DataArchive, TruncatedReadInvalidatesArchive) {
    // Two bytes for a four-byte integer.
    std::istringstream is(Bytes({1, 2}));
    CDataArchive ar(is);
    uint32_t ui = 0;
    Serialize(ar, ui);
    EXPECT_FALSE(ar.IsValid());
    EXPECT_FALSE(ar.IsLoadingValid());
    bool f = true;
    Serialize(ar, f);
    EXPECT_TRUE(f);
}

TEST(DataArchive, OversizedCountsAreRefusedAndLeaveTargetUnchanged) {
    // A count far beyond what the stream holds must neither allocate nor change the target.
    const std::string cszHuge = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 1, 0});
    {
        // The count reads as 4294967295 while only two bytes follow it.
        std::istringstream is(cszHuge);
        CDataArchive ar(is);
        std::string sz = "keep";
        Serialize(ar, sz);
        EXPECT_FALSE(ar.IsValid());
        EXPECT_EQ(sz, "keep");
    }
    {
        std::istringstream is(cszHuge);
        CDataArchive ar(is);
        std::vector<bool> v{true};
        Serialize(ar, v);
        EXPECT_FALSE(ar.IsValid());
        EXPECT_EQ(v, std::vector<bool>{true});
    }
    {
        // Three doubles announced, two present.
        std::string sz = Bytes({3, 0, 0, 0}) + std::string(16, '\0');
        // The 16 bytes would fill two doubles, but three need 24. The target keeps its 7.0 and
        // gains neither of the two; the pipe tests below, where the length is not known, keep the
        // elements that arrived.
        std::istringstream is(sz);
        CDataArchive ar(is);
        std::vector<double> v{7.0};
        Serialize(ar, v);
        EXPECT_FALSE(ar.IsValid());
        EXPECT_EQ(v, std::vector<double>{7.0});
    }
}

TEST(DataArchive, CountsFromUnseekableStreamsUseTheCeiling) {
    // A stream buffer that cannot seek (as a pipe): the fixed ceiling applies.
    struct CNoSeekBuf : std::stringbuf {
        using std::stringbuf::stringbuf;
        // Returning -1 is how a stream buffer reports a failed seek, so the remaining length
        // cannot be found out this way.
        pos_type seekoff(off_type, std::ios::seekdir, std::ios::openmode) override { return pos_type(-1); }
    };
    // Little-endian 0x01000001 = 16777217, one more than the ceiling lets through.
    CNoSeekBuf bufBig(Bytes({0x01, 0x00, 0x00, 0x01})); // 16 MiB + 1
    std::istream isBig(&bufBig);
    CDataArchive arBig(isBig);
    std::string sz;
    Serialize(arBig, sz);
    EXPECT_FALSE(arBig.IsValid());

    CNoSeekBuf bufOk(Bytes({2, 0, 0, 0, 'o', 'k'}));
    std::istream isOk(&bufOk);
    CDataArchive arOk(isOk);
    Serialize(arOk, sz);
    EXPECT_TRUE(arOk.IsValid());
    EXPECT_EQ(sz, "ok");
}

// A count from a pipe is bounded only by the ceiling (16 MiB), but memory is count x element size:
// a reading vector grows as its elements arrive and stops at the first that fails.
TEST(DataArchive, VectorsFromAPipeGrowAsElementsArrive) {
    {
        // The count is 0x00FFFFFF = 16777215, just under the ceiling, so it is accepted and the
        // failure has to come from the missing elements.
        NTest::CPipeInput pipe(Bytes({0xFF, 0xFF, 0xFF, 0x00, 0xE0})); // 16.7 million texts
        CDataArchive ar(pipe.Stream());
        std::vector<CStr> v{"keep", "drop"};
        Serialize(ar, v);
        EXPECT_FALSE(ar.IsValid());
        EXPECT_EQ(v, (std::vector<CStr>{"keep", "drop"})); // the first read over failed: nothing more
        // The bound on capacity is what proves that no memory was reserved for the announced
        // count.
        EXPECT_LT(v.capacity(), 16u);
    }
    {
        // Count 0x00800000 = 8388608, then five bytes: {1, 0} is true, {0, 0} is false, and the
        // lone 7 is half a bool, which ends the read.
        NTest::CPipeInput pipe(Bytes({0x00, 0x00, 0x80, 0x00, 0x01, 0x00, 0x00, 0x00, 0x07})); // 8.4 million
        CDataArchive ar(pipe.Stream());
        std::vector<bool> v;
        Serialize(ar, v);
        EXPECT_FALSE(ar.IsValid());
        EXPECT_EQ(v, (std::vector<bool>{true, false}));
        // A vector of bool packs bits and grows by whole storage words, so the bound is looser
        // than for the other types.
        EXPECT_LT(v.capacity(), 1024u);
    }
    {
        std::string sz = Bytes({0x00, 0x00, 0x20, 0x00}); // 2 million doubles, two present
        // The final byte starts a third double that never completes; it must not appear as an
        // element.
        sz += Written(1.5) + Written(-2.0) + "\x01";
        NTest::CPipeInput pipe(sz);
        CDataArchive ar(pipe.Stream());
        std::vector<double> v;
        Serialize(ar, v);
        EXPECT_FALSE(ar.IsValid());
        EXPECT_EQ(v, (std::vector<double>{1.5, -2.0}));
        EXPECT_LT(v.capacity(), 16u);
    }
    {
        // 250 records announced, three present: four reads, the last one failing.
        std::string sz =
            Bytes({250, 0, 0, 0}) + Written(uint32_t{1}) + Written(uint32_t{2}) + Written(uint32_t{3});
        NTest::CPipeInput pipe(sz);
        CDataArchive ar(pipe.Stream());
        std::vector<SCounted> v;
        // The counter is shared by all SCounted objects, so it is cleared right before the read.
        SCounted::s_iReads = 0;
        Serialize(ar, v);
        EXPECT_FALSE(ar.IsValid());
        // A loop running through the whole count would give 250 here. The element of the failed
        // fourth read is not kept, hence size 3.
        EXPECT_EQ(SCounted::s_iReads, 4);
        ASSERT_EQ(v.size(), 3u);
        EXPECT_EQ(v[2].ui, 3u);
    }
}

TEST(DataArchive, DirectionAndBadState) {
    std::istringstream is("abc");
    CDataArchive ar(is);
    EXPECT_TRUE(ar.IsLoading());
    EXPECT_TRUE(ar.IsLoadingValid());
    ar.SetBad();
    EXPECT_FALSE(ar.IsValid());
    // SetBad() acts on the stream itself, so code holding the stream sees the failure as well.
    EXPECT_EQ(is.rdstate(), std::ios::badbit);
    // An archive holds one stream for one direction; asking for the other throws instead of
    // returning something unusable.
    EXPECT_THROW(ar.GetOstream(), boost::bad_get);

    std::ostringstream os;
    CDataArchive arOut(os);
    EXPECT_FALSE(arOut.IsLoading());
    // False although nothing has failed: the call asks for loading and validity together.
    EXPECT_FALSE(arOut.IsLoadingValid());
    EXPECT_THROW(arOut.GetIstream(), boost::bad_get);
}

TEST(DataArchive, SameArchRecordsTravelAsRawBytes) {
    struct SRec {
        int32_t i;
        float fl;
    };
    SRec rec{-2, 0.5f};
    std::stringstream ss;
    // A stringstream is both an input and an output stream, so the cast picks the direction of the
    // archive.
    CDataArchive arOut(static_cast<std::ostream&>(ss));
    SerializeSameArch(arOut, rec);
    // The memory image of the record: -2 is 0xFFFFFFFE and 0.5f is 0x3F000000, each with its low
    // byte first.
    EXPECT_EQ(ss.str(), Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x3F}));
    CDataArchive arIn(static_cast<std::istream&>(ss));
    SRec back{};
    SerializeSameArch(arIn, back);
    EXPECT_EQ(back.i, -2);
    EXPECT_EQ(back.fl, 0.5f);
}
