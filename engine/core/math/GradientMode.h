#pragma once

namespace eng {

// Blend: colours are interpolated between keys. Fixed: each key's colour holds from the
// previous key up to and including its own time.
enum class GradientMode { Blend, Fixed };

}  // namespace eng
