#pragma once
// CFileDesc: one owned file descriptor, closed on destruction.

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
