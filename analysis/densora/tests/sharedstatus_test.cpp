#include "operations/sharedstatusprocess.h"

#include "bytes.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

using namespace NOperation;

namespace {

// The blocks of 236 bytes that this process made and that still exist.
std::set<int> StatusSizedBlocks() {
    std::set<int> set;
    struct shmid_ds ds;
    const int iMax = shmctl(0, SHM_INFO, &ds);
    for (int i = 0; i <= iMax; ++i) {
        const int id = shmctl(i, SHM_STAT, &ds);
        if (id >= 0 && ds.shm_cpid == getpid() && ds.shm_segsz == sizeof(SStatus))
            set.insert(id);
    }
    return set;
}

} // namespace

// A fresh block holds the record's initial values; a write in another process is seen through the
// lock; the block is gone when its creator destroys the object.
TEST(SharedStatus, BlockIsSharedAcrossAForkAndRemovedWithItsObject) {
    const std::set<int> setBefore = StatusSizedBlocks();
    int iBlock = -1;
    {
        CSharedStatusProcess process(nullptr);
        for (int id : StatusSizedBlocks())
            if (!setBefore.count(id))
                iBlock = id;
        ASSERT_GE(iBlock, 0);
        EXPECT_EQ(BytesOf(process.GetStatus()), BytesOf(SStatus()));
        NTest::SChildResult r = NTest::RunInChild([&] {
            {
                CProcessLock lock = process.Lock();
                process.GetData().eOperation = ceAnalyze;
                process.GetData().iCycle = 4;
            }
            process.SetStatusText("Cycle 5 of 10.");
        });
        ASSERT_TRUE(r.fExited);
        EXPECT_EQ(r.iExitStatus, 0);
        const SStatus s = process.GetStatus();
        EXPECT_EQ(s.eOperation, ceAnalyze);
        EXPECT_EQ(s.iCycle, 4);
        EXPECT_EQ(StatusText(s), "Cycle 5 of 10.");
    }
    struct shmid_ds ds;
    EXPECT_EQ(shmctl(iBlock, IPC_STAT, &ds), -1);
}

// The one writer of the status text: at most 191 bytes, never half a character, a zero byte behind
// and nothing of an earlier text.
TEST(SharedStatus, StatusTextKeepsAtMost191BytesAndNoStaleTail) {
    CSharedStatusProcess process(nullptr);
    const std::string sz190(190, 'a');
    const struct {
        const char *cszCase;
        std::string szIn;
        std::string szStored;
    } aCases[] = {
        {"short", "Purge 1 of 10.", "Purge 1 of 10."},
        {"191 bytes", std::string(191, 'x'), std::string(191, 'x')},
        {"300 bytes", std::string(300, 'y'), std::string(191, 'y')},
        {"a character across byte 191", sz190 + "\xC3\xA4", sz190},
        {"a character that ends at byte 191", std::string(189, 'a') + "\xC3\xA4" + "b",
         std::string(189, 'a') + "\xC3\xA4"},
        {"three bytes across", std::string(189, 'a') + "\xE2\x82\xAC", std::string(189, 'a')},
        {"empty", "", ""},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.cszCase);
        process.SetStatusText(std::string(300, 'z')); // an earlier, longer text
        process.SetStatusText(c.szIn);
        const SStatus s = process.GetStatus();
        EXPECT_EQ(std::string(s.szStatus.data(), c.szStored.size()), c.szStored);
        EXPECT_EQ(std::string(s.szStatus.data() + c.szStored.size(), 192 - c.szStored.size()),
                  std::string(192 - c.szStored.size(), '\0'));
        EXPECT_EQ(StatusText(s), c.szStored);
        // The fields around it are untouched.
        EXPECT_EQ(s.eError, ceNoError);
        EXPECT_EQ(s.aubReserved234[0], 0);
    }
    // A record from outside without a zero byte is read within its field.
    SStatus s;
    s.szStatus.fill('q');
    EXPECT_EQ(StatusText(s), std::string(192, 'q'));
}
