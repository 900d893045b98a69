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

inline uint32_t Bits(float fl) {
    uint32_t ui;
    std::memcpy(&ui, &fl, sizeof ui);
    return ui;
}
