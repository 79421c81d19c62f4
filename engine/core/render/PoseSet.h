#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/content/Asset.h"
#include "engine/core/math/Expression.h"

namespace eng {

// Character poses as data (content/poses/NAME.json). A pose gives, for bones of the humanoid
// rig, three Euler angles (degrees, applied z, x, y) and an offset of the hips (metres), each an
// expression (engine/core/math/Expression.h) of
//   t           seconds on the character's free-running clock
//   nt          the animator state's normalised time (0 at its start, 1 at its end)
//   style       the animator float the pose player names (its `styleParameter`; 1 without)
//   cycle       seconds of one walk stride
// and of the pose's own named values, worked out in their order first. A bone a pose leaves out
// keeps its rest rotation. A pose may start from an earlier one ("base"): it takes its values
// and bones, and replaces the values and bones it names. Poses are found by name in any case;
// a name the set does not know plays the set's "fallback" pose. A pose with "rootMotion": true
// moves the character forward while its animator's root motion is on.
//
//   {"fallback": "idle",
//    "poses": [{"name": "idle", "values": [["breath", "sin(t * 1.6)"]],
//               "bones": {"Spine": ["1.5 * breath", 0, 0]}, "hips": [0, 0, 0]},
//              {"name": "wave", "base": "idle", "bones": {"UpperArmL": [-10, 0, "150 + 10 * sin(t * 6) * style"]}}]}
class PoseSet final : public Asset {
public:
    enum Bone {
        Hips,
        Spine,
        Head,
        UpperArmL,
        LowerArmL,
        UpperArmR,
        LowerArmR,
        UpperLegL,
        LowerLegL,
        UpperLegR,
        LowerLegR,
        kBoneCount
    };
    static const char* BoneName(Bone b);

    static constexpr size_t kMaxPoses = 256;
    static constexpr size_t kMaxValues = 60;

    struct Pose {
        std::array<glm::vec3, kBoneCount> euler{};
        glm::vec3 hipsOffset{0.0f};
    };

    // Reads a document as above; false with `error` naming the pose and the field.
    bool Parse(const nlohmann::json& doc, std::string& error);

    bool Knows(std::string_view pose) const { return Find(pose) >= 0; }
    // Whether the pose carries the character forward while the animator's root motion is on.
    bool MovesRoot(std::string_view pose) const;
    // The named pose (or the fallback) at a moment; the rest pose when the set is empty.
    Pose Evaluate(std::string_view pose, float t, float nt, float style, float cycle) const;
    size_t size() const { return poses_.size(); }

private:
    static constexpr int kInputs = 4;  // t, nt, style, cycle
    struct Channel {
        Expression x, y, z;
        bool set = false;
    };
    struct Entry {
        std::string name;  // lower case
        bool rootMotion = false;
        std::vector<std::string> valueNames;
        std::vector<std::string> valueTexts;
        std::vector<Expression> values;
        std::array<Channel, kBoneCount> bones;
        std::array<std::string, kBoneCount * 3> boneTexts;
        Channel hips;
        std::array<std::string, 3> hipsTexts;
    };
    int Find(std::string_view pose) const;
    bool Compile(Entry& e, std::string& error) const;

    std::vector<Entry> poses_;
    int fallback_ = -1;
};

}  // namespace eng
