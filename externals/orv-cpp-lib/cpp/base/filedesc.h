#pragma once
// CFileDesc: one owned file descriptor, closed on destruction; the read and write loops that
// move a whole buffer through a descriptor; and what a child does with the descriptors it
// inherited before it runs another program.

#include <cstddef>

class CFileDesc {
public:
    CFileDesc() = default;
    explicit CFileDesc(int fd) : m_fd(fd) {}
    ~CFileDesc() { Reset(); }
    CFileDesc(CFileDesc &&r) noexcept : m_fd(r.Release()) {}
    CFileDesc &operator=(CFileDesc &&r) noexcept {
        if (this != &r)
            Reset(r.Release());
        return *this;
    }
    CFileDesc(const CFileDesc &) = delete;
    CFileDesc &operator=(const CFileDesc &) = delete;

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    // Closes the held descriptor (if any) and holds fd instead.
    void Reset(int fd = -1);
    // Gives the descriptor up without closing it.
    int Release() {
        int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd = -1;
};

// Reads exactly uiLen bytes, retrying interrupted and short reads. False at end of file, on an
// error, or (on a non-blocking descriptor) when the data runs out before uiLen bytes.
bool ReadExactly(int fd, void *pData, size_t uiLen);

// Writes all uiLen bytes, retrying interrupted and short writes; false on an error.
bool WriteAll(int fd, const void *pData, size_t uiLen);

// In a child between fork and exec: marks every descriptor above 2 close-on-exec, so that the
// program the child runs gets its standard input, output and error and nothing else of the
// parent (descriptors the parent left open across exec, files a library holds). Makes no
// allocation and takes no lock, as a forked child must. False, errno set, when it failed.
bool CloseOnExecAboveStdio();
