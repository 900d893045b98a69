// The gas table cache: gas names from outside, loaded from the folder of gas property files. The
// input is a list of steps, each a byte and a chunk (a length byte, then that many bytes): with
// the byte's top bit set the chunk becomes the file of one of six gases "g0" to "g5", else the
// chunk is a gas name to get. Every input starts on an empty cache.
// Promises: only a gas whose file is in the folder is ever given, by the name the file has; a
// cached gas is given again as the same table until four other gases were loaded after it, and
// each table given stays valid while it is cached; a gas that is not given says why.
#include "fuzzcheck.h"
#include "sorption/gascompressibilitycache.h"
#include "tempfolder.h"

#include <algorithm>
#include <deque>
#include <utility>

namespace {

// More gases than the cache holds, so that loads evict.
constexpr uint8_t cuiGases = 6;
std::string GasOf(uint8_t ub) { return "g" + std::to_string((ub & 0x7F) % cuiGases); }

// Gases in the order of loading, the most recent first: what the cache must hold.
using TLoaded = std::deque<std::pair<std::string, CGasCompressibilityTable *>>;

void Get(const std::string &cszName, TLoaded &rLoaded) {
    CGasCompressibilityTable *p = CGasCompressibilityCache::Get(cszName.c_str());
    // The name as the cache sees it: up to its first zero byte.
    const std::string szName = cszName.substr(0, cszName.find('\0'));
    const auto it =
        std::find_if(rLoaded.begin(), rLoaded.end(), [&](const auto &c) { return c.first == szName; });
    if (it != rLoaded.end())
        NFuzz::Check(p == it->second, "a cached gas is given as the same table");
    else if (p) {
        NFuzz::Check(szName.size() == 2 && szName[0] == 'g' && szName[1] >= '0' && szName[1] < '0' + cuiGases,
                     "only a gas with a file is given");
        rLoaded.emplace_front(szName, p);
        if (rLoaded.size() > 4)
            rLoaded.pop_back();
    }
    NFuzz::Check((p != nullptr) == CGasCompressibilityCache::GetLastError().IsEmpty(),
                 "a gas not given says why");
    for (const auto &c : rLoaded)
        (void)c.second->GetMolecularWeight(); // freed too early, this is a use after free
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t uiSize) {
    static const NFuzz::CTempFolder s_folder;
    static const NFuzz::CTempFolder s_empty;
    CGasCompressibilityCache::InitCache(s_empty.Dir());
    CGasCompressibilityCache::InitCache(s_folder.Dir());
    for (uint8_t ub = 0; ub < cuiGases; ++ub)
        unlink(s_folder.Path(GasOf(ub) + ".fpi").c_str());

    NFuzz::CInput in(pData, uiSize);
    TLoaded loaded;
    while (in.Left() > 0) {
        const uint8_t ubStep = in.Take<uint8_t>();
        const std::string szChunk = in.TakeText(in.Take<uint8_t>());
        if (ubStep & 0x80)
            s_folder.Write(GasOf(ubStep) + ".fpi", szChunk);
        else
            Get(szChunk, loaded);
    }
    return 0;
}
