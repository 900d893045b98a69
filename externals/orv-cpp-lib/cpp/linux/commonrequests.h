#pragma once
// The requests that every queue process and the UDP request server serve: the user's unit
// selections, translation locale and time zone, which each process applies and forwards to the
// processes below it, and the user's answers, which the UDP request server passes to the waiting
// process.

#include "linux/requestprotocol.h"

#include <cstdint>
#include <string>

namespace NCommonRequest {

// The unit-selection JSON: selection name to choice id.
using TUpdateUnitSelections = TRequestDecl<10000, std::string>;
// The locale name, such as "de_DE".
using TSetTranslationLocale = TRequestDecl<10001, std::string>;
// The time-zone name, such as "Europe/Berlin".
using TSetTimeZone = TRequestDecl<10002, std::string>;
// The id of the asking process and the user's answer (0 OK or yes, 1 no, 2 cancel, 3 none).
using TLogQueryUserResponded = TRequestDecl<10003, int32_t, int32_t>;
// The same for an input form, followed by the filled form's JSON.
using TLogQueryInputUserResponded = TRequestDecl<10004, int32_t, int32_t, std::string>;

} // namespace NCommonRequest
