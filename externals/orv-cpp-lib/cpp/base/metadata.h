#pragma once
// Type metadata: member labels that follow the translation locale, and a per-type registry
// that renders values as comparison text, display text and description.

#include "base/cstr.h"
#include "base/orvtypes.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace NMeta {

// A label is evaluated at each call, so it follows the current translation.
using LabelFn = std::function<CStr()>;

extern const LabelFn EmptyLabel;

struct SMemberLabel {
    SMemberLabel(LabelFn fnLabel) : Label(std::move(fnLabel)) {}
    SMemberLabel(const wchar_t* cwszText);
    SMemberLabel(uint_16 uiRes);
    LabelFn Label;
};

// Marker base of versioned data containers.
struct IsDataContainer {};

// Marker base of containers that hand out their elements through begin() and end().
struct IsIterable {};

struct STypeValue {
    STypeValue() = default;
    STypeValue(const CStr& szComp, const CStr& szDisp, const LabelFn& fnDesc)
        : szCompVal(szComp), szDispVal(szDisp), szDesc(fnDesc ? fnDesc() : CStr()) {}
    CStr szCompVal;
    CStr szDispVal;
    CStr szDesc;
    std::vector<STypeValue> vMember;
    std::vector<STypeValue> vBaseClass;
};

struct SMemberDesc {
    const void* p = nullptr;
    LabelFn Label;
    const void* p2 = nullptr;
};

using ValueFn = std::function<STypeValue&(const SMemberDesc&, STypeValue&)>;

STypeValue& NullValue(const SMemberDesc&, STypeValue&);

struct SMeta {
    SMeta(LabelFn fnLabel, size_t uiOff = 0, std::optional<uint64_t> uiOff2 = std::nullopt)
        : Label(std::move(fnLabel)), uiOffset(uiOff), puiOffset2(uiOff2) {}
    ValueFn Value = NullValue;
    LabelFn Label;
    const size_t uiOffset;
    const std::optional<uint64_t> puiOffset2;
};

LabelFn ParenLabel(const SMemberLabel& a, const SMemberLabel& b);
LabelFn CommaLabel(const SMemberLabel& a, const SMemberLabel& b);
LabelFn CommaLabel(const SMemberLabel& a, const SMemberLabel& b, const SMemberLabel& c);
// The string-table text of uiRes used as a printf-style format of iNumber.
LabelFn NumberedLabel(uint_16 uiRes, int iNumber);

CStr YesNo(bool f);
CStr GetNullValue();

// The description of an enumerator of E, as a label whose text is made when asked. Only declared
// here: each enumeration that is described specialises it beside its own declaration.
template <typename E> LabelFn EnumDescription(E eValue);

class CGlobal {
public:
    using TGlobalMap = std::unordered_map<std::type_index, SMeta>;
    static TGlobalMap& GetGlobalMap();
};

// The registered metadata of a type, or a default whose value and label are empty.
const SMeta& GetMeta(const std::type_info& cType);

} // namespace NMeta
