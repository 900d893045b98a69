#pragma once
// CRequestPipe: the pipe through which any process sends a queue process its requests. A request
// is its id (int32), its payload length (uint64), both little-endian, then the payload bytes.

#include "base/filedesc.h"

#include <cstdint>
#include <ostream>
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

    // The next request of this process, built in the process's send buffer: its payload is
    // written to Stream(), after room for the header, and Write sends header and payload with
    // one call. One at a time: nothing sends while a request's arguments are written.
    class CRequest {
    public:
        CRequest();
        CRequest(const CRequest &) = delete;
        CRequest &operator=(const CRequest &) = delete;
        std::ostream &Stream() { return m_rOs; }

    private:
        std::ostream &m_rOs;
    };

    // A failed pipe() is reported; the object then reads and writes nothing.
    explicit CRequestPipe(bool fBlocking);
    CRequestPipe(const CRequestPipe &) = delete;
    CRequestPipe &operator=(const CRequestPipe &) = delete;

    bool IsOpen() const { return m_iReadID.IsOpen(); }
    // False also when the write end could not be made non-blocking.
    bool IsBlocking() const { return m_fBlocking; }
    int ReadID() const { return m_iReadID.Get(); }
    int WriteID() const { return m_iWriteID.Get(); }

    // Sends the request built in rRequest as request iID. Blocking pipe: writes it whole, waiting
    // for room; the caller keeps other writers out meanwhile. Non-blocking pipe: one write,
    // refused (false) above cuiNonBlockingMax bytes or when the pipe has no room for it now.
    bool Write(int iID, CRequest &rRequest);
    // The same for a payload of ready bytes.
    bool Write(int iID, const std::string &cszPayload);

    // Whether a request (or a part of one) waits in the pipe now.
    bool HasData() const;
    // Reads one whole request, waiting for it. The byte stream cannot be resynchronised: a
    // request that ends early or announces more than cuiMaxPayload bytes ends the process with
    // a message.
    SRequest Read();

private:
    CFileDesc m_iReadID;
    CFileDesc m_iWriteID;
    bool m_fBlocking;

    // Send buffer of every request pipe of the process: 4096 bytes at first, more while a larger
    // blocking request is sent; and the stream that writes into it, made once.
    static std::vector<char> ms_vszBuffer;
    static std::ostream &SendStream();
};
