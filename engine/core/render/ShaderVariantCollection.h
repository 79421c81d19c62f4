#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/content/Asset.h"

namespace eng {

// A list of shader variants to compile ahead of play, so the first frames do not stall.
// WarmUp hands it to the backend's warm-up hook (which compiles its programs); without a
// backend it only records that it ran. Loaded by path ("shadervariants/<name>"), file optional:
// content/shadervariants/<name>.json = { "variants": ["LIT", "LIT FOG", ...] }.
class ShaderVariantCollection final : public Asset {
public:
    std::vector<std::string> variants;

    void Add(const std::string& variant);
    bool Contains(const std::string& variant) const;
    void WarmUp();
    bool isWarmedUp() const { return warmedUp_; }
    int warmUpCount() const { return warmUps_; }

    using WarmUpHook = std::function<void(const ShaderVariantCollection&)>;
    static void SetWarmUpHook(WarmUpHook hook);

private:
    bool warmedUp_ = false;
    int warmUps_ = 0;
};

}  // namespace eng
