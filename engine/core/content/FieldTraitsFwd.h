#pragma once
#include <nlohmann/json_fwd.hpp>

namespace eng {

class LoadContext;
class CloneMap;

// How one field type is read from content and copied into an instantiated copy; the ways for
// the engine's own value types are in content/FieldTraits.h. A header that declares a
// specialisation for its own type needs only this.
template <typename M, typename Enable = void>
struct FieldTraits;

}  // namespace eng
