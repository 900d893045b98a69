#pragma once
// Helpers for the end paths of operations, which must run to their end whatever fails on the way:
// EndStep runs one step and writes its failure to syslog; TOnUnwind runs a step when its scope is
// left by an exception; TOnExit when its scope is left in any way. Their steps never throw.

#include "base/orvsyslog.h"

#include <exception>
#include <string>
#include <utility>

namespace NOperation {

template <class F> void EndStep(const char *cszStep, F &&fcn) noexcept {
    try {
        fcn();
    } catch (const std::exception &e) {
        WriteSyslogErr((std::string(cszStep) + " failed: " + e.what()).c_str());
    } catch (...) {
        WriteSyslogErr((std::string(cszStep) + " failed").c_str());
    }
}

template <class F> class TOnUnwind {
public:
    TOnUnwind(const char *cszStep, F fcn) : m_cszStep(cszStep), m_fcn(std::move(fcn)) {}
    ~TOnUnwind() {
        if (std::uncaught_exceptions() > m_ciUncaught)
            EndStep(m_cszStep, m_fcn);
    }
    TOnUnwind(const TOnUnwind &) = delete;
    TOnUnwind &operator=(const TOnUnwind &) = delete;

private:
    const char *m_cszStep;
    F m_fcn;
    const int m_ciUncaught = std::uncaught_exceptions();
};

template <class F> class TOnExit {
public:
    TOnExit(const char *cszStep, F fcn) : m_cszStep(cszStep), m_fcn(std::move(fcn)) {}
    ~TOnExit() { EndStep(m_cszStep, m_fcn); }
    TOnExit(const TOnExit &) = delete;
    TOnExit &operator=(const TOnExit &) = delete;

private:
    const char *m_cszStep;
    F m_fcn;
};

} // namespace NOperation
