#pragma once
// CFileDesc: one owned file descriptor, closed on destruction; and what a child does with the
// descriptors it inherited before it runs another program.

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

// In a child between fork and exec: marks every descriptor above 2 close-on-exec, so that the
// program the child runs gets its standard input, output and error and nothing else of the
// parent (descriptors the parent left open across exec, files a library holds). Makes no
// allocation and takes no lock, as a forked child must. False, errno set, when it failed.
bool CloseOnExecAboveStdio();
