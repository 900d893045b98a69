// Archive readers: a reading archive over the input takes up to eight fields, each of a kind the
// leading bytes choose, over a string stream and over a pipe-like stream that refills in chunks.
// Promises: a text read without fault took at least its header; a text of the current form is
// UTF-8; texts and plain values read the same from both streams; nothing allocates far beyond
// the input (the allocation limit of the run watches).
#include "base/cstr.h"
#include "base/dataarchive.h"
#include "base/datacontainer.h"
#include "base/timedate.h"
#include "base/utf8convert.h"
#include "chunkstream.h"
#include "fuzzcheck.h"
#include "num/nummatrix.h"
#include "num/numpolynomial.h"
#include "num/numpolynomialextrap.h"
#include "num/numvector.h"

#include <sstream>
#include <stdexcept>

namespace {

// A stored record as the system writes them: a version byte, then fields by version.
class CRecord : public CDataContainer {
public:
    void SetDefaults() override {}
    uint_8 GetVersion() const override { return 2; }
    void SerializeData(CDataArchive &rAr, uint_8 ubVersion) override {
        Serialize(rAr, m_szName);
        Serialize(rAr, m_vdValues);
        Serialize(rAr, m_afFlags);
        if (ubVersion >= 2)
            Serialize(rAr, m_cWhen);
    }

private:
    CStr m_szName;
    std::vector<double> m_vdValues;
    std::array<bool, 6> m_afFlags{};
    CTimeDate m_cWhen;
};

// Bytes taken from the stream so far.
size_t Position(std::istream &is, const NFuzz::CChunkStreamBuf *pChunks, size_t uiSize) {
    if (pChunks)
        return pChunks->Consumed();
    const std::streampos pos = is.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
    return pos == std::streampos(-1) ? uiSize : static_cast<size_t>(pos);
}

std::string ReadText(CDataArchive &ar, std::istream &is, const NFuzz::CChunkStreamBuf *pChunks,
                     size_t uiSize) {
    const size_t uiBefore = Position(is, pChunks, uiSize);
    const bool fCurrent = CStr::CanRead32(is);
    CStr sz;
    Serialize(ar, sz);
    if (!ar.IsValid())
        return "";
    NFuzz::Check(Position(is, pChunks, uiSize) >= uiBefore + (fCurrent ? 7 : 8),
                 "a text read without fault took its whole header");
    if (fCurrent) {
        try {
            NUtf8::ToWide(sz);
        } catch (const std::range_error &) {
            NFuzz::Check(false, "a text of the current form is UTF-8");
        }
    }
    return sz;
}

// Reads one field of the kind and returns what it read of texts and plain values.
std::string ReadField(unsigned uiKind, CDataArchive &ar, std::istream &is,
                      const NFuzz::CChunkStreamBuf *pChunks, size_t uiSize) {
    switch (uiKind) {
    case 0:
        return ReadText(ar, is, pChunks, uiSize);
    case 1: {
        std::string sz;
        Serialize(ar, sz);
        break;
    }
    case 2: {
        std::vector<bool> v;
        Serialize(ar, v);
        break;
    }
    case 3: {
        std::vector<CStr> v(2);
        Serialize(ar, v);
        break;
    }
    case 4: {
        std::vector<double> v;
        Serialize(ar, v);
        break;
    }
    case 5: {
        std::vector<std::vector<uint16_t>> v;
        Serialize(ar, v);
        break;
    }
    case 6: {
        CTimeDate c;
        Serialize(ar, c);
        break;
    }
    case 7: {
        CRecord c;
        Serialize(ar, c);
        break;
    }
    case 8: {
        CNumVector<double> v;
        v.Read(is);
        break;
    }
    case 9: {
        CNumMatrix<double> a;
        a.Read(is);
        break;
    }
    case 10: {
        CNumPolynomial c;
        c.Read(is);
        break;
    }
    case 11: {
        CNumPolynomialExtrap c;
        c.Read(is);
        break;
    }
    case 12: {
        CStr sz("x");
        Serialize(ar, sz, is.peek() & 0x3F);
        return sz;
    }
    default: {
        uint32_t ui = 0;
        Serialize(ar, ui);
        return std::to_string(ui);
    }
    }
    return "";
}

// Up to eight fields, as long as the archive stays valid; the trace of what was read.
std::string ReadFields(uint32_t uiKinds, std::istream &is, const NFuzz::CChunkStreamBuf *pChunks,
                       size_t uiSize) {
    CDataArchive ar(is);
    std::string szTrace;
    for (int i = 0; i < 8 && ar.IsValid(); ++i) {
        szTrace += ReadField((uiKinds >> (4 * i)) & 0xF, ar, is, pChunks, uiSize);
        szTrace += ar.IsValid() ? "|" : "|bad";
    }
    return szTrace;
}

// Fields without counts read the same from any stream; counts are bounded differently where the
// stream cannot tell its length.
bool HasNoCounts(uint32_t uiKinds) {
    for (int i = 0; i < 8; ++i) {
        const unsigned uiKind = (uiKinds >> (4 * i)) & 0xF;
        if (uiKind != 0 && uiKind != 12 && uiKind != 15)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t uiSize) {
    NFuzz::CInput in(pData, uiSize);
    const uint32_t uiKinds = in.Take<uint32_t>(); // eight fields of four bits each
    const uint8_t ubChunk = in.Take<uint8_t>();   // the refill size of the pipe-like stream; 0: none
    const std::string szBytes = in.Rest();

    std::istringstream isString(szBytes);
    const std::string szTrace = ReadFields(uiKinds, isString, nullptr, szBytes.size());
    if (ubChunk != 0) {
        NFuzz::CChunkStreamBuf bufChunks(szBytes, ubChunk);
        std::istream isChunks(&bufChunks);
        const std::string szChunkTrace = ReadFields(uiKinds, isChunks, &bufChunks, szBytes.size());
        NFuzz::Check(!HasNoCounts(uiKinds) || szChunkTrace == szTrace,
                     "texts and values read from a pipe are those read from a string");
    }
    return 0;
}
