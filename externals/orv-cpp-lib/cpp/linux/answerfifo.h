#pragma once
// The answer FIFO of a process that waits for the user: the UDP request server writes the
// user's answer into it, the waiting process reads it in its event loop. An answer is the
// response (int32), and for an input form also the form's JSON length (uint64) and the JSON,
// native byte order; each answer is written with one write, so it arrives whole.

#include "base/filedesc.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

namespace NAnswerFifo {

// Longest form JSON an answer may carry (a datagram holds less).
constexpr uint64_t cuiMaxJson = 4096;

// Folder of the FIFOs for the effective user euid (root has its own).
std::string Folder(uid_t euid);
// "<folder>/orv-<pid>.logquery.fifo".
std::string Path(int iPID, uid_t euid);

// Creates root's folder with mode 0700 when it is missing; an existing folder of the same
// owner is set to 0700.
void PrepareRootFolder();
// Removes the FIFOs of an earlier run from the folder of the effective user.
void RemoveAll();

// Creates (mode 0600) and opens the FIFO of the own process for reading, without blocking;
// anything else found under its name (a link, a file, another user's FIFO) is removed and
// replaced. Not open when no FIFO of this user could be made.
CFileDesc OpenForReading(int iPID);

// Writes one whole answer into the FIFO of iPID without waiting. False, writing nothing, when
// that is not a FIFO of this user, no process reads it (the process has ended) or it is full.
bool Write(int iPID, const std::string &cszAnswer);

std::string PlainAnswer(int32_t iResp);
// The answer to a form; when cszJson is not a JSON object it is the plain answer, carrying no
// values, since a reader could not tell other bytes from plain answers that came with it.
std::string FormAnswer(int32_t iResp, const std::string &cszJson);

struct SAnswer {
    int32_t iResp = 0;
    std::string szJson; // a form's answer only
};
// Takes everything waiting in the FIFO and returns its first answer as the reader expects it.
// A form answer reaching a reader that waits for a plain answer is discarded whole, and the
// answer behind it (if any) is taken instead; a plain answer to a form carries no JSON.
// Whatever follows the answer taken is dropped. Answers that came together are told apart by
// their bytes: responses are 0 to 3 and a form's JSON is an object, which plain answers and the
// head of a form answer behind them never make.
std::optional<SAnswer> Read(int fd, bool fFormAwaited);
// Drops whatever is waiting in the FIFO (answers to earlier questions).
void Discard(int fd);

} // namespace NAnswerFifo
