#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// On a staged scene beside the ramp: its loop (a pane breaking, a fight, with their sounds) is a
// preview shown with the menu, of what the level asks. When the run starts, the loop ends where
// it is: every other component of its object is switched off, and so is this one. The stage and
// its actors stay where they stand.
class StagedPreview : public eng::Component {
public:
    StagedPreview() { Listen(kUpdate); }
    static void Describe(eng::TypeBuilder<StagedPreview>& t);

    void Update() override;
};
