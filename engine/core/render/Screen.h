#pragma once
#include <glm/glm.hpp>

namespace eng {

// The screen as game code sees it: its size in pixels (from the current world's input, which
// the platform keeps in step with the window) and the resolution and rate requests.
class Screen {
public:
    static int width();
    static int height();
    static glm::ivec2 size();
    static float aspect() { return static_cast<float>(width()) / static_cast<float>(height()); }
    static int refreshRate();
    // Recorded in RenderQuality; the backend renders at that size and scales up.
    static void SetResolution(int width, int height, bool fullscreen);
};

}  // namespace eng
