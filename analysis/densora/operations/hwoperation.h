#pragma once
// CHWOperation: the hardware calibrations, service operations and script operations that the
// operation process runs. For now each operation fails at once with a std::runtime_error (the
// operation loop ends it as an error); the operations themselves replace this.

#include "base/cstr.h"
#include "operations/hwport.h"
#include "operations/operenums.h"
#include "operations/sharedstatusprocess.h"

#include <cstdint>

class CHWProcess;

namespace NOperation {

class CHWOperation {
public:
    CHWOperation(uint32_t uiOperID, CHWPort &rHW, CSharedStatusProcess &rStatusProcess);
    CHWOperation(const CHWOperation &) = delete;
    CHWOperation &operator=(const CHWOperation &) = delete;

    void Temperature(ETempChannel eChannel);
    void Pressure();
    void OtherOperation(EOtherOperation eOper);
    void ScriptOperation(const CStr &cszScriptPath);

private:
    [[noreturn]] void NotAvailable(const char *cszWhat) const;

    uint32_t m_uiOperID;
};

} // namespace NOperation
