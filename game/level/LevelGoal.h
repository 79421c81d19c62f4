#pragma once
#include <string>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {
class Text;
}

// The goal line of a level, on its catalogue entry: what the level asks of her that is new
// ("EAT TO BREAK THE GLASS!"), shown on the menu before the run. Empty: no line.
class LevelGoal : public eng::Component {
public:
    std::string Text;

    static void Describe(eng::TypeBuilder<LevelGoal>& t);
};

// The menu label that shows the chosen level's goal line (nothing when it has none).
class LevelGoalText : public eng::Component {
public:
    eng::Text* txt = nullptr;

    static void Describe(eng::TypeBuilder<LevelGoalText>& t);

    // The goal line of the level the controller chose, or "".
    static std::string CurrentGoal();

    void OnEnable() override;
    void Start() override;

private:
    void Refresh();
};
