#include "operations/hwoperation.h"

#include <stdexcept>
#include <string>

namespace NOperation {

CHWOperation::CHWOperation(uint32_t uiOperID, CHWPort &, CSharedStatusProcess &) : m_uiOperID(uiOperID) {}

void CHWOperation::NotAvailable(const char *cszWhat) const {
    throw std::runtime_error(std::string(cszWhat) + " is not available (operation " +
                             std::to_string(m_uiOperID) + ")");
}

void CHWOperation::Temperature(ETempChannel) { NotAvailable("the temperature calibration"); }

void CHWOperation::Pressure() { NotAvailable("the pressure calibration"); }

void CHWOperation::OtherOperation(EOtherOperation) { NotAvailable("the service operation"); }

void CHWOperation::ScriptOperation(const CStr &) { NotAvailable("the script operation"); }

} // namespace NOperation
