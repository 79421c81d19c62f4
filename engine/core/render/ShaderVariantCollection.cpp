/*
 * Holds variant names without repeats when they come through Add, and hands the list to one
 * warm-up hook shared by all collections.
 */
#include "engine/core/render/ShaderVariantCollection.h"

#include <algorithm>

namespace eng {

namespace {
ShaderVariantCollection::WarmUpHook& Hook() {
    static ShaderVariantCollection::WarmUpHook hook;
    return hook;
}
}  // namespace

void ShaderVariantCollection::Add(const std::string& variant) {
    if (!Contains(variant)) variants.push_back(variant);
}

bool ShaderVariantCollection::Contains(const std::string& variant) const {
    return std::find(variants.begin(), variants.end(), variant) != variants.end();
}

void ShaderVariantCollection::WarmUp() {
    // Calling an empty std::function throws, hence the test. The flag and count change even
    // without a hook.
    if (Hook()) Hook()(*this);
    warmedUp_ = true;
    ++warmUps_;
}

void ShaderVariantCollection::SetWarmUpHook(WarmUpHook hook) { Hook() = std::move(hook); }

}  // namespace eng
