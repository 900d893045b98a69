#pragma once
// Byte strings for exact binary layouts, and the bits of a float for results exact to the last bit.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

inline std::string Bytes(std::initializer_list<int> il) {
    std::string sz;
    for (int i : il)
        sz.push_back(static_cast<char>(i));
    return sz;
}

// The bytes of a value or record as it lies in memory: the form the archives store numbers in and
// shared records and pipes carry (this host's order: little-endian).
template <typename T> std::string BytesOf(const T &r) {
    return std::string(reinterpret_cast<const char *>(&r), sizeof r);
}
inline std::string U16(uint16_t u) { return BytesOf(u); }
inline std::string U32(uint32_t u) { return BytesOf(u); }
inline std::string U64(uint64_t u) { return BytesOf(u); }
inline std::string I32(int32_t i) { return BytesOf(i); }
inline std::string F64(double d) { return BytesOf(d); }

// A stored text: tag E0, version 1, byte count, the UTF-16 units of an ASCII text and a 0 unit.
inline std::string StoredText(const std::string &csz) {
    if (csz.empty())
        return Bytes({0xE0, 1, 0, 0, 0, 0, 0});
    std::string sz = Bytes({0xE0, 1, 0}) + U32(static_cast<uint32_t>(2 * csz.size() + 2));
    for (char ch : csz)
        sz += std::string(1, ch) + '\0';
    return sz + Bytes({0, 0});
}

inline uint32_t Bits(float fl) {
    uint32_t ui;
    std::memcpy(&ui, &fl, sizeof ui);
    return ui;
}
