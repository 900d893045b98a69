#pragma once
// Plain records that travel as their raw bytes (shared memory, UDP payloads and replies, request
// pipes) and arrive from outside. A record that holds flags (bool) cannot simply be copied from
// such bytes: a bool object holding another byte than 0 or 1 is undefined behaviour. Such a record
// has a decoder beside it, found by argument-dependent lookup,
//     bool DecodeRecord(const char *pch, size_t uiSize, R &r);
// which refuses a buffer shorter than the record, copies it, then sets every flag from "its byte
// is not 0" (NRawRecord::Copy and Flag below). The UDP payload reader and the UDP client decode
// with it; SerializeRaw reads a record's archive form through it.

#include "base/dataarchive.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace NRawRecord {

// Copies the record's bytes; false (r untouched) when the buffer is shorter than the record. The
// caller sets every flag with Flag before anything reads it.
template <class R> bool Copy(const char *pch, size_t uiSize, R &r) {
    static_assert(std::is_trivially_copyable_v<R>, "only plain records travel as raw bytes");
    if (uiSize < sizeof(R))
        return false;
    std::memcpy(static_cast<void *>(&r), pch, sizeof(R));
    return true;
}

// The flag whose byte lies at uiOffset of the record's bytes pch.
inline bool Flag(const char *pch, size_t uiOffset) { return pch[uiOffset] != 0; }

template <class R, class = void> struct THasDecoder : std::false_type {};
template <class R>
struct THasDecoder<
    R, std::void_t<decltype(DecodeRecord(std::declval<const char *>(), size_t(), std::declval<R &>()))>>
    : std::true_type {};

// The record out of sizeof(R) bytes: through its decoder when it has one, else copied.
template <class R> void Read(const char *pch, R &r) {
    if constexpr (std::is_same_v<R, bool>)
        r = Flag(pch, 0);
    else if constexpr (THasDecoder<R>::value)
        DecodeRecord(pch, sizeof(R), r);
    else
        Copy(pch, sizeof(R), r);
}

// The archive form of a raw record: exactly its bytes, padding included, no version. A reading
// archive that holds fewer bytes ends bad and leaves the record as it was.
template <class R> void SerializeRaw(CDataArchive &rAr, R &r) {
    static_assert(std::is_trivially_copyable_v<R>, "only plain records travel as raw bytes");
    if (!rAr.IsLoading()) {
        rAr.SerializeUnsafeBuffer(reinterpret_cast<char *>(&r), sizeof(R));
        return;
    }
    std::array<char, sizeof(R)> ach;
    rAr.SerializeUnsafeBuffer(ach.data(), ach.size());
    if (rAr.IsValid())
        Read(ach.data(), r);
    else
        rAr.SetBad();
}

} // namespace NRawRecord
