#pragma once
// What every fuzz target uses: the libFuzzer entry point, a way to stop on a broken promise (the
// sanitizers stop on memory and undefined-behaviour faults by themselves), and a reader of the
// input's leading bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t uiSize);

namespace NFuzz {

// Aborts with the broken promise, so that the input is kept as a crash.
inline void Check(bool fHolds, const char *cszPromise) {
    if (!fHolds) {
        fprintf(stderr, "broken promise: %s\n", cszPromise);
        abort();
    }
}

// Takes the input from the front: fixed-size values first, the rest as a text or stream.
class CInput {
public:
    CInput(const uint8_t *pData, size_t uiSize) : m_p(pData), m_uiLeft(uiSize) {}

    // The next value's bytes, or 0 bytes once the input is used up.
    template <typename T> T Take() {
        T t{};
        const size_t n = m_uiLeft < sizeof t ? m_uiLeft : sizeof t;
        memcpy(&t, m_p, n);
        m_p += n;
        m_uiLeft -= n;
        return t;
    }
    // The next bytes, at most uiMax of them.
    std::string TakeText(size_t uiMax) {
        const size_t n = m_uiLeft < uiMax ? m_uiLeft : uiMax;
        std::string sz(reinterpret_cast<const char *>(m_p), n);
        m_p += n;
        m_uiLeft -= n;
        return sz;
    }
    size_t Left() const { return m_uiLeft; }
    std::string Rest() const { return std::string(reinterpret_cast<const char *>(m_p), m_uiLeft); }

private:
    const uint8_t *m_p;
    size_t m_uiLeft;
};

} // namespace NFuzz
