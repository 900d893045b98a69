/*
 * Keeps recently loaded gas tables in two parallel arrays, names and owning pointers, searched
 * slot by slot and filled from the front. The static functions forward to one shared object, so
 * every caller sees the same directory, slots and error text. The directory set through InitCache
 * prefixes each file path, so it has to be set before the lookups that depend on it.
 */
#include "sorption/gascompressibilitycache.h"

#include <string>

CGasCompressibilityCache CGasCompressibilityCache::ms_cCache;

void CGasCompressibilityCache::InitCache(const CStr &szDir) { ms_cCache.Init(szDir); }

CGasCompressibilityTable *CGasCompressibilityCache::Get(const char *szGas) {
    return ms_cCache.GetGas(CStr(szGas ? szGas : ""));
}

const CStr &CGasCompressibilityCache::GetLastError() { return ms_cCache.m_szLastError; }

void CGasCompressibilityCache::Init(const CStr &szDir) {
    if (szDir == m_szDir)
        return;
    m_szDir = szDir;
    for (int i = 0; i < ceSlots; ++i) {
        m_aszGas[i].Empty();
        m_apCompress[i].reset();
    }
}

CGasCompressibilityTable *CGasCompressibilityCache::GetGas(const CStr &szGas) {
    const std::string &cszGas = szGas;
    m_szLastError.Empty();
    // The name picks a file in the directory, never another directory.
    if (cszGas.empty() || cszGas.size() > cuiMaxGasName ||
        cszGas.find_first_of(std::string("/\0", 2)) != std::string::npos || cszGas == "." || cszGas == "..") {
        m_szLastError = "not a gas name: \"" + cszGas + "\"";
        return nullptr;
    }
    for (int i = 0; i < ceSlots; ++i)
        if (m_aszGas[i] == szGas)
            return m_apCompress[i].get();
    // Load first: a gas that cannot be loaded evicts nothing.
    auto pTable = std::make_unique<CGasCompressibilityTable>();
    if (!pTable->ReadFromFile(static_cast<const std::string &>(m_szDir) + "/" + cszGas + ".fpi")) {
        m_szLastError = pTable->GetReadError();
        return nullptr;
    }
    // Shifting from the end copies each slot before it is overwritten: A, B, C, D becomes A, A, B,
    // C, and slot 0 then takes the new gas. Moving C's pointer onto D's frees D's table.
    for (int i = ceSlots - 1; i > 0; --i) {
        m_aszGas[i] = m_aszGas[i - 1];
        m_apCompress[i] = std::move(m_apCompress[i - 1]);
    }
    m_aszGas[0] = szGas;
    m_apCompress[0] = std::move(pTable);
    return m_apCompress[0].get();
}
