/*
 * Builds labels as closures that fetch their text when called, and keeps the registry that maps a
 * C++ type to its metadata. Composite labels hold copies of their parts' functions, so a change of
 * translation reaches them too. GetMeta looks a type up in the map that GetGlobalMap creates on
 * first use, and falls back to a shared default.
 */
#include "base/metadata.h"

#include <boost/format.hpp>
#include <memory>

namespace NMeta {
namespace {

// A null pointer needs no run-time initialisation, so static initialisers elsewhere can call
// GetGlobalMap before this file's own have run.
std::unique_ptr<CGlobal::TGlobalMap> s_pGlobalMap;

// Both vectors must have the same length, since the loop indexes vpSeps by part.
LabelFn Joined(std::vector<LabelFn> vParts, std::vector<const char*> vpSeps) {
    // vpSeps[i] follows part i.
    return [vParts, vpSeps]() {
        CStr sz;
        for (size_t i = 0; i < vParts.size(); ++i) {
            sz += vParts[i]();
            sz += vpSeps[i];
        }
        return sz;
    };
}

} // namespace

const LabelFn EmptyLabel = []() { return CStr(); };

SMemberLabel::SMemberLabel(const wchar_t* cwszText) {
    // The text is converted once and stays fixed, unlike a label made from a string id.
    CStr szText(cwszText);
    Label = [szText]() { return szText; };
}

SMemberLabel::SMemberLabel(uint_16 uiRes) : Label([uiRes]() { return CStr(static_cast<unsigned int>(uiRes)); }) {}

STypeValue& NullValue(const SMemberDesc&, STypeValue&) {
    static STypeValue s_value;
    // The returned object is shared by all calls, so it is emptied each time to drop what a caller
    // wrote into it.
    s_value = STypeValue();
    return s_value;
}

LabelFn ParenLabel(const SMemberLabel& a, const SMemberLabel& b) {
    // Parts "Length" and "mm" give "Length (mm)".
    return Joined({a.Label, b.Label}, {" (", ")"});
}

LabelFn CommaLabel(const SMemberLabel& a, const SMemberLabel& b) {
    return Joined({a.Label, b.Label}, {", ", ""});
}

LabelFn CommaLabel(const SMemberLabel& a, const SMemberLabel& b, const SMemberLabel& c) {
    return Joined({a.Label, b.Label, c.Label}, {", ", ", ", ""});
}

LabelFn NumberedLabel(uint_16 uiRes, int iNumber) {
    return [uiRes, iNumber]() {
        boost::format fmt;
        fmt.exceptions(boost::io::no_error_bits);
        fmt.parse(CStr(static_cast<unsigned int>(uiRes)).GetAsciiPtr());
        return CStr(fmt % iNumber);
    };
}

CStr YesNo(bool f) { return CStr(f ? 10348u : 10349u); }

CStr GetNullValue() { return CStr(10400u); }

CGlobal::TGlobalMap& CGlobal::GetGlobalMap() {
    if (!s_pGlobalMap)
        s_pGlobalMap = std::make_unique<TGlobalMap>();
    return *s_pGlobalMap;
}

const SMeta& GetMeta(const std::type_info& cType) {
    static const SMeta s_default(EmptyLabel);
    const CGlobal::TGlobalMap& rMap = CGlobal::GetGlobalMap();
    auto it = rMap.find(std::type_index(cType));
    return it == rMap.end() ? s_default : it->second;
}

} // namespace NMeta
