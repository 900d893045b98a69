/*
 * Converts valve lists and record bytes into arrays indexed by EValve, testing each listed value
 * before it serves as an index.
 */
#include "hardware/valve.h"

#include "base/orvsyslog.h"

#include <string>

TValveStates ValveStatesOf(const TValveBytes &cab) {
    TValveStates af = {};
    for (int e = 0; e < ceValveNum; ++e)
        af[e] = cab[e] != 0;
    return af;
}

TValveBytes ValveBytesOf(const TValveVector &cv, const char *cszCaller) {
    TValveBytes ab = {};
    // A valve listed twice just sets its byte to 1 again.
    for (EValve e : cv)
        if (IsValveOrTell(e, cszCaller))
            ab[e] = 1;
    return ab;
}

bool IsValveOrTell(EValve e, const char *cszCaller) {
    if (e >= 0 && e < ceValveNum)
        return true;
    WriteSyslogWarning((std::string(cszCaller) + ": no valve " + std::to_string(e) + ", left out").c_str());
    return false;
}
