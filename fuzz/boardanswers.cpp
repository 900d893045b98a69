// The instrument board's answer stream as the board link reads it: commands with their
// acknowledgements and retries, the status and start-up queries, and the error bits of a status
// reply. The leading byte gives the number of exchanges, one byte each picks its kind; the rest is
// what the board sends. The line is one end of a socket pair that already holds those bytes and
// whose other end sends nothing more, so an answer that runs short fails at once instead of after
// its second; the other end takes the frames sent. The test clock passes the spacing.
// Promises: each exchange takes exactly its answer's bytes from the stream (or what is left) and
// sends its frame once a try; a command succeeds exactly when one of its tries read a whole
// acknowledgement with its start byte, id, checksum and the success status; a query succeeds
// exactly when its whole reply is valid, and the decoded reply holds the reply's bytes; an error
// text comes for each bit that came on.
#include "base/timetimer.h"
#include "fuzzcheck.h"
#include "hardware/boarderrors.h"
#include "hardware/boardlink.h"
#include "hardware/boardprotocol.h"
#include "processsetup.h"

#include <algorithm>
#include <bitset>
#include <sys/socket.h>
#include <unistd.h>

using namespace NBoardProtocol;

namespace {

// More than this is never sent in one run: it stays well within a socket's buffer.
constexpr size_t cuiMaxStream = 32768;

// What the board's stream holds, read as the link must read it.
class CStreamModel {
public:
    CStreamModel(const unsigned char *pch, size_t uiSize) : m_pch(pch), m_uiSize(uiSize) {}

    // The next uiSize bytes into pab (zeroed first); false when fewer were left.
    bool Take(unsigned char *pab, size_t uiSize) {
        std::memset(pab, 0, uiSize);
        const size_t n = std::min(uiSize, m_uiSize - m_uiPos);
        std::memcpy(pab, m_pch + m_uiPos, n);
        m_uiPos += n;
        return n == uiSize;
    }
    bool IsValid(const unsigned char *pab, size_t uiSize, uint8_t ubID) const {
        const uint16_t uiCrc = Checksum(pab, uiSize - 2);
        return pab[0] == ceStartID && pab[1] == ubID && pab[uiSize - 2] == (uiCrc & 0xFF) &&
               pab[uiSize - 1] == (uiCrc >> 8);
    }

private:
    const unsigned char *m_pch;
    size_t m_uiSize;
    size_t m_uiPos = 0;
};

uint32_t U32(const unsigned char *pch) {
    uint32_t ui;
    std::memcpy(&ui, pch, sizeof ui);
    return ui;
}

bool SameBits(float fl, const unsigned char *pch) { return std::memcmp(&fl, pch, sizeof fl) == 0; }

// The bytes the link has sent since the last call, taken off the board's end.
std::string Sent(int fdBoard) {
    std::string sz;
    char ach[4096];
    for (ssize_t n; (n = read(fdBoard, ach, sizeof ach)) > 0;)
        sz.append(ach, static_cast<size_t>(n));
    return sz;
}

void Command(CBoardLink &link, int fdBoard, CStreamModel &model, EMessageID eID, EChannel eChannel,
             const std::string &cszArgs) {
    bool fExpected = false;
    std::string szFrames;
    for (int iTry = 0; iTry < CBoardLink::ciTries && !fExpected; ++iTry) {
        unsigned char ab[ciAckSize];
        fExpected = model.Take(ab, sizeof ab) && model.IsValid(ab, sizeof ab, eID) && ab[2] == ceSuccessID;
        szFrames += Frame(eID, cszArgs);
    }
    NFuzz::Check(link.SendCommand(eChannel, eID, cszArgs) == fExpected,
                 "a command succeeds exactly when a try read a valid acknowledgement of success");
    NFuzz::Check(Sent(fdBoard) == szFrames, "each try sends the command's frame");
}

void Status(CBoardLink &link, int fdBoard, CStreamModel &model, CBoardErrors &errors,
            std::bitset<24> &rLast) {
    unsigned char ab[ciStatusReplySize];
    const bool fExpected = model.Take(ab, sizeof ab) && model.IsValid(ab, sizeof ab, ceGetStatus);
    SStatusReply s;
    NFuzz::Check(link.QueryStatus(s) == fExpected, "a status query succeeds exactly on a valid reply");
    NFuzz::Check(Sent(fdBoard) == Frame(ceGetStatus), "a query sends its frame");
    if (!fExpected)
        return;
    NFuzz::Check(s.uiFanSpeedHz == U32(ab + 2) && SameBits(s.flBlockOhms, ab + 6) &&
                     SameBits(s.flSmoothVolts, ab + 22) && SameBits(s.flPeltierCurrent, ab + 34) &&
                     std::memcmp(s.aubStatus, ab + 38, 3) == 0 && s.ubValveMask == ab[41] &&
                     SameBits(s.flCurrentIn, ab + 46) && s.ulSysTick == U32(ab + 50),
                 "the status reply holds the reply's bytes");
    const std::bitset<24> bits(s.aubStatus[0] | s.aubStatus[1] << 8 | s.aubStatus[2] << 16);
    const std::vector<CStr> vszNew = errors.Update(s.aubStatus);
    NFuzz::Check(vszNew.size() == (bits & ~rLast).count(), "one text for each bit that came on");
    for (const CStr &csz : vszNew)
        NFuzz::Check(!csz.IsEmpty(), "an error has its text");
    NFuzz::Check(errors.AnySet() == bits.any(), "errors are on exactly while a bit is on");
    rLast = bits;
}

void InitStatus(CBoardLink &link, int fdBoard, CStreamModel &model) {
    unsigned char ab[ciInitStatusReplySize];
    const bool fExpected = model.Take(ab, sizeof ab) && model.IsValid(ab, sizeof ab, ceGetInitStatus);
    SInitStatusReply s;
    NFuzz::Check(link.QueryInitStatus(s) == fExpected, "a start-up query succeeds exactly on a valid reply");
    NFuzz::Check(Sent(fdBoard) == Frame(ceGetInitStatus), "a query sends its frame");
    if (!fExpected)
        return;
    NFuzz::Check(SameBits(s.flDiag18, ab + 2) && SameBits(s.flDiag5Analog, ab + 14) &&
                     std::memcmp(s.szFirmwareVersion.data(), ab + 18, 12) == 0 &&
                     std::memcmp(s.szChipID.data(), ab + 30, 12) == 0 && s.uiReady == U32(ab + 42),
                 "the start-up reply holds the reply's bytes");
    NFuzz::Check(HWText(s.szFirmwareVersion).size() <= 12 && HWText(s.szChipID).size() <= 12,
                 "a board text stays within its field");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t uiSize) {
    static const NFuzz::CProcessSetup s_setup; // the syslog warning of a failed command goes nowhere
    CTimeTestClock clock;
    clock.SetPassWaits(true);

    NFuzz::CInput in(pData, uiSize);
    const unsigned uiExchanges = in.Take<uint8_t>();
    std::string szOps;
    for (unsigned i = 0; i < uiExchanges; ++i)
        szOps.push_back(static_cast<char>(in.Take<uint8_t>()));
    const std::string szStream = in.Rest().substr(0, cuiMaxStream);

    int afd[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, afd) != 0)
        abort();
    CFileDesc fdBoard(afd[1]);
    CBoardLink link;
    link.Adopt(CFileDesc(afd[0]));
    if (!WriteAll(fdBoard.Get(), szStream.data(), szStream.size()) || shutdown(fdBoard.Get(), SHUT_WR) != 0)
        abort();

    CStreamModel model(reinterpret_cast<const unsigned char *>(szStream.data()), szStream.size());
    CBoardErrors errors;
    std::bitset<24> bitsErrors;
    for (const char ch : szOps) {
        switch (static_cast<uint8_t>(ch) % 6) {
        case 0:
            Status(link, fdBoard.Get(), model, errors, bitsErrors);
            break;
        case 1:
            InitStatus(link, fdBoard.Get(), model);
            break;
        case 2:
            Command(link, fdBoard.Get(), model, ceSetValves, ceChannelValves,
                    ValvesArgs(ValvesFromMask(static_cast<uint8_t>(ch))));
            break;
        case 3:
            Command(link, fdBoard.Get(), model, ceSetLED, ceChannelSetLED, LEDArgs(1, 2, 3));
            break;
        case 4:
            Command(link, fdBoard.Get(), model, ceSetTempControl, ceChannelSetTempControl,
                    TempControlArgs(0.5f, 1200));
            break;
        case 5:
            Command(link, fdBoard.Get(), model, ceSetConfig, ceChannelValves, ConfigArgs());
            break;
        }
    }
    return 0;
}
