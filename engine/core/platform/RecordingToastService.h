#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/platform/ToastService.h"

namespace eng {

// Keeps every toast text instead of showing it.
class RecordingToastService final : public ToastService {
public:
    using Listener = std::function<void(const std::string& text)>;

    void Show(std::string_view text) override {
        shown_.emplace_back(text);
        if (listener_) listener_(shown_.back());
    }

    const std::vector<std::string>& Shown() const { return shown_; }
    void Clear() { shown_.clear(); }
    void SetListener(Listener listener) { listener_ = std::move(listener); }

private:
    std::vector<std::string> shown_;
    Listener listener_;
};

}  // namespace eng
