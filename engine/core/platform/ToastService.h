#pragma once
#include <string_view>

namespace eng {

// Short system messages shown over the game for a moment.
class ToastService {
public:
    virtual ~ToastService() = default;
    virtual void Show(std::string_view text) = 0;
};

}  // namespace eng
