#pragma once
// Half the width of the smoothing window over a curve of n points: wider for longer curves.
// (Internal to the library.)

#include <cstddef>
#include <cstdint>

namespace NCfp {

uint16_t WindowHalfWidth(size_t n);

} // namespace NCfp
