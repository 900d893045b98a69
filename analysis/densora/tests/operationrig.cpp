#include "operationrig.h"

#include "hardware/densorastrings.h"
#include "hwtestsupport.h"
#include "linux/loguipython.h"
#include "log-query/logquery.h"
#include "operations/operexceptions.h"
#include "pycnometry/pycstrings.h"

#include <unistd.h>

namespace NTest {

namespace {

CWebAppStandin &AtTheAddress(CWebAppStandin &rWeb, CTempPlatformPaths &rPaths) {
    rPaths.Change([&](SPlatformPaths &r) { r.szWebAppAddress = rWeb.Address(); });
    return rWeb;
}

} // namespace

COperationRig::SLogChannel::SLogChannel(const CWebAppStandin &cWeb) {
    CLogUIPython::Init(LogRoot(cWeb), true);
}

COperationRig::SLogChannel::~SLogChannel() { NLogQuery::ResetForTests(); }

COperationRig::SStringTables::SStringTables() {
    CStr::InitStringTable({&g_densora_id_lookup, &g_pycnometry_id_lookup, &g_baselib_id_lookup});
}

COperationRig::SStringTables::~SStringTables() { CStr::InitStringTable({}); }

COperationRig::COperationRig(const std::vector<std::string> &vszWebArgs)
    : m_web(0, vszWebArgs), m_log(AtTheAddress(m_web, m_paths)), m_status(nullptr) {
    m_clock.SetPassWaits(true);
}

COperationRig::~COperationRig() = default;

void COperationRig::CancelAt(uint32_t uiMs) {
    const int fd = m_port.WakeDescriptor();
    m_status.Wait().AddReadEventHandler(fd, [fd] {
        char ch;
        if (read(fd, &ch, 1) == 1)
            throw NOperation::cancel_exception();
    });
    m_port.WakeAt(uiMs);
}

} // namespace NTest
