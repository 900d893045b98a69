/*
 * Carries commands and queries to the board over a serial line and checks what comes back. Each
 * exchange drops old bytes, sends one frame and reads an answer of known size within a single time
 * limit, then counts whether a valid answer came. Commands also need a success status in the
 * answer and can be repeated; queries decode the reply into a structure. The device has to be
 * opened first.
 */
#include "hardware/boardlink.h"

#include "base/orvsyslog.h"
#include "base/oserror.h"
#include "base/timetimer.h"
#include "linux/process.h"
#include "linux/queueprocess.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace NBoardProtocol;

const CTimeInterval CBoardLink::cReadTimeout = CTimeInterval::Sec(1u);

CBoardLink::EOpenResult CBoardLink::Open(const std::string &cszDevice, bool fQuiet) {
    // The old descriptor is given up before the new open, so a failed attempt does not leave the
    // previous connection in use.
    m_fd.Reset();
    m_fGone = false;
    // Non-blocking, so that waiting is done in ppoll with its time limit and not in read; O_NOCTTY
    // keeps the device from becoming the controlling terminal.
    CFileDesc fd(open(cszDevice.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.IsOpen()) {
        // Quiet covers this failure only; the attribute errors below are reported in either case.
        if (!fQuiet)
            ReportOsError("open", cszDevice);
        return ceCannotOpen;
    }
    termios s;
    if (tcgetattr(fd.Get(), &s) != 0) {
        ReportOsError("tcgetattr", cszDevice);
        return ceCannotGetAttributes;
    }
    tcflush(fd.Get(), TCIOFLUSH);
    // The frames are binary: with these translations left on, a data byte equal to a carriage
    // return or an XON/XOFF character would be altered or swallowed.
    s.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXANY | IXOFF);
    s.c_oflag &= ~(OPOST | ONLCR);
    s.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    s.c_cflag |= CS8 | CREAD | CLOCAL;
    s.c_lflag &= ~(ECHO | ECHOE | ECHONL | ICANON | ISIG);
    if (cfsetspeed(&s, B921600) != 0 || tcsetattr(fd.Get(), TCSANOW, &s) != 0) {
        ReportOsError("tcsetattr", cszDevice);
        return ceCannotSetAttributes;
    }
    // The member takes the descriptor only once the line is fully set up, so the earlier returns
    // leave the link closed.
    m_fd = std::move(fd);
    return ceOpened;
}

void CBoardLink::SendMessage(EMessageID eID, const std::string &cszArgs) {
    // Drops what is left of an earlier answer, such as one that came after its time limit;
    // otherwise the next read would take it for the answer to this frame.
    tcflush(m_fd.Get(), TCIOFLUSH);
    const std::string szFrame = Frame(eID, cszArgs);
    // Start byte, id, argument block and checksum, each in a write of its own. A frame lost here
    // shows as a missing answer.
    const char *pch = szFrame.data();
    WriteAll(m_fd.Get(), pch, 1);
    WriteAll(m_fd.Get(), pch + 1, 1);
    if (!cszArgs.empty())
        WriteAll(m_fd.Get(), pch + 2, cszArgs.size());
    // The checksum is the last two bytes: with 3 argument bytes the writes start at offsets 0, 1,
    // 2 and 5 of a 7-byte frame.
    WriteAll(m_fd.Get(), pch + 2 + cszArgs.size(), 2);
}

// Fills the whole buffer or returns false; on failure the buffer may hold the part that came. The
// time limit covers all the bytes together, not each one.
bool CBoardLink::ReadSerial(void *pData, size_t uiSize) {
    if (!IsOpen())
        return false;
    auto *pch = static_cast<unsigned char *>(pData);
    size_t uiGot = 0;
    const CTimeTimer timer;
    while (uiGot < uiSize) {
        if (m_fStopCutsShort && CProcess::StopRequested())
            throw CStopped();
        // What one wait leaves of the second carries over to the next.
        const CTimeInterval elapsed = timer.Elapsed();
        if (elapsed >= cReadTimeout)
            return false;
        // poll ignores a negative descriptor, so without a read-ahead source the second entry
        // stays silent.
        pollfd asPoll[2] = {{m_fd.Get(), POLLIN, 0},
                            {m_pReadAhead != nullptr ? m_pReadAhead->ReadAheadID() : -1, POLLIN, 0}};
        const uint32_t cuiLeftMs = (cReadTimeout - elapsed).MilliSeconds();
        // With 250 ms gone, 750 ms are left: 0 s and 750000000 ns.
        const timespec csLeft = {static_cast<time_t>(cuiLeftMs / 1000),
                                 static_cast<long>(cuiLeftMs % 1000) * 1000000};
        const auto Poll = [&](const sigset_t *pMask) { return ppoll(asPoll, 2, &csLeft, pMask); };
        // A stop that comes after the look above ends the wait too.
        const int iReady = m_fStopCutsShort ? CProcess::WaitUnlessStopped(Poll) : Poll(nullptr);
        if (iReady == 0 || (iReady < 0 && errno != EINTR))
            return false;
        if (iReady < 0)
            continue; // a signal: a stop, or wait again for what is left of the second
        if ((asPoll[1].revents & POLLIN) != 0)
            m_pReadAhead->ReadAhead();
        // Hung up: the device has gone.
        if ((asPoll[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            m_fGone = true;
            return false;
        }
        if ((asPoll[0].revents & POLLIN) == 0)
            continue;
        const ssize_t n = RetryInterrupted([&] { return read(m_fd.Get(), pch + uiGot, uiSize - uiGot); });
        // Woken without data to take; the loop waits on within the same time limit.
        if (n < 0 && errno == EAGAIN)
            continue;
        if (n <= 0)
            return false;
        uiGot += static_cast<size_t>(n);
    }
    return true;
}

bool CBoardLink::ReadResponse(EMessageID eID, uint8_t &rubStatus) {
    // Zeroed: a read that fails early reports no stale status.
    unsigned char ab[ciAckSize] = {};
    const bool fComplete = ReadSerial(ab, sizeof ab);
    rubStatus = ab[2];
    return fComplete && IsValidAnswer(ab, sizeof ab, eID);
}

// Wraps the fixed arguments in a function, so both forms share one retry loop.
bool CBoardLink::SendCommand(EChannel eChannel, EMessageID eID, const std::string &cszArgs, int iTries) {
    return SendCommand(
        eChannel, eID, [&] { return cszArgs; }, iTries);
}

bool CBoardLink::SendCommand(EChannel eChannel, EMessageID eID, const std::function<std::string()> &cfcnArgs,
                             int iTries) {
    if (!IsOpen())
        return false;
    WaitRemainderIfNotFirst(eChannel);
    // The arguments are made anew for each try. A try fails on a missing or invalid answer and
    // also on a valid one whose status is not success.
    for (int iTry = 0; iTry < iTries; ++iTry)
        if (TryOnce(eID, cfcnArgs()))
            return true;
    WriteSyslogWarning(("CBoardLink: command " + std::to_string(eID) + " not carried out after " +
                        std::to_string(iTries) + " tries")
                           .c_str());
    return false;
}

bool CBoardLink::TryCommand(EChannel eChannel, EMessageID eID, const std::string &cszArgs) {
    if (!IsOpen())
        return false;
    WaitRemainderIfNotFirst(eChannel);
    return TryOnce(eID, cszArgs);
}

// Two failures and then an answer take the count in a row through 1, 2 and 0, while the total
// stays at 2.
bool CBoardLink::Counted(bool fAnswered) {
    m_iFailedInARow = fAnswered ? 0 : m_iFailedInARow + 1;
    if (!fAnswered)
        ++m_uiFailedInAll;
    return fAnswered;
}

bool CBoardLink::TryOnce(EMessageID eID, const std::string &cszArgs) {
    SendMessage(eID, cszArgs);
    uint8_t ubStatus = 0;
    // A refusal by the board still counts as answered: it resets the failures in a row, yet the
    // try returns false.
    return Counted(ReadResponse(eID, ubStatus)) && ubStatus == ceSuccessID;
}

// The array's size sets how many bytes are awaited, so each caller passes a buffer of exactly its
// reply's size.
template <size_t N> bool CBoardLink::Query(EMessageID eID, unsigned char (&rab)[N]) {
    std::memset(rab, 0, N);
    SendMessage(eID);
    return Counted(ReadSerial(rab, N) && IsValidAnswer(rab, N, eID));
}

bool CBoardLink::QueryStatus(SStatusReply &rsReply) {
    unsigned char ab[ciStatusReplySize];
    // On failure the caller's structure keeps its former contents.
    if (!Query(ceGetStatus, ab))
        return false;
    rsReply = SStatusReply::Decode(ab);
    return true;
}

bool CBoardLink::QueryInitStatus(SInitStatusReply &rsReply) {
    unsigned char ab[ciInitStatusReplySize];
    if (!Query(ceGetInitStatus, ab))
        return false;
    rsReply = SInitStatusReply::Decode(ab);
    return true;
}
