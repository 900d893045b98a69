#pragma once
// CRequestPipe: the pipe through which any process sends a queue process its requests. A request
// is its id (int32), its payload length (uint64), both little-endian, then the payload bytes.

#include "linux/filedesc.h"

#include <cstdint>
#include <string>
#include <vector>

class CRequestPipe {
public:
    static constexpr size_t cuiHeaderSize = 12;
    // The most a non-blocking pipe takes in one request, header included: one atomic write.
    static constexpr size_t cuiNonBlockingMax = 4096;
    // Longer payloads are refused by writers; a reader that meets one ends its process.
    static constexpr uint64_t cuiMaxPayload = 1u << 20;

    struct SRequest {
        int iID = 0;
        std::string szPayload;
    };

    explicit CRequestPipe(bool fBlocking);
    CRequestPipe(const CRequestPipe &) = delete;
    CRequestPipe &operator=(const CRequestPipe &) = delete;

    bool IsOpen() const { return m_iReadID.IsOpen(); }
    // False also when the write end could not be made non-blocking.
    bool IsBlocking() const { return m_fBlocking; }
    int ReadID() const { return m_iReadID.Get(); }
    int WriteID() const { return m_iWriteID.Get(); }

    // Blocking pipe: writes the whole request, waiting for room; the caller keeps other writers
    // out meanwhile. Non-blocking pipe: one write from the process's send buffer, refused (false)
    // above cuiNonBlockingMax bytes or when the pipe has no room for it now.
    bool Write(int iID, const std::string &cszPayload);

    // True when a request has begun to arrive, so that Read will not wait for one.
    bool IsReadable() const;
    // Reads one whole request. The byte stream cannot be resynchronised: a request that ends
    // early or announces more than cuiMaxPayload bytes ends the process with a message.
    SRequest Read();

private:
    CFileDesc m_iReadID;
    CFileDesc m_iWriteID;
    bool m_fBlocking;

    // Send buffer of every non-blocking pipe of the process.
    static std::vector<char> ms_vszBuffer;
};
