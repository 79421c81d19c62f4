#pragma once
#include <string>
#include <vector>

#include "engine/core/platform/History.h"
#include "engine/core/platform/ShareService.h"

namespace eng {

// Keeps the latest share requests (their texts; see History). There is no screen to capture.
class RecordingShareService final : public ShareService {
public:
    bool ShareScreenShot(std::string_view text) override {
        texts_.Add(std::string(text));
        return succeed_;
    }
    const std::vector<std::string>& Texts() const { return texts_.Entries(); }
    void SetSucceeds(bool succeed) { succeed_ = succeed; }
    void SetHistoryLimit(size_t limit) { texts_.SetLimit(limit); }

private:
    History<std::string> texts_;
    bool succeed_ = true;
};

}  // namespace eng
