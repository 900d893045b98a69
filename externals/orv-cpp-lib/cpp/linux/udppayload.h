#pragma once
// The payload forms of UDP requests: values as their raw bytes packed one after the other
// without alignment, optionally followed by a text that takes the rest of the datagram.

#include "base/rawrecord.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace NUDPPayload {

template <class A> constexpr bool IsText = std::is_same_v<std::decay_t<A>, std::string>;

template <class A> constexpr void CheckValue() {
    static_assert(std::is_trivially_copyable_v<A> && !std::is_array_v<A> && !std::is_pointer_v<A>,
                  "UDP values travel as raw bytes: plain values and records only");
}

// Copies one value out of the payload. A bool takes any non-zero byte as true: a bool object
// holding another byte value than 0 or 1 is undefined behaviour. A record with flags comes
// through its decoder (base/rawrecord.h).
template <class V> void ReadValue(V &r, const char *pch) { NRawRecord::Read(pch, r); }

// Copies packed values out of the payload into aligned storage; false (and nothing read) when
// the payload is shorter than they are. ruiUsed is the size of the values.
template <class... V>
bool ReadValues(size_t uiSize, const char *pData, std::tuple<V...> &rt, size_t &ruiUsed) {
    (CheckValue<V>(), ...);
    ruiUsed = (sizeof(V) + ... + 0);
    if (uiSize < ruiUsed)
        return false;
    size_t uiOff = 0;
    std::apply([&](auto &...r) { ((ReadValue(r, pData + uiOff), uiOff += sizeof r), ...); }, rt);
    return true;
}

template <class... A> constexpr bool LastIsText() {
    if constexpr (sizeof...(A) == 0)
        return false;
    else
        return IsText<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>;
}

// The argument types of a handler as stored values: all of them, or all but a final text.
template <class... A> struct SArgs {
    static constexpr bool cfText = LastIsText<A...>();
    static constexpr size_t cuiValues = sizeof...(A) - (cfText ? 1 : 0);

    template <size_t... I>
    static auto Values(std::index_sequence<I...>)
        -> std::tuple<std::decay_t<std::tuple_element_t<I, std::tuple<A...>>>...>;
    using TValues = decltype(Values(std::make_index_sequence<cuiValues>()));
};

// Appends the raw bytes of a value, or the bytes of a text, to a payload.
template <class A> void Append(std::string &rsz, const A &c) {
    if constexpr (IsText<A>) {
        rsz += c;
    } else {
        CheckValue<A>();
        rsz.append(reinterpret_cast<const char *>(&c), sizeof c);
    }
}

} // namespace NUDPPayload
