#pragma once

namespace NI4720 {

// The settings functions of the web application's screens: translation and formatting locale
// with the time zone, the unit selections and quantities, the build's version.
void RegisterLocaleUnitFunctions();
// Registers the unit selections the screens edit, with their links (module initialisation).
void InitUnitSelections();

} // namespace NI4720
