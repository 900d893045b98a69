/*
 * Makes pipes whose ends are close-on-exec from the start: pipe2 sets the flag as it creates them,
 * leaving no gap.
 */
#include "linux/filedesc.h"

#include "base/oserror.h"

#include <fcntl.h>
#include <unistd.h>

SPipe MakePipe(const std::string &cszObject, int iFlags) {
    int aiFd[2];
    SPipe sPipe;
    if (pipe2(aiFd, O_CLOEXEC | iFlags) != 0) {
        ReportOsError("pipe", cszObject);
        return sPipe;
    }
    sPipe.fdRead.Reset(aiFd[0]);
    sPipe.fdWrite.Reset(aiFd[1]);
    return sPipe;
}
