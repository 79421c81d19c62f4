#pragma once
#include <vector>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {
class Collider;
}

// A pane of glass on the ramp: a floor that holds only a slim runner, or a wall that breaks
// only for a heavy one. Its broken version (the pieces template) is made in its first frame,
// hidden, and shown in its place when it cracks.
class BreakableGlass : public eng::Component {
public:
    eng::Transform* BrakeAbleParent = nullptr;
    std::vector<eng::Transform*> BreakAbleParts;
    eng::GameObject* Prefeb = nullptr;  // an inactive object of the level used as the pieces template
    bool side = false;
    bool canWork = true;
    bool IsWall = false;
    float temp = 1.0f;

    static void Describe(eng::TypeBuilder<BreakableGlass>& t);

    void Start() override;
    void OnTriggerStay(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

    void SwitchSide(bool action);

    // Makes the pieces of a pane from its template beside `pane` (as a child of its parent, at
    // its place); null, with a log line, when there is no template. Shared with the staged pane.
    static eng::Transform* MakePieces(eng::GameObject& pane, const eng::GameObject* templ,
                                      std::vector<eng::Transform*>& parts);
    // The pieces let go: a little larger, solid, falling, gone a second later. `host` runs the
    // wait; the fallen pieces are switched off rather than destroyed, so a break frees nothing
    // mid-run (they go with the level).
    static void Shatter(eng::Component& host, eng::Transform* pieces, const std::vector<eng::Transform*>& parts);
    // Shows the whole pane or its pieces.
    static void ShowSide(eng::GameObject& pane, eng::Transform* pieces, bool action);
};
