#pragma once

namespace NI4720 {

// The statistics, JSON values and report pages of the results, then the settings functions.
// Where both record kinds have a function, both are registered under its name and the argument's
// class selects one. They hold the interpreter lock: they use process-wide state unguarded.
void RegisterResultFunctions();

} // namespace NI4720
