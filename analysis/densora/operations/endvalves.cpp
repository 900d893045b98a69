/*
 * Gates a valve command on the operation's shared status and the hardware's error state.
 */
#include "operations/endvalves.h"

namespace NOperation {

void SetValvesUnlessEndInError(CHWPort &rHW, const CSharedStatusProcess &cStatus, const TValveVector &cvOpen,
                               const TValveVector &cvClose) {
    // Both are read anew each call; HasHWError is asked only while terminating.
    if (cStatus.GetStatus().fIsTerminating && rHW.HasHWError())
        return;
    rHW.SetValves(cvOpen, cvClose);
}

} // namespace NOperation
