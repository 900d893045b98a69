#pragma once
// TSharedMemQueueProcess<T>: a blocking queue process that also owns one record of type T in a
// private shared-memory block, created before any fork and so shared by every later child.
// Whoever reads or writes the record while other processes may change it holds Lock() of the
// same object, and copies the record out rather than keeping a reference across the lock.

#include "linux/queueprocess.h"
#include "linux/sharedmemblock.h"

#include <new>
#include <type_traits>

template <class T> class TSharedMemQueueProcess : public CQueueProcess {
    static_assert(std::is_trivially_copyable_v<T>,
                  "a shared record must be a plain record: its bytes are its value");

public:
    explicit TSharedMemQueueProcess(FnProcess fcnProcess)
        : CQueueProcess(std::move(fcnProcess), true), m_block(sizeof(T)),
          m_pData(new (m_block.Address()) T()) {}
    ~TSharedMemQueueProcess() override = default;

    T &GetData() { return *m_pData; }
    const T &GetData() const { return *m_pData; }

private:
    CSharedMemBlock m_block;
    T *m_pData;
};
