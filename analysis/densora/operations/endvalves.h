#pragma once
// The valve commands that open valves in the steps an operation's end runs (the end's vent and the
// vent's bypass). An end that meets a hardware error opens nothing from then on: the cancel that
// follows the error stops the end and the operation loop closes every valve; a command that comes
// in the short time before that cancel arrives does not go out either. Outside an end the commands
// go out as they are.

#include "hardware/valve.h"
#include "operations/hwport.h"
#include "operations/sharedstatusprocess.h"

namespace NOperation {

// rHW.SetValves(cvOpen, cvClose), unless the operation of cStatus is in its end (fIsTerminating) and
// the hardware reports an error: then nothing is sent (an end closes every valve before it opens
// any, so nothing is left to close either).
void SetValvesUnlessEndInError(CHWPort &rHW, const CSharedStatusProcess &cStatus, const TValveVector &cvOpen,
                               const TValveVector &cvClose);

} // namespace NOperation
