#pragma once
// How an operation ends early: a cancel request, or a failure with its reason. Both travel by
// exception through the running operation's waits; the operation loop catches them.

#include "records/operenums.h"

#include <exception>

namespace NOperation {

class cancel_exception : public std::exception {};

class error_exception : public std::exception {
public:
    explicit error_exception(EError eError) : m_ceError(eError) {}
    EError GetError() const { return m_ceError; }

private:
    const EError m_ceError;
};

} // namespace NOperation
