// The pointer's press and release edges as a frame sees them, for every way the platform can
// report the pointer between two frames.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/ui/Input.h"

namespace eng::test {
namespace {

TEST(PointerEdgeTest, EveryTouchBetweenTwoFramesIsSeen) {
    const glm::vec2 a(10, 20), b(300, 400);
    struct Row {
        const char* what;
        bool downBefore;                      // held through the previous frame, at a
        std::function<void(Input&)> between;  // what the platform reports before the frame
        bool pressed, released;
        glm::vec2 releasedAt;
    };
    const Row rows[] = {
        {"a plain press", false, [&](Input& in) { in.SetPointer(true, b); }, true, false, {}},
        {"a plain release", true, [&](Input& in) { in.SetPointer(false, b); }, false, true, b},
        {"held and moved", true, [&](Input& in) { in.SetPointer(true, b); }, false, false, {}},
        {"lifted and down again elsewhere", true,
         [&](Input& in) {
             in.SetPointer(false, a);
             in.SetPointer(true, b);
         },
         true, true, a},
        {"lifted and down again in place", true,
         [&](Input& in) {
             in.SetPointer(false, a);
             in.SetPointer(true, a);
         },
         true, true, a},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Input in;
        in.SetPointer(r.downBefore, a);
        in.BeginFrame();
        in.EndFrame();
        r.between(in);
        in.BeginFrame();
        EXPECT_EQ(in.pointerPressed(), r.pressed);
        EXPECT_EQ(in.pointerReleased(), r.released);
        if (r.released) {
            EXPECT_EQ(in.pointerReleasePosition(), r.releasedAt);
        }
        in.EndFrame();
        in.BeginFrame();
        EXPECT_FALSE(in.pointerPressed()) << "an edge lasts one frame";
        EXPECT_FALSE(in.pointerReleased());
    }
}

}  // namespace
}  // namespace eng::test
