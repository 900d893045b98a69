#pragma once

namespace NI4720 {

// The module functions that send the user interface's requests to the analysis control program,
// and those that send the base library's requests on the same client.
void RegisterUDPFunctions();

} // namespace NI4720
