/*
 * Checks how CDataContainer stores itself, one version byte followed by the data from
 * SerializeData(), and which stored versions it reads back. CSample is the container used
 * throughout; Filled() gives it known values, and cszData holds the bytes those values must
 * produce. The later tests take snapshots with CUndoContext, which uses the container's own
 * serialisation unless a custom function was set.
 */
#include "base/datacontainer.h"
#include "bytes.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

// Version 3, ten data bytes: an int32, a uint16 and four single bytes.
class CSample : public CDataContainer {
public:
    int32_t m_iA = 0;
    uint16_t m_uiB = 0;
    std::array<uint8_t, 4> m_aub{};
    bool m_fAllowNewer = false;
    // Stays at -1 until SerializeData() runs, then holds the version that was passed in.
    int m_iLastVersionSeen = -1;

    // These values differ from the initial zeros and from the 42 the version test sets, so a reset
    // to defaults can be told from an untouched object.
    void SetDefaults() override {
        m_iA = 7;
        m_uiB = 8;
        m_aub = {9, 9, 9, 9};
    }
    uint_8 GetVersion() const override { return 3; }
    bool AllowRead(uint_8) const override { return m_fAllowNewer; }
    // The same calls write and read, depending on the archive's direction, so their order is the
    // stored layout.
    void SerializeData(CDataArchive& rAr, uint_8 ubVersion) override {
        m_iLastVersionSeen = ubVersion;
        Serialize(rAr, m_iA);
        Serialize(rAr, m_uiB);
        Serialize(rAr, m_aub);
    }
};

CSample Filled() {
    CSample c;
    c.m_iA = 0x01020304;
    c.m_uiB = 0x0506;
    c.m_aub = {1, 2, 3, 4};
    return c;
}

// Filled() as bytes: 0x01020304 gives 4, 3, 2, 1, then 0x0506 gives 6, 5, then the array without a
// count.
const std::string cszData = Bytes({4, 3, 2, 1, 6, 5, 1, 2, 3, 4});

bool ReadInto(CSample& r, const std::string& cszBytes) {
    std::istringstream is(cszBytes);
    return r.Read(is);
}

} // namespace

TEST(DataContainer, StoredFormAndSizes) {
    CSample c = Filled();
    std::ostringstream os;
    EXPECT_TRUE(c.Write(os));
    EXPECT_EQ(os.str(), Bytes({3}) + cszData);
    // One version byte plus 4 + 2 + 4 data bytes.
    EXPECT_EQ(c.WriteSize(), 11u);
    EXPECT_EQ(c.WriteDataSize(), 10u);
}

TEST(DataContainer, VersionRules) {
    struct SCase {
        const char* cszName;
        std::string szBytes;
        bool fAllowNewer;
        bool fResult;
        int iExpectA; // 0x01020304 read, 42 untouched, 7 defaults
        int iDiskVersion;
    } aCases[] = {
        {"current version", Bytes({3}) + cszData, false, true, 0x01020304, 3},
        {"older version", Bytes({2}) + cszData, false, true, 0x01020304, 2},
        {"version 0 refused, untouched", Bytes({0}) + cszData, false, false, 42, 0},
        {"newer refused, untouched", Bytes({4}) + cszData, false, false, 42, 4},
        {"newer allowed", Bytes({4}) + cszData, true, true, 0x01020304, 4},
        {"cut inside the data: defaults", Bytes({3, 1, 2, 3, 4, 5}), false, false, 7, 3},
        {"empty stream: defaults", "", false, false, 7, 0},
    };
    for (const SCase& s : aCases) {
        CSample c;
        // 42 is neither the stored value nor the default, so it survives only if the read leaves
        // the object alone.
        c.m_iA = 42;
        c.m_fAllowNewer = s.fAllowNewer;
        EXPECT_EQ(ReadInto(c, s.szBytes), s.fResult) << s.cszName;
        EXPECT_EQ(c.m_iA, s.iExpectA) << s.cszName;
        // The version found in the stream is remembered even when the read is refused, as with 0
        // and 4.
        EXPECT_EQ(c.GetDiskVersion(), s.iDiskVersion) << s.cszName;
    }
    CSample c;
    c.m_fAllowNewer = true;
    ReadInto(c, Bytes({4}) + cszData);
    // SerializeData() gets the version from the stream, 4, not the container's own 3, so it can
    // adapt to the stored layout.
    EXPECT_EQ(c.m_iLastVersionSeen, 4);
}

TEST(DataContainer, FailingWriteDataMarksWriterBad) {
    struct CFailing : CDataContainer {
        void SetDefaults() override {}
        bool WriteData(std::ostream&) override { return false; }
    } c;
    std::ostringstream os;
    EXPECT_FALSE(c.Write(os));
    // The version byte is already out when WriteData() fails. It is 1 because CFailing does not
    // override GetVersion().
    EXPECT_EQ(os.str(), Bytes({1}));
}

TEST(DataContainer, CopyKeepsVersionButNotUndoFunction) {
    CSample a = Filled();
    a.SetDiskVersion(2);
    int iCalls = 0;
    a.SetSerializeUndo([&](CDataArchive&) { ++iCalls; });
    CSample b(a);
    EXPECT_EQ(b.GetDiskVersion(), 2);
    CDataContainer::CUndoContext ctx(b); // default undo form: not a's function
    EXPECT_EQ(iCalls, 0);
    // Taking the default snapshot moved the disk version from the copied 2 to the container's
    // current 3.
    EXPECT_EQ(b.GetDiskVersion(), 3);
}

TEST(DataContainer, UndoContext) {
    CSample c = Filled(), d = Filled();
    // A null pointer in the list is accepted and skipped.
    CDataContainer::CUndoContext ctx{&c, nullptr, &d};
    EXPECT_FALSE(ctx.HasChanged());
    c.m_uiB = 99;
    EXPECT_TRUE(ctx.HasChanged());
    ctx.Undo();
    EXPECT_EQ(c.m_uiB, 0x0506);
    EXPECT_FALSE(ctx.HasChanged());
    d.m_iA = 5;
    ctx.Undo();
    ctx.Undo(); // repeatable
    EXPECT_EQ(d.m_iA, 0x01020304);

    c.m_iA = 1;
    // With true the container is put back to its snapshot before it is dropped; with false, as for
    // d below, it keeps its present values.
    ctx.Remove(c, true);
    EXPECT_EQ(c.m_iA, 0x01020304);
    c.m_iA = 2;
    EXPECT_FALSE(ctx.HasChanged()); // c is no longer watched
    ctx.Remove(d, false);
    d.m_iA = 3;
    ctx.Undo();
    EXPECT_EQ(d.m_iA, 3);
    CSample e;
    ctx.Remove(e, true); // never added: nothing happens
    EXPECT_EQ(e.m_iA, 0);
}

TEST(DataContainer, CustomUndoSerialisation) {
    CSample c = Filled();
    // One function both takes and restores the snapshot. It captures c by reference, so c must
    // outlive its use.
    c.SetSerializeUndo([&c](CDataArchive& rAr) { Serialize(rAr, c.m_uiB); });
    CDataContainer::CUndoContext ctx(c);
    c.m_iA = 100; // not part of the custom snapshot
    EXPECT_FALSE(ctx.HasChanged());
    c.m_uiB = 1;
    EXPECT_TRUE(ctx.HasChanged());
    ctx.Undo();
    EXPECT_EQ(c.m_uiB, 0x0506);
    // Undo brings back only what the custom function covers, so the change to m_iA stays.
    EXPECT_EQ(c.m_iA, 100);
    EXPECT_EQ(c.GetDiskVersion(), 0); // the custom form leaves the version alone
}
