/*
 * Checks a shared memory block by asking the kernel about its segment id before and after the
 * owning object goes away. Child processes inherit the parent's object, and the parent then
 * compares their exit status, their stderr and the bytes they left in the block. Exit codes such
 * as 2 and 3 tell a failed check inside the child from a normal end with 0.
 */
#include "linux/filedesc.h"
#include "linux/sharedmemblock.h"
#include "testsupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

namespace {

// IPC_STAT fails once the id is gone, and that failure is the answer. *pDs holds kernel data only
// when the result is true, so callers assert the result before they read it.
bool Exists(int iID, shmid_ds *pDs = nullptr) {
    shmid_ds ds;
    bool f = shmctl(iID, IPC_STAT, &ds) == 0;
    if (pDs)
        *pDs = ds;
    return f;
}

} // namespace

TEST(SharedMemBlock, ChildAndParentShareTheBlockAndDestructionRemovesIt) {
    int iID;
    {
        CSharedMemBlock block(8);
        iID = block.ID();
        shmid_ds ds;
        ASSERT_TRUE(Exists(iID, &ds));
        EXPECT_EQ(ds.shm_segsz, 8u);
        EXPECT_EQ(ds.shm_perm.mode & 0777, 0600);
        // Seven letters and the closing zero fill the 8 bytes exactly.
        memcpy(block.Address(), "parent!", 8);
        NTest::SChildResult r = NTest::RunInChild([&] {
            if (memcmp(block.Address(), "parent!", 8) != 0)
                _exit(2);
            memcpy(block.Address(), "child!!", 8);
        });
        EXPECT_EQ(r.iExitStatus, 0);
        EXPECT_EQ(memcmp(block.Address(), "child!!", 8), 0);
    }
    EXPECT_FALSE(Exists(iID));
}

TEST(SharedMemBlock, AttachedChildKeepsValidMemoryAfterTheOwnerIsDestroyed) {
    auto pBlock = std::make_unique<CSharedMemBlock>(sizeof(int));
    const int iID = pBlock->ID();
    volatile int *piShared = static_cast<int *>(pBlock->Address());
    *piShared = 41;
    SPipe sGo = MakePipe("go");
    NTest::CChild child([&] {
        char ch;
        // Blocks until the parent writes its byte, so the child's attachment outlasts both the
        // reset and the IPC_STAT check.
        ReadExactly(sGo.fdRead.Get(), &ch, 1); // the parent has destroyed its object by now
        _exit(*piShared == 41 ? 0 : 3);
    });
    pBlock.reset();
    shmid_ds ds;
    ASSERT_TRUE(Exists(iID, &ds)); // still attached by the child
    // Removing a segment that is still attached only marks it SHM_DEST; the kernel frees it at the
    // last detach, here when the child exits.
    EXPECT_TRUE(ds.shm_perm.mode & SHM_DEST);
    WriteAll(sGo.fdWrite.Get(), "x", 1);
    EXPECT_EQ(child.Wait().iExitStatus, 0);
    EXPECT_FALSE(Exists(iID));
}

TEST(SharedMemBlock, OnlyTheCreatingProcessRemovesTheBlock) {
    auto pBlock = std::make_unique<CSharedMemBlock>(16);
    // The child resets its own copy of the pointer, so the parent's object stays usable below.
    NTest::SChildResult r = NTest::RunInChild([&] { pBlock.reset(); });
    EXPECT_EQ(r.iExitStatus, 0);
    shmid_ds ds;
    ASSERT_TRUE(Exists(pBlock->ID(), &ds));
    EXPECT_FALSE(ds.shm_perm.mode & SHM_DEST);
}

TEST(SharedMemBlock, BlockThatCannotBeCreatedEndsTheProcessWithAMessage) {
    // A block of 0 bytes is refused by the system.
    NTest::SChildResult r = NTest::RunInChild([] { CSharedMemBlock block(0); });
    EXPECT_TRUE(r.fExited);
    EXPECT_EQ(r.iExitStatus, 1);
    EXPECT_EQ(r.szStderr,
              "Shared memory not available: shmget failed for a block of 0 bytes: Invalid argument "
              "(errno 22); the program ends\n");
}
