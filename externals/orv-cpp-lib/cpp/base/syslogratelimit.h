#pragma once
// CSyslogRateLimit: warnings about bad input from outside, at most one a second per kind, so that
// a flood of bad requests cannot fill the system log. The lines held back are counted, and the
// next line of their kind says how many there were.

#include "base/timetimer.h"

#include <map>
#include <string>

class CSyslogRateLimit {
public:
    // Writes cszText as a warning unless a line of cszKind was written less than a second ago.
    void Warning(const std::string &cszKind, const std::string &cszText);

private:
    struct SKind {
        CTimeTimer lastWritten;
        unsigned uiHeldBack = 0;
    };
    // One entry per kind: the kinds are the caller's fixed texts, never taken from the input.
    std::map<std::string, SKind> m_mKinds;
};
