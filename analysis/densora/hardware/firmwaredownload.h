#pragma once
// The firmware download of the instrument board, as the hardware interface process runs it between
// closing its line and setting it up again: the board restarted into its loader, programmed by
// dfu-util, started again by python3 with the board's reset module, and the progress shown in the
// shared record. The process handles no request and polls nothing meanwhile (three pauses of 10 s
// and the run times of the two programs).

#include "base/cstr.h"
#include "hardware/boardlink.h"
#include "hardware/hwstate.h"
#include "linux/sharedmemqueueprocess.h"

#include <string>
#include <vector>

namespace NFirmwareDownload {

// Whether a firmware path from the user interface may go to dfu-util: an existing regular file
// whose path does not begin with "-" (which dfu-util would take for an option).
bool IsAcceptableFile(const CStr &cszFilename);

// The download status text, translated, under the data lock; at most 63 bytes are kept.
void SetStatus(TSharedMemQueueProcess<SHWState> &rProcess, const char *cszText);

enum class EProgramEnd { ceSucceeded, ceFailed, ceNotStarted };

// Runs the program at cszPath with the arguments (no shell, standard input from /dev/null) and
// waits for it. ceFailed: it ended with a status other than 0 or through a signal; ceNotStarted:
// it could not be run, or its end could not be learnt (written to syslog).
EProgramEnd RunProgram(const std::string &cszPath, const std::vector<std::string> &vszArgs);

// The download of an acceptable file over the open line rLink, which it closes. Posts "Cannot
// program PCB." when dfu-util fails or either program cannot be run; the board is restarted all the
// same. The caller sets the line up again.
void Run(CBoardLink &rLink, TSharedMemQueueProcess<SHWState> &rProcess, const CStr &cszFilename);

} // namespace NFirmwareDownload
