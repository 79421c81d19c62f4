#pragma once
#include <functional>
#include <string>

#include "engine/core/platform/ToastService.h"

namespace eng::backend {

// A toast service that hands each message to a callback (the platform, which draws it).
class PlatformToastService final : public eng::ToastService {
public:
    explicit PlatformToastService(std::function<void(std::string_view)> show) : show_(std::move(show)) {}
    void Show(std::string_view text) override {
        if (show_) show_(text);
    }

private:
    std::function<void(std::string_view)> show_;
};

}  // namespace eng::backend
