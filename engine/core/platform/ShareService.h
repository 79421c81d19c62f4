#pragma once
#include <string>
#include <string_view>

namespace eng {

// The screenshot-and-share facility: captures the screen as it was last drawn, saves it as a
// PNG in the app's data directory and offers it with a text to whatever the platform shares
// with (the share sheet on a phone; the file's own viewer on the desktop).
class ShareService {
public:
    virtual ~ShareService() = default;
    // False, with a log line, when there is nothing to capture or the picture could not be saved.
    virtual bool ShareScreenShot(std::string_view text) = 0;
};

}  // namespace eng
