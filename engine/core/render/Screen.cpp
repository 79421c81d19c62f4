/*
 * Answers screen queries by forwarding them to the current world's input or to RenderQuality,
 * keeping nothing itself.
 */
#include "engine/core/render/Screen.h"

#include "engine/core/object/World.h"
#include "engine/core/render/RenderQuality.h"
#include "engine/core/ui/Input.h"

namespace eng {

glm::ivec2 Screen::size() {
    // Without a world there is no input to ask, so a fixed portrait size is returned.
    if (!World::HasCurrent()) return glm::ivec2(1080, 1920);
    return World::Current().input().screenSize();
}
int Screen::width() { return size().x; }
int Screen::height() { return size().y; }
int Screen::refreshRate() { return RenderQuality::refreshRate(); }
void Screen::SetResolution(int w, int h, bool fullscreen) { RenderQuality::SetResolution(w, h, fullscreen); }

}  // namespace eng
