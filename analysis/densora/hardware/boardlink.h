#pragma once
// CBoardLink: the serial line to the instrument board as the hardware interface process uses it:
// the device set-up, frames out, answers in with a time-out, commands with their retries, and the
// spacing of messages per channel. Only that process opens the line; its request handlers run
// between status polls, so a command and a query never overlap.
//
// Every exchange flushes both queues first, so the late answer of an earlier exchange is never
// taken for the next one. The read of one answer has one second in all, however the bytes come.
// A device that goes away (a USB unplug hangs the line up) is noticed at the next read.
//
// The link counts the tries in a row, of commands and queries alike, that got no valid answer; any
// valid answer (also one that reports a command as not carried out) ends the count.
//
// A stop asked of the process (CProcess::StopRequested) ends the wait for an answer at once with
// CStopped, until the process leaves the board safe (StopCutsWaitsShort(false)).

#include "base/filedesc.h"
#include "base/timeinterval.h"
#include "hardware/boardprotocol.h"
#include "hardware/channelspacing.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

class CQueueProcess;

class CBoardLink {
public:
    enum EOpenResult { ceOpened, ceCannotOpen, ceCannotGetAttributes, ceCannotSetAttributes };

    static constexpr int ciTries = 5;
    static const CTimeInterval cReadTimeout;

    // Thrown out of a wait for an answer once a stop is asked of the process.
    class CStopped : public std::runtime_error {
    public:
        CStopped() : std::runtime_error("the process was asked to stop") {}
    };

    // Opens the device non-blocking and sets it up raw: 8 data bits, no parity, one stop bit, no
    // flow control, 921600 baud; VMIN and VTIME stay as they were. A failure leaves it closed.
    // A failure is written to syslog unless fQuiet (the device is looked for again and again).
    EOpenResult Open(const std::string &cszDevice, bool fQuiet = false);
    // Takes a line that is already open and set up: a stand-in of the device (e.g. one end of a
    // socket pair) where no terminal is wanted, as in fuzzing.
    void Adopt(CFileDesc fd) { m_fd = std::move(fd); }
    void Close() { m_fd.Reset(); }
    bool IsOpen() const { return m_fd.IsOpen(); }
    // The device has gone since it was opened: nothing will come through the line any more.
    bool HasGone() const { return m_fGone; }
    // The tries since the last valid answer.
    int FailedInARow() const { return m_iFailedInARow; }
    // The tries that got no valid answer, in all: a caller compares two counts.
    unsigned FailedInAll() const { return m_uiFailedInAll; }
    // While it waits for an answer, the link also reads the queue's requests ahead, so that no
    // sender waits for the board; while the queue's list is full it waits for the board alone.
    void AlsoReadAheadWhileWaiting(CQueueProcess &rQueue) { m_pReadAhead = &rQueue; }
    // Whether a stop asked of the process ends the wait for an answer (CStopped); true at first.
    void StopCutsWaitsShort(bool f) { m_fStopCutsShort = f; }

    void WaitRemainderIfNotFirst(EChannel eChannel) { m_spacing.WaitRemainderIfNotFirst(eChannel); }

    // Discards both queues of the line, then writes the frame of the message.
    void SendMessage(NBoardProtocol::EMessageID eID, const std::string &cszArgs = std::string());
    // Reads exactly uiSize bytes within cReadTimeout in all; throws CStopped (see above).
    bool ReadSerial(void *pData, size_t uiSize);
    // Reads and checks an acknowledgement of command eID; rubStatus gets its status byte, 0 when
    // that byte did not arrive.
    bool ReadResponse(NBoardProtocol::EMessageID eID, uint8_t &rubStatus);

    // A command: the channel's spacing once, then up to iTries tries until one is acknowledged
    // as carried out. False when none was, at once when the line is closed.
    bool SendCommand(EChannel eChannel, NBoardProtocol::EMessageID eID, const std::string &cszArgs,
                     int iTries = ciTries);
    // The same, each try with the arguments that cfcnArgs gives just before it is sent.
    bool SendCommand(EChannel eChannel, NBoardProtocol::EMessageID eID,
                     const std::function<std::string()> &cfcnArgs, int iTries = ciTries);
    // One try of a command after the channel's spacing, for a caller that retries on its own
    // terms: true when it was acknowledged as carried out; nothing is written to syslog.
    bool TryCommand(EChannel eChannel, NBoardProtocol::EMessageID eID, const std::string &cszArgs);
    // One try of a query: false when no valid reply came.
    bool QueryStatus(NBoardProtocol::SStatusReply &rsReply);
    bool QueryInitStatus(NBoardProtocol::SInitStatusReply &rsReply);

private:
    // Counts a try by whether it got a valid answer; returns that.
    bool Counted(bool fAnswered);
    bool TryOnce(NBoardProtocol::EMessageID eID, const std::string &cszArgs);
    template <size_t N> bool Query(NBoardProtocol::EMessageID eID, unsigned char (&rab)[N]);

    CFileDesc m_fd;
    bool m_fGone = false;
    int m_iFailedInARow = 0;
    unsigned m_uiFailedInAll = 0;
    CQueueProcess *m_pReadAhead = nullptr;
    bool m_fStopCutsShort = true;
    CChannelSpacing m_spacing;
};
