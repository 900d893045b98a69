#pragma once
// The firmware download of the instrument board, as the hardware interface process runs it between
// closing its line and setting it up again: the board restarted into its loader, programmed by
// dfu-util, started again by python3 with the board's reset module, and the progress shown in the
// shared record. The process polls nothing and serves no request meanwhile (three pauses and the
// run times of the two programs, each bounded by its time limit), but it keeps taking requests from
// its pipe (CQueueProcess::ReadAheadFor), so that no sender waits; they are served afterwards.

#include "base/cstr.h"
#include "base/timeinterval.h"
#include "hardware/boardlink.h"
#include "hardware/hwstate.h"
#include "linux/sharedmemqueueprocess.h"

#include <string>
#include <vector>

namespace NFirmwareDownload {

// The settings of a download: the pause after each step (the board restarts, the loader settles),
// and how long each program may run before it is killed.
struct STimes {
    CTimeInterval pause = CTimeInterval::Sec(10u);
    CTimeInterval dfuUtilLimit = CTimeInterval::Sec(180u);
    CTimeInterval resetLimit = CTimeInterval::Sec(60u);
};

// Why a firmware path from the user interface may not go to dfu-util, or "" when it may: it must
// name an existing regular file and not begin with "-" (which dfu-util would take for an option).
std::string RefusalOf(const CStr &cszFilename);

// The download status text, translated, under the data lock; at most 63 bytes are kept.
void SetStatus(TSharedMemQueueProcess<SHWState> &rProcess, const char *cszText);

enum class EProgramEnd { ceSucceeded, ceFailed, ceTimedOut, ceNotStarted };

// Runs the program at cszPath with the arguments (no shell, standard input from /dev/null) and
// waits for it at most limit, reading rProcess's requests ahead meanwhile. ceFailed: it ended with a
// status other than 0 or through a signal; ceTimedOut: it was killed at its limit; ceNotStarted: it
// could not be run, or its end could not be learnt. Every outcome but success is written to syslog.
EProgramEnd RunProgram(const std::string &cszPath, const std::vector<std::string> &vszArgs,
                       CTimeInterval limit, CQueueProcess &rProcess);

// The download of an acceptable file over the open line rLink, which it closes. Posts "Cannot
// program PCB." when dfu-util does not succeed or the reset program cannot be run or is killed; the
// board is restarted all the same. The caller sets the line up again.
void Run(CBoardLink &rLink, TSharedMemQueueProcess<SHWState> &rProcess, const CStr &cszFilename,
         const STimes &csTimes);

} // namespace NFirmwareDownload
