#pragma once
#include <string>
#include <vector>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/math/Gradient.h"
#include "engine/core/object/Component.h"
#include "game/level/stairsData.h"

class ExtraPath;

// The staircase of the staircase finale: a column of coloured steps labelled with reward
// multipliers, and the path the runner climbs. Once she stops, the steps above her fold down
// to her feet so that she and her groom leave on level ground.
class Stairs : public eng::Component {
public:
    std::vector<stairsData> Data;  // bottom (0) to top
    eng::Gradient col;             // authoring only
    ExtraPath* StairsPath = nullptr;

    static void Describe(eng::TypeBuilder<Stairs>& t);

    void Start() override { Apply(); }

    // Gives every step but the top its own material in its colour.
    void Apply();
    // Slides every step above `height` - 0.15 down to it over one second (the top step to
    // `height` itself); steps at or below stay.
    eng::Routine FoldStairs(float height);
    // Starts FoldStairs on this component.
    void Fold(float height);

    // Shows or hides every step's sign (the finale hides them once the couple leaves, so they
    // do not float over the two of them).
    void ShowLabels(bool on);

    // Authoring: label every step "X 1", "X 1.1", ... from the bottom.
    void multiplaytxt();
    // Authoring: every label from the second up takes the first one's local placement.
    void Copy();

    // "X " and m with at most 7 significant digits, no trailing zeros.
    static std::string MultiplierText(float m);

private:
    // The fold's parts outside the routine: the steps' start heights (and their signs off), then
    // every folding step's height at time t of the second.
    void BeginFold(float target);
    void PlaceFolding(float height, float target, float t);
};
