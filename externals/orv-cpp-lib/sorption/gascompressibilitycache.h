#pragma once
// CGasCompressibilityCache: the process-wide cache of gas property tables, loaded by gas name
// from "<directory>/<gas>.fpi". It holds the four most recently loaded gases; a hit does not
// reorder them. Not locked: one thread.
//
// A table that Get returns stays valid until four later successful loads of other gases, or
// until InitCache sets another directory, which empties the cache. A lookup that fails changes
// nothing in the cache. Tables still cached are freed when the library is unloaded.

#include "base/cstr.h"
#include "sorption/gascompressibilitytable.h"

#include <memory>

class CGasCompressibilityCache {
public:
    CGasCompressibilityCache(const CGasCompressibilityCache &) = delete;
    CGasCompressibilityCache &operator=(const CGasCompressibilityCache &) = delete;

    // Sets the directory of the gas property files; another directory than before empties the cache.
    static void InitCache(const CStr &szDir);
    // The table of the gas, loaded on a miss; null when the name is not a plain file name (empty,
    // longer than 251 bytes, holding "/" or a zero byte, "." or "..") or its file cannot be
    // read, with the reason in GetLastError().
    static CGasCompressibilityTable *Get(const char *szGas);
    // Why the last Get gave null ("" after a successful one).
    static const CStr &GetLastError();

private:
    enum { ceSlots = 4 };
    static const size_t cuiMaxGasName = 251; // with ".fpi", the longest file name

    CGasCompressibilityCache() = default;
    void Init(const CStr &szDir);
    CGasCompressibilityTable *GetGas(const CStr &szGas);

    static CGasCompressibilityCache ms_cCache;

    CStr m_szDir;
    // Slot 0 is the most recently loaded; an empty name marks a free slot.
    CStr m_aszGas[ceSlots];
    std::unique_ptr<CGasCompressibilityTable> m_apCompress[ceSlots];
    CStr m_szLastError;
};
