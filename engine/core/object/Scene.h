#pragma once
#include <memory>
#include <string>
#include <vector>

namespace eng {

class GameObject;
class SceneArena;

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
    // The memory the scene was copied into, if it was (see SceneArena); null for a scene built
    // on the heap.
    SceneArena* arena() const { return arena_.get(); }

private:
    friend class World;
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    std::string name_;
    int buildIndex_;
    // Before the roots, so it goes after them (the world destroys the roots first anyway).
    std::shared_ptr<SceneArena> arena_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    // Frames left in which copies made into this scene (templates its objects instantiate while
    // it starts) go to its arena too.
    int arenaFrames_ = 0;
};

}  // namespace eng
