/*
 * Keeps the registries in function-local statics: a member list for each class, and separate maps
 * from member id to formatter, default setter, predicates, dependencies and disable mask. The
 * detail functions fill them, and the queries look entries up with find, so asking about an
 * unknown member adds nothing. A missing entry has a neutral answer: relevant, used, no formatter,
 * empty text, mask 0. The maps have no lock, so registration has to be finished before several
 * threads query them.
 */
#include "base/datacontext.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace NDataContext {
namespace {

template <typename V> using TIdMap = std::unordered_map<SMemberID, V, SMemberIDHash>;

// A static inside a function is built on the first call, so a registration in another translation
// unit finds its map ready whatever the order of static initialisation.
std::unordered_map<std::type_index, SMemberVect>& s_TypeMap() {
    static std::unordered_map<std::type_index, SMemberVect> s_map;
    return s_map;
}
TIdMap<const void*>& s_FormatterMap() {
    static TIdMap<const void*> s_map;
    return s_map;
}
TIdMap<FnSetDefault>& s_SetDefaultMap() {
    static TIdMap<FnSetDefault> s_map;
    return s_map;
}
TIdMap<std::vector<FnIsRelevant>>& s_RelevantMap() {
    static TIdMap<std::vector<FnIsRelevant>> s_map;
    return s_map;
}
TIdMap<std::vector<SMemberID>>& s_RelemvantDepMap() {
    static TIdMap<std::vector<SMemberID>> s_map;
    return s_map;
}
TIdMap<std::vector<FnUsedIf>>& s_UsedIfMap() {
    static TIdMap<std::vector<FnUsedIf>> s_map;
    return s_map;
}
TIdMap<uint_16>& s_DisableStatusMap() {
    static TIdMap<uint_16> s_map;
    return s_map;
}

// The pointer leads into the class's vector, so it holds only until another member is added to
// that class.
const SMemberData* FindMember(const SMemberID& cId) {
    const SMemberVect& rv = GetMembers(cId.class_type);
    auto it = std::find_if(rv.begin(), rv.end(), [&](const SMemberData& c) { return c.id == cId; });
    return it == rv.end() ? nullptr : &*it;
}

struct CTextOf : boost::static_visitor<CStr> {
    // 0, the initial value of prompt and label, gives empty text. The cast picks the CStr
    // constructor for unsigned int.
    CStr operator()(int iRes) const { return iRes ? CStr(static_cast<unsigned int>(iRes)) : CStr(); }
    CStr operator()(const CStr& sz) const { return sz; }
};

CStr TextOf(const TPromptLabel& c) { return boost::apply_visitor(CTextOf(), c); }

void HashCombine(size_t& rSeed, size_t uiValue) {
    // Mixing the shifted seed into the sum makes the order of the values count. Seed 0 with value
    // 5 gives 0x9e3779be.
    rSeed ^= uiValue + 0x9e3779b9 + (rSeed << 6) + (rSeed >> 2);
}

// Dependencies already on the path are skipped, so a cycle cannot recurse for ever.
bool IsRelevant(const SMemberID& cId, const void* pObject, std::unordered_set<SMemberID, SMemberIDHash>& rsetPath) {
    auto itPred = s_RelevantMap().find(cId);
    // A member without predicates of its own is relevant at once, and its dependencies are not
    // looked at.
    if (itPred == s_RelevantMap().end())
        return true;
    for (const FnIsRelevant& fn : itPred->second)
        if (!fn(pObject))
            return false;
    auto itDep = s_RelemvantDepMap().find(cId);
    if (itDep == s_RelemvantDepMap().end())
        return true;
    rsetPath.insert(cId);
    for (const SMemberID& cDep : itDep->second) {
        // If A depends on B and B on A, the walk from A reaches B, finds A on the path and skips
        // it; A's own predicates have already passed by then.
        if (rsetPath.count(cDep))
            continue;
        if (!IsRelevant(cDep, pObject, rsetPath))
            return false;
    }
    // Needed only after a pass: a false result ends the whole walk, and the set is dropped with
    // it.
    rsetPath.erase(cId);
    return true;
}

} // namespace

bool operator==(const SMemberID& a, const SMemberID& b) {
    return a.class_type == b.class_type && a.member_type == b.member_type && a.hash == b.hash;
}

// The pointer bytes are left out, so members of one class with the same type share a hash value
// and operator== tells them apart. Equal ids still hash alike, as unordered_map requires.
size_t SMemberIDHash::operator()(const SMemberID& c) const {
    size_t uiSeed = 0;
    HashCombine(uiSeed, std::hash<std::type_index>()(c.class_type));
    HashCombine(uiSeed, std::hash<std::type_index>()(c.member_type));
    return uiSeed;
}

namespace detail {
// Members keep their registration order, and one registered twice is listed twice.
void AddTypeMember(const std::type_index& cClass, const SMemberData& cData) { s_TypeMap()[cClass].push_back(cData); }
// A second call for the same member replaces the first. The pointer is stored without ownership,
// so the formatter must outlive its use through this map.
void SetFormatter(const SMemberID& cId, const void* pFormatter) { s_FormatterMap()[cId] = pFormatter; }
void SetSetDefault(const SMemberID& cId, FnSetDefault fn) { s_SetDefaultMap()[cId] = std::move(fn); }
void SetDisableStatus(const SMemberID& cId, uint_16 uiMask) { s_DisableStatusMap()[cId] = uiMask; }
// Predicates accumulate instead of replacing each other, and all of them must hold for the member
// to be relevant.
void AddIsRelevant(const SMemberID& cId, FnIsRelevant fn) { s_RelevantMap()[cId].push_back(std::move(fn)); }
void AddRelevantDep(const SMemberID& cId, const SMemberID& cDependency) {
    s_RelemvantDepMap()[cId].push_back(cDependency);
}
void AddUsedIf(const SMemberID& cId, FnUsedIf fn) { s_UsedIfMap()[cId].push_back(std::move(fn)); }
} // namespace detail

bool HasMembers(const std::type_index& cClass) { return s_TypeMap().count(cClass) != 0; }

const SMemberVect& GetMembers(const std::type_index& cClass) {
    // Shared by all unregistered classes; a caller that kept this reference would not see members
    // registered later.
    static const SMemberVect s_empty;
    auto it = s_TypeMap().find(cClass);
    return it == s_TypeMap().end() ? s_empty : it->second;
}

CStr GetPromptVoid(const SMemberID& cId) {
    const SMemberData* p = FindMember(cId);
    return p ? TextOf(p->prompt) : CStr();
}

CStr GetLabelVoid(const SMemberID& cId) {
    const SMemberData* p = FindMember(cId);
    return p ? TextOf(p->label) : CStr();
}

bool IsScalarVoid(const SMemberID& cId) {
    const SMemberData* p = FindMember(cId);
    return p && p->eDataType == ceScalar;
}

bool FormatterMapHas(const SMemberID& cId) { return s_FormatterMap().count(cId) != 0; }
bool SetDefaultMapHas(const SMemberID& cId) { return s_SetDefaultMap().count(cId) != 0; }
bool IsRelevantIfMapHas(const SMemberID& cId) { return s_RelevantMap().count(cId) != 0; }
bool RelevantDepMapHas(const SMemberID& cId) { return s_RelemvantDepMap().count(cId) != 0; }
bool UsedIfMapHas(const SMemberID& cId) { return s_UsedIfMap().count(cId) != 0; }
bool DisableStatusMapHas(const SMemberID& cId) { return s_DisableStatusMap().count(cId) != 0; }

const void* GetFormatterVoid(const SMemberID& cId) {
    auto it = s_FormatterMap().find(cId);
    return it == s_FormatterMap().end() ? nullptr : it->second;
}

// Runs the setters in the order the members were registered; a member without a setter keeps its
// value. The void pointer carries no type, so pObject must be an object of the type those setters
// expect.
void SetDefaultsVoid(const std::type_index& cClass, void* pObject) {
    for (const SMemberData& c : GetMembers(cClass)) {
        auto it = s_SetDefaultMap().find(c.id);
        if (it != s_SetDefaultMap().end())
            it->second(pObject);
    }
}

bool IsRelevantVoid(const SMemberID& cId, const void* pObject) {
    std::unordered_set<SMemberID, SMemberIDHash> setPath;
    return IsRelevant(cId, pObject, setPath);
}

bool IsUsedVoid(const SMemberID& cId, const CSubsetOptions& cOptions) {
    auto it = s_UsedIfMap().find(cId);
    if (it == s_UsedIfMap().end())
        return true;
    for (const FnUsedIf& fn : it->second)
        if (!fn(cOptions))
            return false;
    return true;
}

// A result of 0 means either a registered 0 or no entry; DisableStatusMapHas tells them apart.
uint_16 GetDisableStatus(const SMemberID& cId) {
    auto it = s_DisableStatusMap().find(cId);
    return it == s_DisableStatusMap().end() ? 0 : it->second;
}

} // namespace NDataContext
