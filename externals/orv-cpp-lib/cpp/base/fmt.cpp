#include "base/fmt.h"

boost::format Fmt(const CStr &cszText) {
    // Errors are switched off before the text is parsed: an ill-formed directive ("100%") then
    // stays text instead of throwing out of whatever reports the message.
    boost::format f;
    f.exceptions(boost::io::no_error_bits);
    f.parse(static_cast<const std::string &>(cszText));
    return f;
}

boost::format Fmt(unsigned int uiId) { return Fmt(CStr(uiId)); }
