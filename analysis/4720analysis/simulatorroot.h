#pragma once
// A simulated program run on a folder of its own (tests, the demo): with --simulate, the
// environment variable ORV_SIMULATOR_ROOT naming an existing folder moves every folder that the
// program writes in or creates under it. Without --simulate the variable is ignored, so that the
// instrument's paths cannot be redirected from outside.
//
// The program's syslog lines then also go to the file var/log/syslog under the root, one a line
// ("<ident>[<pid>] <level>: <text>"), from every process of the program: its descriptor is opened
// once here and inherited by every child.

#include <ostream>

constexpr const char *cszSimulatorRootVariable = "ORV_SIMULATOR_ROOT";

// cszRoot is the variable's value (nullptr when it is not set; an empty value counts as not set).
// Returns false, after a message on rErr, when with fSimulate it names no folder or a folder
// under it cannot be made; the paths are then unchanged.
bool UseSimulatorRoot(bool fSimulate, const char *cszRoot, std::ostream &rErr);
