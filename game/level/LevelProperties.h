#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/content/EnumInfo.h"
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/math/Color.h"
#include "engine/core/object/Component.h"
#include "game/level/GameEnding.h"

// The settings of one catalogue entry: where the runner starts, the level's colours and
// bar words, its finale, whether a squad runs with her, and the content loaded for it.
class LevelProperties : public eng::Component {
public:
    // The measure a level judges the runner by.
    AISLE_NESTED_ENUM(EndingBasedOn, int32_t, Confidance = 0, Fat = 1)

    eng::Transform* StartPosition = nullptr;
    eng::Color FloorColor = eng::Color::White();
    eng::Color diamondColor = eng::Color::White();
    std::vector<std::string> List;
    EndingBasedOn LevelType = EndingBasedOn::Confidance;
    GameEnding EndingStyle = GameEnding::Wedding;
    bool haveSquad = true;
    std::string Path;
    eng::GameObject* obj = nullptr;  // the live content instance, owned here

    static void Describe(eng::TypeBuilder<LevelProperties>& t);

    // Drops the current content and loads it afresh in the background.
    void Reset();
    // Drops the current content (authoring command).
    void remove();
    // What keeps `level` (this entry's loaded content) from being played, with the file and the
    // object: no finish or a second one, a pair spot behind the start or past the finish. Empty
    // when it holds together.
    std::string LayoutProblem(const eng::GameObject& level) const;

private:
    eng::Routine LoadContent();
};
