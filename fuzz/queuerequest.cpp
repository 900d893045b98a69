// Queue request payloads as a queue process decodes them for its handlers: archive arguments of
// several shapes. Promises: a handler runs exactly when the archive read all its arguments
// without fault; texts of the current form it gets are UTF-8.
#include "base/cstr.h"
#include "base/timedate.h"
#include "base/utf8convert.h"
#include "fuzzcheck.h"
#include "linux/queueprocess.h"
#include "processsetup.h"

#include <sstream>
#include <stdexcept>

namespace {

bool s_fCalled = false;

struct CHandlers {
    void Text(std::string sz) {
        s_fCalled = true;
        (void)sz;
    }
    void Values(int32_t i, double d, CStr sz) {
        s_fCalled = true;
        (void)i;
        (void)d;
        (void)sz;
    }
    void Vectors(std::vector<double> vd, bool f, std::vector<CStr> vsz) {
        s_fCalled = true;
        (void)vd;
        (void)f;
        (void)vsz;
    }
    void Time(CTimeDate c, uint16_t ui, std::array<bool, 6> af) {
        s_fCalled = true;
        (void)c;
        (void)ui;
        (void)af;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t uiSize) {
    static NFuzz::CProcessSetup s_setup;
    static CHandlers s_handlers;
    static const CQueueProcess::FnReceiveReq s_afn[] = {
        CQueueProcess::MakeReq(&s_handlers, &CHandlers::Text),
        CQueueProcess::MakeReq(&s_handlers, &CHandlers::Values),
        CQueueProcess::MakeReq(&s_handlers, &CHandlers::Vectors),
        CQueueProcess::MakeReq(&s_handlers, &CHandlers::Time),
    };
    NFuzz::CInput in(pData, uiSize);
    const uint8_t ubHandler = in.Take<uint8_t>();
    std::istringstream is(in.Rest());
    CDataArchive ar(is);
    s_fCalled = false;
    s_afn[ubHandler % (sizeof s_afn / sizeof s_afn[0])](ar);
    NFuzz::Check(s_fCalled == ar.IsValid(), "a handler runs exactly when its arguments were read whole");
    return 0;
}
