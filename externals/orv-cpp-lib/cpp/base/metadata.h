#pragma once
// Type metadata.

namespace NMeta {

// Marker base of versioned data containers.
struct IsDataContainer {};

} // namespace NMeta
