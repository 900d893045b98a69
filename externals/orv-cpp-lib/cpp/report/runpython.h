#pragma once
// CRunPython: a long-lived python3 child that runs one block of python3 code after another, so
// that rendering a graph does not pay for the interpreter's start and matplotlib's import each
// time. A bootstrap script in the process's rendering folder (report/renderfolder.h) reads blocks
// from the child's standard input, each framed as a 4-byte length in the machine's byte order
// followed by the code, executes each in the script's own namespace (names defined by one block
// stay defined for the next) and answers each with the line "DONE: OK", or "DONE: FAIL" when the
// block raised.
//
// A block has a time limit (TimeLimit, 20 s unless set), from the start of its writing to its
// answer, measured on CTimeTimer's clock: a child that takes longer (hung, or stopped) is killed,
// which is written to syslog, and the call fails.
//
// A child that has ended is noticed (end of its output, or a write that meets a closed pipe with
// SIGPIPE held back) and the call fails at once; the process's shared child (Run) is started anew
// on the next call, and so it is in a process forked from its owner, which never touches its
// parent's child. Run finds a shared child that ended since the last call before it gives it the
// block, and gives a block on which a child ended without an answer once to a new child, so that
// no block is lost to a child killed just before it came (a block that ends its child itself runs
// twice). An answer line is known by its end, so output of a block that lacks a final line end
// cannot hide it.

#include "base/timeinterval.h"

#include <boost/process/child.hpp>
#include <boost/process/pipe.hpp>
#include <string>
#include <sys/types.h>

class CTimeTimer;

class CRunPython {
public:
    // The ten lines that the child runs (253 bytes).
    static const char *const cszBootstrap;

    // Writes the bootstrap script to a new file in the process's rendering folder, through the
    // descriptor that created it, and starts python3 -u on it (python3 from BasePlatformPaths()).
    // Throws boost::process::process_error when the file or a pipe cannot be made or python3
    // cannot be started; nothing is left behind then.
    CRunPython();
    // Kills and reaps the child and removes the script file. In a process forked from the one that
    // started them, leaves both alone.
    ~CRunPython();
    CRunPython(const CRunPython &) = delete;
    CRunPython &operator=(const CRunPython &) = delete;

    // Sends szCmd as one block and waits for its answer: true for "DONE: OK". False for
    // "DONE: FAIL", for a block longer than its length field can say, when the child has ended
    // (it is reaped, not restarted), when the time limit passed (the child is killed), and in a
    // process forked from the one that started it. Lines the block prints before its answer are
    // skipped. Throws boost::process::process_error on a failure of the pipes other than a closed
    // reader.
    bool Execute(const std::string &szCmd);
    // Execute on the process's one shared child, started on the first call, and started again
    // when the previous one has ended, belongs to the parent of a forked process, or was started
    // from another python3 path than the one now in BasePlatformPaths(). A block on which the
    // child ended without an answer is given once to a new child.
    static bool Run(const std::string &szCmd);

    // The time limit of each block, for every child of this process (20 s unless set).
    static CTimeInterval TimeLimit();
    static void SetTimeLimit(CTimeInterval limit);

    // The child's process id and the script's path, as long as this object lives.
    pid_t GetPid() const { return m_pid; }
    const std::string &GetScriptPath() const { return m_szTmpNamePy; }
    // The child can still take blocks from this process.
    bool IsUsable() const;
    const std::string &GetPython3() const { return m_szPython3; }

private:
    enum EOutcome {
        ceOk,
        ceFailed,   // "DONE: FAIL", or a block too long
        ceEnded,    // the child ended without an answer, before the block or in it
        ceTimedOut, // the time limit passed; the child was killed
    };
    EOutcome ExecuteBlock(const std::string &szCmd);
    // Kills the child if it still runs and reaps it.
    void EndChild();
    // Reaps the child when it has ended; true while it runs.
    bool ChildRuns();
    // Writes the frame of szCmd; ceOk when all of it is in the pipe.
    EOutcome WriteFrame(const std::string &szCmd, const CTimeTimer &cStarted);
    // Reads the child's output up to the end of the answer line, the first line that ends in
    // "DONE: OK" or "DONE: FAIL"; ceEnded when the output ends first.
    EOutcome ReadAnswer(const CTimeTimer &cStarted);

    boost::process::pipe m_pin;
    boost::process::pipe m_pout;
    boost::process::child m_processPython;
    std::string m_szTmpNamePy;
    std::string m_szPython3;
    std::string m_szPending; // output read past the last answer line
    pid_t m_pidOwner;
    pid_t m_pid = -1;
    bool m_fRunning = false;
};
