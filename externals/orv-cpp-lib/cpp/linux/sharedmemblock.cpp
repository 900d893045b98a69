#include "linux/sharedmemblock.h"

#include "base/orvsyslog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

namespace {

[[noreturn]] void EndWithoutBlock(const char *cszCall, size_t uiSize) {
    char sz[160];
    snprintf(sz, sizeof sz, "Shared memory of %zu bytes not available (%s: %s); the program ends", uiSize,
             cszCall, strerror(errno));
    fprintf(stderr, "%s\n", sz);
    WriteSyslogErr(sz);
    exit(1);
}

} // namespace

CSharedMemBlock::CSharedMemBlock(size_t uiSize) : m_pidCreator(getpid()) {
    m_iDataID = shmget(IPC_PRIVATE, uiSize, IPC_CREAT | IPC_EXCL | 0600);
    if (m_iDataID == -1)
        EndWithoutBlock("shmget", uiSize);
    m_pData = shmat(m_iDataID, nullptr, 0);
    if (m_pData == reinterpret_cast<void *>(-1)) {
        const int iErr = errno;
        shmctl(m_iDataID, IPC_RMID, nullptr);
        errno = iErr;
        EndWithoutBlock("shmat", uiSize);
    }
}

CSharedMemBlock::~CSharedMemBlock() {
    if (getpid() == m_pidCreator)
        shmctl(m_iDataID, IPC_RMID, nullptr);
    shmdt(m_pData);
    m_iDataID = 0;
    m_pData = nullptr;
}
