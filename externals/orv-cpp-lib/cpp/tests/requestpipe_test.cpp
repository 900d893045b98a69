/*
 * Checks the byte format and limits of CRequestPipe. A request is a 4-byte id, an 8-byte payload
 * length, both little-endian, and then the payload. Tests either write through the pipe and
 * compare the raw bytes, or put raw bytes in and let Read() parse them. Where a writer has to run
 * alongside the reader, or a read ends its process, a forked child sharing the pipe does that
 * part.
 */
#include "bytes.h"
#include "linux/requestpipe.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Everything in the pipe right now, without waiting.
std::string Drain(const CRequestPipe &rPipe) {
    std::string sz;
    char ach[8192];
    pollfd pfd = {rPipe.ReadID(), POLLIN, 0};
    // The zero timeout ends the loop once the pipe is empty; a bare read would wait, as the write
    // end is still open.
    while (poll(&pfd, 1, 0) == 1) {
        const ssize_t n = read(rPipe.ReadID(), ach, sizeof ach);
        if (n <= 0)
            break;
        sz.append(ach, static_cast<size_t>(n));
    }
    return sz;
}

} // namespace

// Id 10002 is 0x2712, so its bytes are 12 27 00 00, and -2 is sent in two's complement.
TEST(RequestPipe, WritesExactRequestBytesInBothModes) {
    struct SCase {
        int iID;
        std::string szPayload;
        std::string szBytes;
    } aCases[] = {
        {7, "", Bytes({7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {10002, Bytes({3, 0, 0, 0, 'U', 'T', 'C'}),
         Bytes({0x12, 0x27, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 'U', 'T', 'C'})},
        {-2, "ab", Bytes({0xFE, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0, 0, 0, 0, 'a', 'b'})},
    };
    for (bool fBlocking : {true, false}) {
        CRequestPipe pipe(fBlocking);
        ASSERT_TRUE(pipe.IsOpen());
        EXPECT_EQ(pipe.IsBlocking(), fBlocking);
        for (const SCase &c : aCases) {
            EXPECT_TRUE(pipe.Write(c.iID, c.szPayload));
            EXPECT_EQ(Drain(pipe), c.szBytes) << c.iID << (fBlocking ? " blocking" : " non-blocking");
        }
    }
}

TEST(RequestPipe, NonBlockingRequestIsAtMost4096BytesAndLostWhenThePipeIsFull) {
    CRequestPipe pipe(false);
    // 12 header bytes and 4084 of payload make exactly 4096; one more byte is refused with nothing
    // written.
    EXPECT_TRUE(pipe.Write(1, std::string(4084, 'x')));
    EXPECT_EQ(Drain(pipe).size(), 4096u);
    EXPECT_FALSE(pipe.Write(1, std::string(4085, 'x')));
    EXPECT_EQ(Drain(pipe), "");
    // A full pipe refuses at once instead of blocking the sender.
    int n = 0;
    // The bound of 1000 ends the loop even if the pipe never reports itself full.
    while (pipe.Write(2, std::string(4084, 'y')) && n < 1000)
        ++n;
    EXPECT_LT(n, 1000);
    EXPECT_GT(n, 0);
    for (int i = 0; i < n; ++i) {
        CRequestPipe::SRequest r = pipe.Read();
        EXPECT_EQ(r.iID, 2);
        EXPECT_EQ(r.szPayload, std::string(4084, 'y'));
    }
    // The refused request left no partial bytes behind the n accepted ones.
    EXPECT_EQ(Drain(pipe), "");
}

TEST(RequestPipe, ReadsWholeRequestsThatArriveInPieces) {
    CRequestPipe pipe(true);
    const std::string cszReq = Bytes({5, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 'a', 'b', 'c'});
    NTest::CChild writer([&] {
        // Single bytes with pauses make Read() gather both header and payload from several short
        // reads.
        for (char ch : cszReq) {
            (void)!write(pipe.WriteID(), &ch, 1);
            usleep(2000);
        }
        pipe.Write(6, "d");
    });
    CRequestPipe::SRequest r = pipe.Read();
    EXPECT_EQ(r.iID, 5);
    EXPECT_EQ(r.szPayload, "abc");
    r = pipe.Read();
    EXPECT_EQ(r.iID, 6);
    EXPECT_EQ(r.szPayload, "d");
    EXPECT_EQ(writer.Wait().iExitStatus, 0);
}

TEST(RequestPipe, BlockingRequestLargerThanThePipeArrivesIntact) {
    CRequestPipe pipe(true);
    std::string szBig(300000, '\0');
    // Adding i / 251 breaks the 256-byte period of i * 7, so a lost or repeated block of 4096
    // bytes changes the content.
    for (size_t i = 0; i < szBig.size(); ++i)
        szBig[i] = static_cast<char>(i * 7 + i / 251);
    // The payload exceeds a default pipe's 64 KiB, so Write() blocks until the other process
    // reads.
    NTest::CChild writer([&] {
        if (!pipe.Write(9, szBig) || !pipe.Write(10, "next"))
            _exit(1);
    });
    CRequestPipe::SRequest r = pipe.Read();
    EXPECT_EQ(r.iID, 9);
    EXPECT_TRUE(r.szPayload == szBig);
    r = pipe.Read();
    EXPECT_EQ(r.iID, 10);
    EXPECT_EQ(r.szPayload, "next");
    EXPECT_EQ(writer.Wait().iExitStatus, 0);
}

TEST(RequestPipe, LengthAboveTheCapIsRefusedByWritersAndEndsTheReader) {
    CRequestPipe pipe(true);
    EXPECT_FALSE(pipe.Write(1, std::string(CRequestPipe::cuiMaxPayload + 1, 'x')));
    EXPECT_EQ(Drain(pipe), "");

    const std::string cszHeader = Bytes({4, 0, 0, 0, 0x01, 0x00, 0x10, 0, 0, 0, 0, 0}); // 1 MiB + 1
    // Written directly, since Write() refuses such a length. The header alone is enough: Read()
    // must reject the length before waiting for a payload.
    ASSERT_EQ(write(pipe.WriteID(), cszHeader.data(), cszHeader.size()), 12);
    NTest::SChildResult r = NTest::RunInChild([&] { pipe.Read(); });
    EXPECT_TRUE(r.fExited);
    EXPECT_EQ(r.iExitStatus, 1);
    EXPECT_NE(r.szStderr.find("request 4 announces 1048577 payload bytes (at most 1048576)"),
              std::string::npos)
        << r.szStderr;
}
