#pragma once
// The gas adsorption library's units context "UnitsContextGasLib": expands the pore-dimension
// and relative-pressure placeholders of the library's texts.

#include "base/unitscontext.h"

#include <memory>

// The one context of the library, built on the first call. It holds the shared selections, so a
// later change of a selection shows in its next expansion.
std::shared_ptr<CUnitsContext> UnitsContextGasLib();
