#pragma once
#include <memory>
#include <string>
#include <vector>

namespace eng {

class GameObject;

// The objects of one loaded scene file (or the persistent set that survives loads).
class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    GameObject* FindRoot(const std::string& name) const;

private:
    friend class World;
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace eng
