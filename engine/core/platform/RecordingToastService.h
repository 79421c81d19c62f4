/*
 * Records toast texts in memory, telling an optional listener about each one as it is shown.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/platform/History.h"
#include "engine/core/platform/ToastService.h"

namespace eng {

// Keeps the latest toast texts (see History) instead of showing them.
class RecordingToastService final : public ToastService {
public:
    using Listener = std::function<void(const std::string& text)>;

    void Show(std::string_view text) override {
        std::string shown(text);
        // Called before the text is moved into the history, since the move may leave it empty; the
        // reference is good only during the call.
        if (listener_) listener_(shown);
        shown_.Add(std::move(shown));
    }

    const std::vector<std::string>& Shown() const { return shown_.Entries(); }
    void Clear() { shown_.Clear(); }
    void SetHistoryLimit(size_t limit) { shown_.SetLimit(limit); }
    void SetListener(Listener listener) { listener_ = std::move(listener); }

private:
    History<std::string> shown_;
    Listener listener_;
};

}  // namespace eng
