/*
 * Identifies a member by its class type, its own type and the raw bytes of its member pointer, and
 * uses that id as the key to what is registered about it. Registration code makes the id with
 * SMemberID::Of, passes it to the detail functions and can run from a static CInit; queries then
 * take an equal id. Objects and formatters travel as void pointers, so the registering and the
 * querying side must agree on the real type.
 */
#pragma once
// Per-class member lists with prompts and labels, and per-member formatter, default setter,
// relevance and use predicates and disable mask, registered at static-initialisation time.

#include "base/cstr.h"
#include "base/metadata.h"
#include "base/orvtypes.h"

#include <array>
#include <boost/variant.hpp>
#include <cstring>
#include <functional>
#include <typeindex>
#include <vector>

// Declarations are enough here, as CSubsetOptions is passed by reference and CUnitsStr appears
// only as a return type. Code that sets or calls fnToUnitsString needs the full CUnitsStr.
class CUnitsStr;
class CSubsetOptions;

namespace NDataContext {

namespace detail {
constexpr size_t cuiMemberPtrSize = 16;
}

struct SMemberID {
    SMemberID(const std::type_index& cClass, const std::type_index& cMember) : class_type(cClass), member_type(cMember) {}

    // The id of a data member; the unused bytes of the 16 stay zero so equal pointers give equal ids.
    template <typename C, typename M> static SMemberID Of(M C::*pMember) {
        static_assert(sizeof pMember <= detail::cuiMemberPtrSize, "member pointer too large");
        // C comes from the pointer's type, not from the name written: &Derived::x for an x
        // declared in Base is an M Base::*, so the id names Base and lookups search Base's member
        // list.
        SMemberID id(typeid(C), typeid(M));
        memcpy(id.hash.data(), &pMember, sizeof pMember);
        return id;
    }

    std::type_index class_type;
    std::type_index member_type;
    // Holds the bytes of the member pointer itself, not a digest of them; operator== compares all
    // 16.
    std::array<unsigned char, detail::cuiMemberPtrSize> hash{};
};

bool operator==(const SMemberID& a, const SMemberID& b);

struct SMemberIDHash {
    size_t operator()(const SMemberID& c) const;
};

enum EDataType { ceScalar = 0, ceAggregate = 1 };

using TPromptLabel = boost::variant<int, CStr>;

struct SMemberData {
    explicit SMemberData(const SMemberID& cId) : id(cId) {}

    SMemberID id;
    TPromptLabel prompt = 0;
    TPromptLabel label = 0;
    EDataType eDataType = ceScalar;
    // This and the three functions below stay empty unless registration sets them, and calling an
    // empty std::function throws std::bad_function_call.
    std::function<void*(void*)> fnGetPtr;
    std::function<CUnitsStr(const void*)> fnToUnitsString;
    std::function<void*(void*)> fnGetEditPtr;
    std::function<NMeta::SMeta()> fnGetSMeta;
};

using SMemberVect = std::vector<SMemberData>;
using FnSetDefault = std::function<void(void*)>;
using FnIsRelevant = std::function<bool(const void*)>;
using FnUsedIf = std::function<bool(const CSubsetOptions&)>;

namespace detail {
void AddTypeMember(const std::type_index& cClass, const SMemberData& cData);
void SetFormatter(const SMemberID& cId, const void* pFormatter);
void SetSetDefault(const SMemberID& cId, FnSetDefault fn);
void SetDisableStatus(const SMemberID& cId, uint_16 uiMask);
void AddIsRelevant(const SMemberID& cId, FnIsRelevant fn);
void AddRelevantDep(const SMemberID& cId, const SMemberID& cDependency);
void AddUsedIf(const SMemberID& cId, FnUsedIf fn);
} // namespace detail

// Runs a registration at once; static instances run them during static initialisation.
class CInit {
public:
    // fnInit is called but not kept, so what it captures by reference need only live until the
    // constructor returns.
    explicit CInit(const std::function<void()>& fnInit) { fnInit(); }
};

bool HasMembers(const std::type_index& cClass);
const SMemberVect& GetMembers(const std::type_index& cClass);
CStr GetPromptVoid(const SMemberID& cId);
CStr GetLabelVoid(const SMemberID& cId);
bool IsScalarVoid(const SMemberID& cId);

bool FormatterMapHas(const SMemberID& cId);
bool SetDefaultMapHas(const SMemberID& cId);
bool IsRelevantIfMapHas(const SMemberID& cId);
bool RelevantDepMapHas(const SMemberID& cId);
bool UsedIfMapHas(const SMemberID& cId);
bool DisableStatusMapHas(const SMemberID& cId);

const void* GetFormatterVoid(const SMemberID& cId);
void SetDefaultsVoid(const std::type_index& cClass, void* pObject);
bool IsRelevantVoid(const SMemberID& cId, const void* pObject);
bool IsUsedVoid(const SMemberID& cId, const CSubsetOptions& cOptions);
uint_16 GetDisableStatus(const SMemberID& cId);

} // namespace NDataContext
