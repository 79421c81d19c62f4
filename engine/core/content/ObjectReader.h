#pragma once
#include <memory>

#include <nlohmann/json.hpp>

namespace eng {

class GameObject;
class LoadContext;
class World;

// Builds game-object trees from content JSON. An object entry:
//   { "name": "Player", "tag": "Player", "active": true,
//     "position": [x, y, z], "rotation": [ex, ey, ez] (degrees), "scale": [x, y, z],
//     "template": "Objs/Crowd",            (optional: start from a copy of that template)
//     "components": [ { "type": "Rigidbody", "isKinematic": true, ... } ],
//     "children": [ ... ] }
// The trees are not placed in a scene; references resolve when the whole file is read.
class ObjectReader {
public:
    ObjectReader(World& world, LoadContext& ctx) : world_(world), ctx_(ctx) {}
    std::unique_ptr<GameObject> Read(const nlohmann::json& entry);

private:
    void ReadComponents(GameObject& object, const nlohmann::json& list);
    World& world_;
    LoadContext& ctx_;
};

}  // namespace eng
