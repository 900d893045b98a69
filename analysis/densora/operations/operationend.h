#pragma once
// How an operation ends: its steps, then its end (the instrument put at rest) exactly once, then its
// own log line (the line of the way it ended, after anything still held), then the steps' exception
// goes on to the operation loop. What comes during the end (a failure of the end itself, a cancel of
// the hardware's for a reason of its own, which the cancel handler notes while an end runs, letting
// the end go on, or a board in error, whose cancel stops the end) changes the outcome only of steps
// that completed: the first way an operation ends is the one told and reported. A cancel noted in
// the end came before anything that stopped the end later (a failed reading of its vent). So the
// user reads the cause once, "Operation canceled." once, the operation's own line once, then the end
// notice.

#include "operations/operexceptions.h"
#include "operations/sharedstatusprocess.h"

#include <exception>

namespace NOperation {

// The English log lines of the three ways an operation ends.
struct SEndLines {
    const char *cszCompleted;
    const char *cszCanceled;
    const char *cszError;
};

// The status text emptied, then the line told after anything held.
void TellEndLine(CSharedStatusProcess &rStatus, const char *cszEnglish);

template <class FSteps, class FEnd>
void RunThenEnd(CSharedStatusProcess &rStatus, const SEndLines &cLines, FSteps &&fcnSteps, FEnd &&fcnEnd) {
    std::exception_ptr pEnded;
    const char *cszLine = cLines.cszCompleted;
    // Called inside a handler: the first exception stays the one that goes on.
    const auto Ended = [&](const char *cszEnglish) {
        if (pEnded)
            return;
        pEnded = std::current_exception();
        cszLine = cszEnglish;
    };
    const auto Run = [&](auto &&fcn) {
        try {
            fcn();
        } catch (const cancel_exception &) {
            Ended(cLines.cszCanceled);
        } catch (const error_exception &) {
            Ended(cLines.cszError);
        }
    };
    Run(fcnSteps);
    const bool cfStepsEnded = static_cast<bool>(pEnded);
    Run(fcnEnd);
    if (!cfStepsEnded && rStatus.CanceledDuringEnd()) {
        pEnded = std::make_exception_ptr(cancel_exception());
        cszLine = cLines.cszCanceled;
    }
    TellEndLine(rStatus, cszLine);
    if (pEnded)
        std::rethrow_exception(pEnded);
}

} // namespace NOperation
