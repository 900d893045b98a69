/*
 * Pins down the storage, arithmetic and binary form of the numeric vector and matrix templates.
 * Capacity is watched through m_iAlloc, m_iAllocRows and the data pointers, which tells reuse from
 * reallocation. The binary form is checked through streams (Written, Read) and through memory
 * (PutBuff, GetBuff), and both must agree byte for byte. A refused count or shape must leave the
 * target as it was, so several tests fill the target first and compare it afterwards.
 */
#include "bytes.h"
#include "num/nummatrix.h"
#include "num/numvector.h"
#include "pipeinput.h"
#include "serialized.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

namespace {

CNumVector<double> Vec(std::vector<double> ad) { return CNumVector<double>(ad); }

} // namespace

TEST(NumVector, SetDimReusesStorageOnlyWhenItFits) {
    CNumVector<double> v = Vec({1, 2, 3, 4, 5});
    const double *pOld = v.Data();
    v.SetDim(3);
    // 3 values fit into the 5 allocated, so only the dimension changes and pointers into the
    // storage stay valid.
    EXPECT_EQ(v.m_iAlloc, 5u);
    EXPECT_EQ(v.Data(), pOld);
    EXPECT_EQ(v, Vec({1, 2, 3}));
    v.SetDim(6);
    // 6 exceeds the capacity of 5, and the new array has exactly the size asked for, with no
    // reserve for growth.
    EXPECT_EQ(v.m_iAlloc, 6u);
    EXPECT_EQ(v.Dim(), 6u);
    v.SetDim(0);
    // Dimension 0 releases the array instead of keeping it as spare capacity.
    EXPECT_EQ(v.m_iAlloc, 0u);
    EXPECT_EQ(v.m_aValue, nullptr);
    EXPECT_TRUE(v.empty());
}

TEST(NumVector, SetDimWithoutFreeForgetsTheStorage) {
    CNumVector<int> v(4);
    int *pForeign = v.Data();
    v.SetDim(2, false); // the storage now belongs to pForeign
    // The old array is still allocated here, so a different address proves that a new one was
    // made, although 2 values would have fitted into the old 4.
    EXPECT_NE(v.Data(), pForeign);
    EXPECT_EQ(v.m_iAlloc, 2u);
    delete[] pForeign; // a double release would show under the address sanitizer
}

TEST(NumVector, ResizeKeepsTheFrontValues) {
    CNumVector<double> v = Vec({1, 2, 3, 4, 5});
    v.Resize(8);
    EXPECT_EQ(v.m_iAlloc, 8u);
    // The values Resize(8) added at indices 5 to 7 are not compared; going back to 5 leaves just
    // the ones that had to survive the reallocation.
    v.Resize(5);
    EXPECT_EQ(v, Vec({1, 2, 3, 4, 5}));
    v.Resize(2);
    EXPECT_EQ(v.m_iAlloc, 8u);
    EXPECT_EQ(v, Vec({1, 2}));
}

TEST(NumVector, CopiesMovesAndConversions) {
    CNumVector<double> v = Vec({1, 2, 3, 4});
    // Leaves a capacity of 4 with 2 values in use, so the copy's m_iAlloc of 2 shows that a copy
    // is sized by the dimension and not by the source's capacity.
    v.SetDim(2);
    CNumVector<double> vCopy(v);
    EXPECT_EQ(vCopy.m_iAlloc, 2u);
    EXPECT_EQ(vCopy, v);

    CNumVector<double> vMoved(std::move(vCopy));
    EXPECT_EQ(vMoved, Vec({1, 2}));
    // Move construction leaves the source empty, unlike the move assignment below, after which the
    // source holds the target's former values.
    EXPECT_EQ(vCopy.m_aValue, nullptr);
    EXPECT_EQ(vCopy.Dim(), 0u);

    CNumVector<double> vOther = Vec({7});
    vOther = std::move(vMoved); // exchanges
    EXPECT_EQ(vOther, Vec({1, 2}));
    EXPECT_EQ(vMoved, Vec({7}));

    std::vector<double> ad = vOther;
    EXPECT_EQ(ad, (std::vector<double>{1, 2}));
    EXPECT_EQ(CNumVector<double>(3.0, 4.0), Vec({3, 4}));
    EXPECT_EQ(CNumVector<double>(3.0, 4.0, 5.0), Vec({3, 4, 5}));
    const double adRaw[] = {9, 8};
    // A count and a pointer select the constructor that copies an array; two plain values, as
    // above, become the elements themselves.
    EXPECT_EQ(CNumVector<double>(2, adRaw), Vec({9, 8}));
}

TEST(NumVector, ValuesAndEquality) {
    CNumVector<double> v = Vec({1, -2, 3});
    v *= 2.0;
    EXPECT_EQ(v, Vec({2, -4, 6}));
    v /= 2.0;
    v += Vec({1, 1, 1});
    v -= Vec({0, 0, 2});
    // Adds the vector scaled by the factor. Before this v is {2, -1, 2}, so the first element
    // becomes 2 + 10 · 1 = 12.
    v.Add(10.0, Vec({1, 0, 0}));
    EXPECT_EQ(v, Vec({12, -1, 2}));
    v.Zero();
    EXPECT_EQ(v, Vec({0, 0, 0}));
    // Vectors of different dimension are unequal even when all their values are zero.
    EXPECT_NE(v, Vec({0, 0}));
    // Elements are compared as numbers, so a vector holding NaN is not even equal to one built the
    // same way.
    EXPECT_NE(Vec({NAN}), Vec({NAN}));

    // Nested vectors (lists of index lists) own their elements properly.
    CNumVector<CNumVector<unsigned long>> avLists(2);
    avLists[0] = CNumVector<unsigned long>(1ul, 2ul);
    CNumVector<CNumVector<unsigned long>> avCopy(avLists);
    // For nested vectors Zero leaves empty elements. The copy must keep its lists, which shows
    // that it owns them and does not share storage with the original.
    avLists.Zero();
    EXPECT_TRUE(avLists[0].empty());
    EXPECT_EQ(avCopy[0], CNumVector<unsigned long>(1ul, 2ul));
}

TEST(NumVector, ConvertsFloatsAndFlags) {
    CNumVector<float> vf(2);
    vf[0] = 0.1f;
    vf[1] = -3.0f;
    CNumVector<double> vd = ToDouble(vf);
    ASSERT_EQ(vd.Dim(), 2u);
    // 0.1f is not the double 0.1, so the expected value has to go through float as well.
    EXPECT_EQ(vd[0], static_cast<double>(0.1f));
    EXPECT_EQ(vd[1], -3.0);

    const unsigned char auc[] = {0, 1, 2, 255};
    CNumVector<bool> vb = ToBool(CNumVector<unsigned char>(4, auc));
    EXPECT_EQ(std::vector<bool>(vb), (std::vector<bool>{false, true, true, true}));

    EXPECT_EQ(ToDouble(CNumVector<float>()).m_aValue, nullptr);
    EXPECT_EQ(ToBool(CNumVector<unsigned char>()).m_iAlloc, 0u);
}

TEST(NumVector, BinaryFormBytes) {
    EXPECT_EQ(Written(CNumVector<double>()), Bytes({0, 0, 0, 0}));
    // The count takes four bytes, low byte first, followed by the raw IEEE doubles: 1.0 is
    // 0x3FF0000000000000 and so ends in F0 3F.
    EXPECT_EQ(Written(Vec({1.0, -2.0})),
              Bytes({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xC0}));
    EXPECT_EQ(Written(CNumVector<unsigned short>(0x0102, 0x0304)), Bytes({2, 0, 0, 0, 2, 1, 4, 3}));

    CNumVector<double> v = Vec({1.5, NAN, -0.0});
    std::istringstream is(Written(v));
    CNumVector<double> vRead;
    vRead.Read(is);
    EXPECT_TRUE(is.good());
    ASSERT_EQ(vRead.Dim(), 3u);
    // 4 bytes of count and 3 · 8 bytes of values.
    EXPECT_EQ(vRead.GetBuffSize(), 28u);
    // Compared as bytes because operator== could not do it: NaN differs from itself, and -0.0
    // equals 0.0.
    EXPECT_EQ(std::memcmp(vRead.Data(), v.Data(), v.GetBuffDataSize()), 0);

    CNumVector<double> vFromEmpty = Vec({1});
    std::istringstream isEmpty("");
    vFromEmpty.Read(isEmpty); // a failed count read counts as 0
    EXPECT_TRUE(vFromEmpty.empty());
    EXPECT_TRUE(isEmpty.fail());
}

TEST(NumVector, StreamCountLimit) {
    CNumVector<unsigned char> v(2, reinterpret_cast<const unsigned char *>("ab"));
    std::istringstream isTooMany(U32(10000001) + "xyz");
    v.Read(isTooMany);
    // Exactly failbit: without eofbit, the refusal did not come from running into the end of the
    // stream.
    EXPECT_EQ(isTooMany.rdstate(), std::ios::failbit);
    EXPECT_EQ(v.m_iAlloc, 2u);
    EXPECT_EQ(v, CNumVector<unsigned char>(2, reinterpret_cast<const unsigned char *>("ab")));

    std::istringstream isHuge(U32(0xFFFFFFFFu));
    v.Read(isHuge);
    EXPECT_EQ(isHuge.rdstate(), std::ios::failbit);
    EXPECT_EQ(v.Dim(), 2u);

    // One byte is missing. The old contents must survive, so the length has to be checked before v
    // is changed.
    std::istringstream isShort(U32(1000) + std::string(999, 'x')); // more than the stream holds
    v.Read(isShort);
    EXPECT_EQ(isShort.rdstate(), std::ios::failbit);
    EXPECT_EQ(v.Dim(), 2u);

    // Exactly 10 million elements is still accepted; the count refused above is one more.
    std::istringstream isMost(U32(10000000) + std::string(10000000, '\x07'));
    v.Read(isMost);
    EXPECT_FALSE(isMost.fail());
    ASSERT_EQ(v.Dim(), 10000000u);
    EXPECT_EQ(v[9999999], 7);
}

TEST(NumVector, MemoryForm) {
    CNumVector<double> v = Vec({1, 2, 3});
    std::vector<char> acBuff(v.GetBuffSize() + 1, 'Z');
    // The returned pointer stands just behind the last byte written, 4 + 3 · 8 = 28, so that the
    // next object can be put there.
    EXPECT_EQ(v.PutBuff(acBuff.data()), acBuff.data() + 28);
    EXPECT_EQ(std::string(acBuff.data(), 28), Written(v));

    CNumVector<double> vRead;
    EXPECT_EQ(vRead.GetBuff(acBuff.data()), acBuff.data() + 28);
    EXPECT_EQ(vRead, v);

    bool fValid = false;
    CNumVector<double> vUntouched = Vec({5});
    // With the flag already false GetBuff reads nothing and returns the pointer unchanged, so
    // after one failure the later calls in a chain have no effect.
    EXPECT_EQ(vUntouched.GetBuff(acBuff.data(), &fValid), acBuff.data());
    EXPECT_EQ(vUntouched, Vec({5}));

    // A count no stream may carry is refused here too, before anything is allocated.
    std::string szHuge = U32(10000001);
    fValid = true;
    EXPECT_EQ(vUntouched.GetBuff(szHuge.data(), &fValid), szHuge.data());
    EXPECT_FALSE(fValid);
    EXPECT_EQ(vUntouched, Vec({5}));
}

TEST(NumMatrix, SetDimKeepsRowsAndValues) {
    CNumMatrix<double> a(2, 3);
    for (size_t i = 0; i < 2; ++i)
        for (size_t j = 0; j < 3; ++j)
            a(i, j) = 10.0 * i + j;
    const CNumVector<double> *pRows = a.Data();
    a.SetDim(2, 3);
    // The same shape keeps the row array and the values: a(1, 2) is still 10 · 1 + 2.
    EXPECT_EQ(a.Data(), pRows);
    EXPECT_EQ(a(1, 2), 12.0);
    a.SetDim(1, 3);
    EXPECT_EQ(a.Data(), pRows);
    EXPECT_EQ(a.m_iAllocRows, 2u);
    EXPECT_EQ(a[0], Vec({0, 1, 2}));
    // Three rows exceed the two allocated, so the row array is replaced, and each row gets the new
    // column count.
    a.SetDim(3, 1);
    EXPECT_EQ(a.m_iAllocRows, 3u);
    EXPECT_EQ(a[2].Dim(), 1u);
    a.SetDim(0, 5);
    EXPECT_EQ(a.Data(), nullptr);
    // The column count is kept even though no row is left to carry it.
    EXPECT_EQ(a.Columns(), 5u);
}

TEST(NumMatrix, SetDimWithoutFreeGivesFreshRowsTheirColumns) {
    CNumMatrix<double> a(2, 3);
    CNumVector<double> *pForeign = a.Data();
    a.SetDim(2, 3, false); // same shape, new row array
    EXPECT_NE(a.Data(), pForeign);
    ASSERT_EQ(a[1].Dim(), 3u);
    a(1, 2) = 1.0;
    // Deleting the row array also runs the destructor of each row, which releases its values.
    delete[] pForeign;
}

TEST(NumMatrix, ArithmeticAndCopies) {
    CNumMatrix<double> a(2, 2);
    a[0] = Vec({1, 2});
    a[1] = Vec({3, 4});
    CNumMatrix<double> b(a);
    EXPECT_EQ(b, a);
    b *= 2.0;
    b -= a;
    EXPECT_EQ(b, a);
    b += a;
    EXPECT_EQ(b[1], Vec({6, 8}));
    CNumMatrix<double> t = a.Transpose();
    EXPECT_EQ(t[0], Vec({1, 3}));
    // The product replaces a: 1·1 + 2·2 = 5, 1·3 + 2·4 = 11 and 3·3 + 4·4 = 25.
    a *= t; // [[1,2],[3,4]] x [[1,3],[2,4]]
    EXPECT_EQ(a[0], Vec({5, 11}));
    EXPECT_EQ(a[1], Vec({11, 25}));
    a.Zero();
    EXPECT_EQ(a[1], Vec({0, 0}));
    EXPECT_NE(a, CNumMatrix<double>(2, 3));
}

TEST(NumMatrix, BinaryForm) {
    CNumMatrix<unsigned char> a(2, 3);
    for (size_t i = 0; i < 2; ++i)
        for (size_t j = 0; j < 3; ++j)
            a(i, j) = static_cast<unsigned char>(0x10 * i + j);
    // Row count, column count, then the values row by row; the rows carry no counts of their own,
    // which makes 8 + 6 bytes.
    const std::string szBytes = Bytes({2, 0, 0, 0, 3, 0, 0, 0, 0, 1, 2, 0x10, 0x11, 0x12});
    EXPECT_EQ(Written(a), szBytes);

    std::istringstream is(szBytes);
    CNumMatrix<unsigned char> aRead;
    aRead.Read(is);
    EXPECT_TRUE(is.good());
    EXPECT_EQ(aRead, a);

    std::vector<char> acBuff(a.GetBuffSize());
    EXPECT_EQ(a.PutBuff(acBuff.data()), acBuff.data() + szBytes.size());
    EXPECT_EQ(std::string(acBuff.begin(), acBuff.end()), szBytes);
    CNumMatrix<unsigned char> aFromBuff;
    EXPECT_EQ(aFromBuff.GetBuff(acBuff.data()), acBuff.data() + szBytes.size());
    EXPECT_EQ(aFromBuff, a);
}

// A shape is refused when it holds more than 10 million elements, a row counting as one element
// even without columns, or when the stream cannot still hold its data (a row without columns
// counts as one column there too): nothing is allocated for it.
TEST(NumMatrix, ImplausibleShapesAreRefused) {
    struct SCase {
        uint32_t uiRows, uiColumns;
        size_t uiDataBytes; // what follows the shape
        bool fAccepted;
        bool fShapeRefused; // refused by the shape alone: in the memory form too
    };
    // 10001 · 1000 is just over the limit, and 0x10000 · 0x10000 is 2^32, which would wrap to 0 in
    // 32 bits. The 10000001 rows without columns come with enough data, so only the shape can
    // refuse them. The pairs 99999/100000 and 2/3 differ by the one byte that decides.
    const SCase acCases[] = {
        {10001, 1000, 0, false, true},
        {0xFFFFFFFFu, 0, 0, false, true},
        {0, 0xFFFFFFFFu, 0, false, true},
        {0x10000, 0x10000, 0, false, true},
        {10000001, 0, 10000001, false, true},
        {10000000, 0, 0, false, false}, // 10 million empty rows: 240 MB from 8 bytes
        {10000000, 1, 0, false, false}, // 10 million rows of one element: 550 MB
        {1000, 100, 99999, false, false},
        {1000, 100, 100000, true, false},
        {3, 0, 2, false, false},
        {3, 0, 3, true, false},
        {0, 5, 0, true, false},
    };
    for (const SCase &c : acCases) {
        SCOPED_TRACE(std::to_string(c.uiRows) + "x" + std::to_string(c.uiColumns) + " + " +
                     std::to_string(c.uiDataBytes));
        const std::string szBytes = U32(c.uiRows) + U32(c.uiColumns) + std::string(c.uiDataBytes, '\x05');
        CNumMatrix<unsigned char> a(1, 1);
        a(0, 0) = 9;
        std::istringstream is(szBytes);
        a.Read(is);
        if (c.fAccepted) {
            EXPECT_TRUE(is.good());
            EXPECT_EQ(a.Rows(), c.uiRows);
            EXPECT_EQ(a.Columns(), c.uiColumns);
        } else {
            EXPECT_EQ(is.rdstate(), std::ios::failbit);
            EXPECT_EQ(a.Rows(), 1u);
            EXPECT_EQ(a(0, 0), 9);
        }
        // GetBuff is given no buffer length, so it cannot notice missing data; only the cases
        // refused by their shape apply to it.
        if (c.fShapeRefused) {
            bool fValid = true;
            CNumMatrix<unsigned char> aMem(1, 1);
            EXPECT_EQ(aMem.GetBuff(szBytes.data(), &fValid), szBytes.data());
            EXPECT_FALSE(fValid);
            EXPECT_EQ(aMem.Rows(), 1u);
        }
    }
}

// On a pipe the stream's length is unknown: the ceiling of 16 MiB bounds the data of a shape.
TEST(NumMatrix, ShapesFromAPipeAreBoundedByTheCeiling) {
    {
        // 10 million elements pass the element limit, so it is the size of the data, 80 MB against
        // 16 MiB, that refuses this shape.
        NTest::CPipeInput pipe(U32(10000000) + U32(1)); // 80 MB of doubles announced
        CNumMatrix<double> a;
        a.Read(pipe.Stream());
        EXPECT_EQ(pipe.Stream().rdstate(), std::ios::failbit);
        EXPECT_EQ(a.Rows(), 0u);
    }
    {
        NTest::CPipeInput pipe(U32(2) + U32(1) + F64(1.5) + F64(-2.5));
        CNumMatrix<double> a;
        a.Read(pipe.Stream());
        EXPECT_TRUE(pipe.Stream().good());
        ASSERT_EQ(a.Rows(), 2u);
        EXPECT_EQ(a(1, 0), -2.5);
    }
    {
        // The vector obeys the same ceiling: 3 million elements are within its count limit, but
        // their 24 MB are not.
        NTest::CPipeInput pipe(U32(3000000) + F64(1.5)); // 24 MB of doubles announced
        CNumVector<double> v = Vec({4});
        v.Read(pipe.Stream());
        EXPECT_EQ(pipe.Stream().rdstate(), std::ios::failbit);
        EXPECT_EQ(v, Vec({4}));
    }
}
