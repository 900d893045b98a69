#pragma once
// CSharedMemBlock: a private System V shared-memory block, created and attached by its
// constructor. Processes forked afterwards see it at the same address. Only the creating
// process marks it for removal, on destruction; the system frees it after the last detach.

#include <cstddef>
#include <sys/types.h>

class CSharedMemBlock {
public:
    // Ends the process with a message when the block cannot be created or attached: nothing
    // may ever be written through an invalid address.
    explicit CSharedMemBlock(size_t uiSize);
    ~CSharedMemBlock();
    CSharedMemBlock(const CSharedMemBlock &) = delete;
    CSharedMemBlock &operator=(const CSharedMemBlock &) = delete;

    int ID() const { return m_iDataID; }
    void *Address() const { return m_pData; }

private:
    int m_iDataID = 0;
    void *m_pData = nullptr;
    pid_t m_pidCreator;
};
