#pragma once

namespace NI4720 {

// The instrument's formatted values, on the bases that orv_cpp registers.
void RegisterFormattedValues();

} // namespace NI4720
