/*
 * Obtains a System V segment open to its owner's user alone, and gives it back in the destructor.
 * A failure in the constructor ends the process, so a constructed object holds an attached
 * address.
 */
#include "linux/sharedmemblock.h"

#include "base/oserror.h"

#include <cerrno>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

namespace {

[[noreturn]] void EndWithoutBlock(const char *cszCall, size_t uiSize) {
    EndProcess("Shared memory not available: " +
               OsErrorText(cszCall, "a block of " + std::to_string(uiSize) + " bytes") +
               "; the program ends");
}

} // namespace

CSharedMemBlock::CSharedMemBlock(size_t uiSize) : m_pidCreator(getpid()) {
    m_iDataID = shmget(IPC_PRIVATE, uiSize, IPC_CREAT | IPC_EXCL | 0600);
    if (m_iDataID == -1)
        EndWithoutBlock("shmget", uiSize);
    m_pData = shmat(m_iDataID, nullptr, 0);
    if (m_pData == reinterpret_cast<void *>(-1)) {
        // shmctl may overwrite errno, which must still tell why shmat failed.
        const int iErr = errno;
        shmctl(m_iDataID, IPC_RMID, nullptr);
        errno = iErr;
        EndWithoutBlock("shmat", uiSize);
    }
}

CSharedMemBlock::~CSharedMemBlock() {
    // A forked copy of the object only detaches; the block stays available to the others.
    if (getpid() == m_pidCreator)
        shmctl(m_iDataID, IPC_RMID, nullptr);
    shmdt(m_pData);
    m_iDataID = 0;
    m_pData = nullptr;
}
