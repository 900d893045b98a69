#pragma once
// The board emulator (tests/fixtures/board_emulator.py) run by /usr/bin/python3 for the length of
// a test: the instrument's control board on a pseudo-terminal, with a control channel and a log of
// every frame. The program under test opens SlavePath() as its serial device.

#include "base/filedesc.h"
#include "testsupport.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace NTest {

// One line of the emulator's frame log.
struct SBoardFrame {
    double dTimeMs;     // on the monotonic clock (CLOCK_MONOTONIC), as BoardClockMs()
    std::string szKind; // "rx" received, "tx" answered, "cut" trickle cut off, "bad" dropped bytes
    std::string szBytes;
};

// The valves, TEC current and fan setting as the board holds them, and the pressures of its gas
// model.
struct SBoardOutputs {
    int iValveMask = -1;
    double dCurrent = 0.0;
    int iFan = -1;
    double dPressure = 0.0;          // psia, in the transducer's volume
    double dSamplePressure = 0.0;    // psia
    double dReferencePressure = 0.0; // psia
};

class CBoardEmulator {
public:
    // vszExtraArgs go to the script (for example "--speed", "10").
    explicit CBoardEmulator(const std::vector<std::string> &vszExtraArgs = {});
    ~CBoardEmulator();
    CBoardEmulator(const CBoardEmulator &) = delete;
    CBoardEmulator &operator=(const CBoardEmulator &) = delete;

    const std::string &SlavePath() const { return m_szSlavePath; }
    pid_t PID() const { return m_pid; }
    // Ends the emulator now: the board is gone, its end of the line closed.
    void Kill();

    // Sends one control command (see the script) and returns what follows "ok" in its answer.
    // Throws when the emulator answers with an error or not at all.
    std::string Command(const std::string &cszLine);

    // Of every n frames from now on the board misses n-1 (neither carried out nor answered) and
    // answers the last, as on a bad cable; 1 answers every frame.
    void AnswerOneIn(int n) { Command("sparse " + std::to_string(n)); }

    // The board's outputs now (the "state" command); the defaults when the answer cannot be read.
    SBoardOutputs Outputs();

    // The log so far, only whole lines; only frames of one kind when cszKind is given.
    std::vector<SBoardFrame> Frames(const std::string &cszKind = "") const;
    // Waits until the log holds at least n frames of the kind (at most iTimeoutMs); returns them.
    std::vector<SBoardFrame> WaitForFrames(const std::string &cszKind, size_t n, int iTimeoutMs = 5000) const;

private:
    std::string ReadLine(int iTimeoutMs);
    // Kills the emulator and closes its pipes.
    void Stop();

    CTempDir m_dir{"orvboard"};
    pid_t m_pid = -1;
    CFileDesc m_fdControl; // the script's standard input
    CFileDesc m_fdAnswers; // its standard output
    std::string m_szBuffered;
    std::string m_szSlavePath;
};

// The clock of the frame log: CLOCK_MONOTONIC in milliseconds.
double BoardClockMs();

} // namespace NTest
