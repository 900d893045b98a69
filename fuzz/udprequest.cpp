// UDP request datagrams as the request server serves them: the five common requests and requests
// of several argument shapes (packed values, a record, a record with a flag, a final text, a query).
// Promises: a handler runs exactly when the payload holds its values, with the values' bytes and the
// rest of the payload as its text; a bool takes any byte, also inside a record with a decoder.
#include "fuzzcheck.h"
#include "linux/udpprocess.h"
#include "processsetup.h"

#include <cstddef>
#include <map>

namespace {

struct SRecord {
    int32_t i;
    double d;
    char ach[5];
};

// A record with a flag: read through its decoder.
struct SFlagged {
    int32_t i;
    bool f;
    char ach[3];
};

bool DecodeRecord(const char *pch, size_t uiSize, SFlagged &r) {
    if (!NRawRecord::Copy(pch, uiSize, r))
        return false;
    r.f = NRawRecord::Flag(pch, offsetof(SFlagged, f));
    return true;
}

// The payload of the datagram being served, for the handlers to check what they got.
const char *s_pPayload = nullptr;
size_t s_uiPayload = 0;
int s_iCalls = 0;

template <class T> T ValueAt(size_t uiOff) {
    T t;
    memcpy(&t, s_pPayload + uiOff, sizeof t);
    return t;
}

struct CHandlers {
    void Values(int32_t i, double d) {
        ++s_iCalls;
        NFuzz::Check(i == ValueAt<int32_t>(0) && memcmp(&d, s_pPayload + 4, 8) == 0,
                     "values come packed in order");
    }
    void FlagsAndText(bool f, uint16_t ui, const std::string &csz) {
        ++s_iCalls;
        NFuzz::Check(f == (s_pPayload[0] != 0), "a bool is any non-zero byte");
        NFuzz::Check(ui == ValueAt<uint16_t>(1), "values come packed in order");
        NFuzz::Check(csz == std::string(s_pPayload + 3, s_uiPayload - 3),
                     "the text is the rest of the payload");
    }
    void Record(SRecord s) {
        ++s_iCalls;
        NFuzz::Check(memcmp(&s, s_pPayload, sizeof s) == 0, "a record comes as its bytes");
    }
    void Text(const std::string &csz) {
        ++s_iCalls;
        NFuzz::Check(csz == std::string(s_pPayload, s_uiPayload), "the text is the whole payload");
    }
    void Flagged(const SFlagged &s) {
        ++s_iCalls;
        NFuzz::Check(s.f == (s_pPayload[4] != 0) && s.i == ValueAt<int32_t>(0) &&
                         memcmp(s.ach, s_pPayload + 5, 3) == 0,
                     "a record with a flag comes as its bytes, the flag any non-zero byte");
    }
    uint32_t Query() {
        ++s_iCalls;
        return 7;
    }
};

// What each of the own requests needs of the payload.
const std::map<unsigned, size_t> s_mapNeeded = {{1, 12}, {2, 3}, {3, sizeof(SRecord)},
                                                {4, 0},  {5, 0}, {6, sizeof(SFlagged)}};

CUDPProcess &Server() {
    static NFuzz::CProcessSetup s_setup;
    static CHandlers s_handlers;
    static CUDPProcess s_server(0);
    static bool s_fMapped = false;
    if (!s_fMapped) {
        CUDPProcess::CIDCallBackMap map;
        map[1] = s_server.MakeReq(&s_handlers, &CHandlers::Values);
        map[2] = s_server.MakeReq(&s_handlers, &CHandlers::FlagsAndText);
        map[3] = s_server.MakeReq(&s_handlers, &CHandlers::Record);
        map[4] = s_server.MakeReq(&s_handlers, &CHandlers::Text);
        map[5] = s_server.MakeReq(&s_handlers, &CHandlers::Query);
        map[6] = s_server.MakeReq(&s_handlers, &CHandlers::Flagged);
        s_server.SetRequestMap(std::move(map), {});
        s_fMapped = true;
    }
    return s_server;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t uiSize) {
    CUDPProcess &rServer = Server();
    if (uiSize > CUDPProcess::cuiMaxDatagram)
        return 0; // the server's loop drops longer datagrams before this
    // The request id is chosen among the served ones; the payload length field is not read.
    std::string szDatagram(reinterpret_cast<const char *>(pData), uiSize);
    if (szDatagram.size() >= 4) {
        static const uint32_t s_auiIds[] = {1, 2, 3, 4, 5, 10000, 10001, 10002, 10003, 10004, 99, 6};
        const uint32_t uiId = s_auiIds[static_cast<uint8_t>(szDatagram[0]) % (sizeof s_auiIds / 4)];
        memcpy(&szDatagram[0], &uiId, 4);
    }
    s_pPayload = szDatagram.data() + CUDPProcess::cuiHeaderSize;
    s_uiPayload =
        szDatagram.size() >= CUDPProcess::cuiHeaderSize ? szDatagram.size() - CUDPProcess::cuiHeaderSize : 0;
    s_iCalls = 0;
    rServer.OnRequest(szDatagram.size(), szDatagram.data());
    if (szDatagram.size() >= CUDPProcess::cuiHeaderSize) {
        uint32_t uiId;
        memcpy(&uiId, szDatagram.data(), 4);
        const auto it = s_mapNeeded.find(uiId);
        if (it != s_mapNeeded.end())
            NFuzz::Check(s_iCalls == (s_uiPayload >= it->second ? 1 : 0),
                         "a handler runs exactly when its values came");
    }
    return 0;
}
