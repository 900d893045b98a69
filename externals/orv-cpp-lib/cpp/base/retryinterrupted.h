#pragma once
// Retrying a call into the operating system that a signal interrupted.

#include <cerrno>

// Calls fnCall until it does not fail with EINTR; returns its last result. For calls that fail
// with a negative result and errno (read, write, poll, waitpid, semop, ...). Not for close:
// a descriptor is gone after close, interrupted or not.
template <class FnCall> auto RetryInterrupted(FnCall fnCall) -> decltype(fnCall()) {
    for (;;) {
        auto result = fnCall();
        if (!(result < 0 && errno == EINTR))
            return result;
    }
}
