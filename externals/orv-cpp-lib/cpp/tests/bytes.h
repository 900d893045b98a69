#pragma once
// Byte strings for exact binary layouts.
#include <initializer_list>
#include <string>

inline std::string Bytes(std::initializer_list<int> il) {
    std::string sz;
    for (int i : il)
        sz.push_back(static_cast<char>(i));
    return sz;
}
