/*
 * Drives the static gas table cache through gas files in a temporary folder and tells tables apart
 * by pointer and by critical temperature. The cache state is shared by the whole process, so the
 * fixture points it at its own folder before a test and empties it afterwards. Files are
 * overwritten on disk between lookups: a lookup that still gives the old temperature was a hit,
 * one that gives the new temperature read the file again. Together the tests pin four slots,
 * eviction in load order, failed lookups that leave the slots alone, and a change of folder that
 * drops what was cached.
 */
#include "base/jsonhelpers.h"
#include "gastablefixture.h"
#include "sorption/gascompressibilitycache.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

class GasCache : public ::testing::Test {
protected:
    void SetUp() override {
        // File only yields a path here, so the folder has to be made before gas files can be
        // written into it.
        m_szGasDir = m_dir.File("gases");
        mkdir(m_szGasDir.c_str(), 0700);
        CGasCompressibilityCache::InitCache(m_szGasDir);
    }
    // Empties the cache for the next test.
    void TearDown() override { CGasCompressibilityCache::InitCache(""); }

    // A gas file that the critical temperature tells apart.
    static void WriteGas(const std::string &cszPath, double dTcrit) {
        // All but Tcrit comes from the N2 fixture, so the file is a complete gas and one number is
        // enough to recognise it.
        rapidjson::Document doc = NN2Fixture::Document();
        doc["Tcrit"] = dTcrit;
        NTest::WriteFile(cszPath, ToStdString(doc));
    }
    void WriteGas(const char *cszGas, double dTcrit) const {
        WriteGas(m_szGasDir + "/" + cszGas + ".fpi", dTcrit);
    }

    NTest::CTempDir m_dir;
    std::string m_szGasDir;
};

} // namespace

TEST_F(GasCache, TheFifthGasEvictsTheFirstLoaded) {
    // One name more than the cache has slots: A to D fill it, and E forces the first eviction.
    const char *const acszGas[] = {"A", "B", "C", "D", "E"};
    for (int i = 0; i < 5; ++i)
        WriteGas(acszGas[i], 100 + i);
    CGasCompressibilityTable *apTable[5];
    for (int i = 0; i < 4; ++i) {
        apTable[i] = CGasCompressibilityCache::Get(acszGas[i]);
        ASSERT_TRUE(apTable[i]) << CGasCompressibilityCache::GetLastError();
        EXPECT_EQ(apTable[i]->GetCriticalTemperature(), 100 + i);
        EXPECT_EQ(apTable[i]->GetFilePath(), m_szGasDir + "/" + acszGas[i] + ".fpi");
    }
    // A hit neither rereads nor moves the gas up.
    WriteGas("A", 200);
    // The file now says 200, so the old pointer together with the old 100 proves that nothing was
    // read.
    EXPECT_EQ(CGasCompressibilityCache::Get("A"), apTable[0]);
    EXPECT_EQ(apTable[0]->GetCriticalTemperature(), 100);
    // E takes the place of A although A was asked for last. With eviction by last use B would have
    // gone, and the check on B below would fail.
    apTable[4] = CGasCompressibilityCache::Get("E");
    ASSERT_TRUE(apTable[4]);
    EXPECT_EQ(CGasCompressibilityCache::GetLastError(), "");
    // B is still cached: the same table, its file changed on disk in between.
    WriteGas("B", 201);
    EXPECT_EQ(CGasCompressibilityCache::Get("B"), apTable[1]);
    EXPECT_EQ(apTable[1]->GetCriticalTemperature(), 101);
    // A left the cache with E: asked again, it is read again.
    CGasCompressibilityTable *pA = CGasCompressibilityCache::Get("A");
    ASSERT_TRUE(pA);
    EXPECT_EQ(pA->GetCriticalTemperature(), 200);
    // B is left out on purpose: reading A again needed a slot, and B was by then the oldest load.
    // The cache now holds C, D, E and A.
    for (int i : {2, 3, 4})
        EXPECT_EQ(CGasCompressibilityCache::Get(acszGas[i]), apTable[i]) << acszGas[i];
}

TEST_F(GasCache, AFailedLookupChangesNothing) {
    const char *const acszGas[] = {"A", "B", "C", "D"};
    CGasCompressibilityTable *apTable[4];
    for (int i = 0; i < 4; ++i) {
        WriteGas(acszGas[i], 100 + i);
        apTable[i] = CGasCompressibilityCache::Get(acszGas[i]);
        ASSERT_TRUE(apTable[i]);
    }
    // This file opens and parses but is refused for its content, while X below already fails at
    // the open.
    NTest::WriteFile(m_szGasDir + "/Bad.fpi", "[1]");
    // With this file in place "../x" would lead to a readable gas, so the refusal must come from
    // the name itself and not from a missing file.
    WriteGas(m_dir.File("x.fpi"), 300); // beside the gas folder, not in it
    // With ".fpi" the names make 255 and 256 bytes, either side of the usual Linux limit for one
    // path component. The longer one is refused as a name, the shorter one gets as far as the
    // open.
    const std::string szLongest(251, 'g'), szTooLong(252, 'g');
    struct SCase {
        const char *cszGas;
        std::string szError;
    };
    const SCase asCases[] = {
        {"X", "open failed for " + m_szGasDir + "/X.fpi: No such file or directory (errno 2)"},
        {"Bad", m_szGasDir + "/Bad.fpi: the root is not an object"},
        {"../x", "not a gas name: \"../x\""},
        {"sub/x", "not a gas name: \"sub/x\""},
        {"", "not a gas name: \"\""},
        {".", "not a gas name: \".\""},
        {"..", "not a gas name: \"..\""},
        {nullptr, "not a gas name: \"\""},
        {szTooLong.c_str(), "not a gas name: \"" + szTooLong + "\""},
        {szLongest.c_str(),
         "open failed for " + m_szGasDir + "/" + szLongest + ".fpi: No such file or directory (errno 2)"},
    };
    for (const SCase &c : asCases) {
        // A null name gives the same message as an empty one, which is why both cases expect a
        // pair of bare quotes.
        EXPECT_EQ(CGasCompressibilityCache::Get(c.cszGas), nullptr) << c.szError;
        EXPECT_EQ(CGasCompressibilityCache::GetLastError(), c.szError);
        // Every table handed out before is still there, in its slot.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(apTable[i]->GetCriticalTemperature(), 100 + i) << c.szError;
    }
    // Hits on all four show that no failure used up a slot, and they leave the load order as it
    // was.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(CGasCompressibilityCache::Get(acszGas[i]), apTable[i]);
    // The next load still evicts the oldest gas, A.
    WriteGas("E", 104);
    WriteGas("A", 200);
    ASSERT_TRUE(CGasCompressibilityCache::Get("E"));
    // B has to be asked for before A: reading A again evicts B, the oldest once E has replaced A.
    EXPECT_EQ(CGasCompressibilityCache::Get("B"), apTable[1]);
    EXPECT_EQ(CGasCompressibilityCache::Get("A")->GetCriticalTemperature(), 200);
}

TEST_F(GasCache, AnotherDirectoryEmptiesTheCache) {
    WriteGas("A", 100);
    CGasCompressibilityTable *pA = CGasCompressibilityCache::Get("A");
    ASSERT_TRUE(pA);
    // The same directory again keeps what is cached.
    CGasCompressibilityCache::InitCache(m_szGasDir);
    // Compares pointers only. After the switch below pA may no longer point to a live table, so it
    // is not used again.
    EXPECT_EQ(CGasCompressibilityCache::Get("A"), pA);
    const std::string cszOther = m_dir.File("other");
    mkdir(cszOther.c_str(), 0700);
    // The static overload takes a full path; the member one would write into the first folder.
    WriteGas(cszOther + "/A.fpi", 150);
    CGasCompressibilityCache::InitCache(cszOther);
    CGasCompressibilityTable *pOtherA = CGasCompressibilityCache::Get("A");
    ASSERT_TRUE(pOtherA);
    // The same gas name now gives 150 instead of 100, so the entry cached from the first folder
    // was not reused.
    EXPECT_EQ(pOtherA->GetCriticalTemperature(), 150);
    EXPECT_EQ(CGasCompressibilityCache::Get("A"), pOtherA);
}
