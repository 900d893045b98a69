#pragma once
// CDataArchive: the binary little-endian archive over an input or an output stream, and the
// Serialize family that reads or writes a value by the archive's direction.

#include <array>
#include <boost/variant.hpp>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

class CDataArchive {
public:
    // Counts and sizes read from a stream whose remaining length is unknown are refused above this.
    static constexpr uint64_t cuiReadCeiling = 16u * 1024u * 1024u;

    explicit CDataArchive(std::istream& is) : m_stream(&is) {}
    explicit CDataArchive(std::ostream& os) : m_stream(&os) {}

    bool IsLoading() const { return m_stream.which() == 0; }
    bool IsValid() const;
    bool IsLoadingValid() const { return IsValid() && IsLoading(); }
    void SetBad();

    void SerializeAtomicLittleEndian(char* pBuff, size_t n) { Transfer(pBuff, n); }
    void SerializeUnsafeBuffer(char* pBuff, size_t n) { Transfer(pBuff, n); }

    std::istream& GetIstream() const { return *boost::get<std::istream*>(m_stream); }
    std::ostream& GetOstream() const { return *boost::get<std::ostream*>(m_stream); }

    static bool IsLittleEndian();

    // The most bytes a reader may still take from the stream: what is left in it when the
    // stream can tell, otherwise cuiReadCeiling.
    static uint64_t ReadLimit(std::istream& is);

    // On a reading archive: true when uiCount elements of at least uiMinBytes each can still
    // be in the stream; otherwise marks the archive bad and returns false. Always true when writing.
    bool CheckReadCount(uint64_t uiCount, uint64_t uiMinBytes);
    // On a reading archive: reads a uint32 count of elements of at least uiMinBytes each into
    // ruiCount; true when the archive is still valid and the count passed CheckReadCount.
    bool ReadCount(uint32_t& ruiCount, uint64_t uiMinBytes);

private:
    void Transfer(char* pBuff, size_t n);

    boost::variant<std::istream*, std::ostream*> m_stream;
};

// Overloads of the base library.
void Serialize(CDataArchive& rAr, bool& rData);
void Serialize(CDataArchive& rAr, std::string& rszData);
void Serialize(CDataArchive& rAr, std::vector<bool>& raData);

template <typename T> void Serialize(std::istream& is, T& rData);
template <typename T> void Serialize(std::ostream& os, const T& rData);
template <> void Serialize<bool>(std::istream& is, bool& rData);
template <> void Serialize<bool>(std::ostream& os, const bool& rData);

// Scalars and enumerations: their own sizeof(T) bytes.
template <typename T>
std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T>> Serialize(CDataArchive& rAr, T& rubData) {
    rAr.SerializeAtomicLittleEndian(reinterpret_cast<char*>(&rubData), sizeof(T));
}

// Fixed arrays: the elements in order, no count.
template <typename T, size_t N> void Serialize(CDataArchive& rAr, std::array<T, N>& raData) {
    for (T& r : raData)
        Serialize(rAr, r);
}

namespace NDataArchive {
template <typename T, typename = void> struct THasMinSerializedSize : std::false_type {};
template <typename T>
struct THasMinSerializedSize<T, std::void_t<decltype(T::cuiMinSerializedSize)>> : std::true_type {};

// The fewest bytes one element of T takes in the archive (for bounding counts). A type of its
// own states it as a static member cuiMinSerializedSize.
template <typename T> constexpr uint64_t MinSerializedSize() {
    if constexpr (std::is_same_v<T, bool>)
        return 2;
    else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
        return sizeof(T);
    else if constexpr (THasMinSerializedSize<T>::value)
        return T::cuiMinSerializedSize;
    else
        return 1;
}
} // namespace NDataArchive

// Vectors: a uint32 count, then the elements. A reading vector keeps its first elements to be
// read over, drops the surplus and grows only as elements arrive: the count comes from outside and
// an element may take far more memory than bytes. Reading stops at the first element that fails;
// a new element that failed is not kept.
template <typename T> void Serialize(CDataArchive& rAr, std::vector<T>& rData) {
    uint32_t uiLen = static_cast<uint32_t>(rData.size());
    rAr.SerializeAtomicLittleEndian(reinterpret_cast<char*>(&uiLen), sizeof uiLen);
    if (!rAr.IsLoading()) {
        for (T& r : rData)
            Serialize(rAr, r);
        return;
    }
    if (!rAr.IsValid() || !rAr.CheckReadCount(uiLen, NDataArchive::MinSerializedSize<T>()))
        return;
    if (uiLen < rData.size())
        rData.erase(rData.begin() + uiLen, rData.end());
    for (size_t i = 0; i < uiLen && rAr.IsValid(); ++i) {
        const bool fNew = i == rData.size();
        if (fNew)
            rData.emplace_back();
        Serialize(rAr, rData[i]);
        if (fNew && !rAr.IsValid())
            rData.pop_back();
    }
}

// Plain records between processes of the same build: the raw bytes as they lie in memory.
template <typename T> void SerializeSameArch(CDataArchive& rAr, T& rData) {
    static_assert(std::is_trivially_copyable_v<T>, "only plain records travel as raw bytes");
    rAr.SerializeUnsafeBuffer(reinterpret_cast<char*>(&rData), sizeof(T));
}
