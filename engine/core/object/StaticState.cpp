#include "engine/core/object/StaticState.h"

#include <vector>

namespace eng {

namespace {
// Built on first use: statics of other files register while the program starts.
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

void detail::AddStaticReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void ResetStaticState() {
    for (const auto& reset : Resets()) reset();
}

}  // namespace eng
