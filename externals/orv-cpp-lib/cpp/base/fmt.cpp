/*
 * Builds boost formats with their exceptions masked before any argument is fed in.
 */
#include "base/fmt.h"

boost::format Fmt(const CStr &cszText) {
    boost::format f(static_cast<const std::string &>(cszText));
    f.exceptions(boost::io::no_error_bits);
    return f;
}

boost::format Fmt(unsigned int uiId) { return Fmt(CStr(uiId)); }
