#pragma once
// Fmt: the one way a text with placeholders is filled. Format errors are switched off, so a
// (translated) text with too few or too many placeholders still gives a text: surplus arguments
// are dropped and missing ones stay empty.

#include "base/cstr.h"

#include <boost/format.hpp>

boost::format Fmt(const CStr &cszText);
// The translated text of a string-table id.
boost::format Fmt(unsigned int uiId);
