/*
 * Moves values as raw bytes in one direction or the other, depending on which stream the archive
 * was built over. The stream's own state is the only error record: a failed transfer or a refused
 * count shows in IsValid, and further transfers then change nothing. Counts read from a stream are
 * held against ReadLimit before memory is sized by them, so a damaged count fails early.
 */
#include "base/dataarchive.h"

#include <cstring>

// Demands goodbit, so end-of-file alone also makes the archive invalid. Reading exactly the last
// byte does not set it; peeking past that byte does.
bool CDataArchive::IsValid() const {
    return IsLoading() ? GetIstream().rdstate() == std::ios::goodbit
                       : GetOstream().rdstate() == std::ios::goodbit;
}

void CDataArchive::SetBad() {
    if (IsLoading())
        GetIstream().clear(std::ios::badbit);
    else
        GetOstream().clear(std::ios::badbit);
}

void CDataArchive::Transfer(char* pBuff, size_t n) {
    if (IsLoading())
        GetIstream().read(pBuff, static_cast<std::streamsize>(n));
    else
        GetOstream().write(pBuff, static_cast<std::streamsize>(n));
}

bool CDataArchive::IsLittleEndian() {
    const uint16_t cui = 1;
    unsigned char ub;
    memcpy(&ub, &cui, 1);
    return ub == 1;
}

uint64_t CDataArchive::ReadLimit(std::istream& is) {
    std::streambuf* pBuf = is.rdbuf();
    if (!pBuf)
        return 0;
    // Ask the buffer directly, so that the stream's state bits are not touched.
    std::streampos posCur = pBuf->pubseekoff(0, std::ios::cur, std::ios::in);
    if (posCur == std::streampos(-1))
        return cuiReadCeiling;
    std::streampos posEnd = pBuf->pubseekoff(0, std::ios::end, std::ios::in);
    // The position goes back before the result is judged, so that measuring does not move the
    // reader.
    pBuf->pubseekpos(posCur, std::ios::in);
    if (posEnd == std::streampos(-1) || posEnd < posCur)
        return cuiReadCeiling;
    return static_cast<uint64_t>(posEnd - posCur);
}

bool CDataArchive::CheckReadCount(uint64_t uiCount, uint64_t uiMinBytes) {
    if (!IsLoading())
        return true;
    if (uiMinBytes == 0)
        uiMinBytes = 1;
    // Dividing the limit avoids the overflow a product could have: with 10 bytes left and 4 per
    // element, 10 / 4 = 2, so a count of 3 is refused.
    if (uiCount > ReadLimit(GetIstream()) / uiMinBytes) {
        SetBad();
        return false;
    }
    return true;
}

bool CDataArchive::ReadCount(uint32_t& ruiCount, uint64_t uiMinBytes) {
    Serialize(*this, ruiCount);
    return IsLoadingValid() && CheckReadCount(ruiCount, uiMinBytes);
}

void Serialize(CDataArchive& rAr, bool& rData) {
    if (rAr.IsLoadingValid()) {
        uint16_t ui = rData ? 1 : 0;
        rAr.SerializeAtomicLittleEndian(reinterpret_cast<char*>(&ui), sizeof ui);
        // A failed read keeps the old value.
        if (rAr.IsValid())
            rData = ui != 0;
    } else if (rAr.IsValid()) {
        uint16_t ui = rData ? 1 : 0;
        rAr.SerializeAtomicLittleEndian(reinterpret_cast<char*>(&ui), sizeof ui);
    }
}

void Serialize(CDataArchive& rAr, std::string& rszData) {
    uint32_t uiLen = static_cast<uint32_t>(rszData.size());
    rAr.SerializeAtomicLittleEndian(reinterpret_cast<char*>(&uiLen), sizeof uiLen);
    if (rAr.IsLoadingValid()) {
        if (!rAr.CheckReadCount(uiLen, 1))
            return;
        rszData.resize(uiLen);
    }
    // Also reached when reading the length failed; the stream then takes in nothing, and the text
    // stays as it was.
    rAr.SerializeUnsafeBuffer(rszData.data(), rszData.size());
}

void Serialize(CDataArchive& rAr, std::vector<bool>& raData) {
    uint32_t uiLen = static_cast<uint32_t>(raData.size());
    rAr.SerializeAtomicLittleEndian(reinterpret_cast<char*>(&uiLen), sizeof uiLen);
    if (rAr.IsLoadingValid()) {
        if (!rAr.CheckReadCount(uiLen, 2))
            return;
        // As the generic vector: grown as the elements arrive, up to the first that fails.
        if (uiLen < raData.size())
            raData.resize(uiLen);
        for (size_t i = 0; i < uiLen; ++i) {
            // vector<bool> gives no bool& to its packed elements, so each goes through the copy f.
            bool f = i < raData.size() && raData[i];
            Serialize(rAr, f);
            if (!rAr.IsValid())
                break;
            if (i == raData.size())
                raData.push_back(f);
            else
                raData[i] = f;
        }
    } else if (rAr.IsValid()) {
        for (size_t i = 0; i < raData.size(); ++i) {
            bool f = raData[i];
            Serialize(rAr, f);
        }
    }
}

// Same 16-bit form as the archive's bool.
template <> void Serialize<bool>(std::istream& is, bool& rData) {
    uint16_t ui = 0;
    is.read(reinterpret_cast<char*>(&ui), sizeof ui);
    if (is.good())
        rData = ui != 0;
}

template <> void Serialize<bool>(std::ostream& os, const bool& rData) {
    uint16_t ui = rData ? 1 : 0;
    os.write(reinterpret_cast<const char*>(&ui), sizeof ui);
}
