#pragma once
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {
class Animator;
class Material;
class RectTransform;
}  // namespace eng
class UpdateDressShop;

// The dress shop screen: one button per wardrobe item dresses the dummy bride and saves the
// choice for every later level; some items sit under a lock overlay that a rewarded video opens
// for good; the play button goes back to the game.
class DressShopObj : public eng::Component {
public:
    eng::GameObject* CameraDressAnim = nullptr;
    eng::GameObject* ClickedObj = nullptr;
    UpdateDressShop* DummyPlayer = nullptr;
    // Lock overlays, each the child of the item button it locks; its object name is the saved
    // key that says it was opened.
    std::vector<eng::GameObject*> VideoLockBtns;
    eng::RectTransform* mainGrid = nullptr;
    eng::Animator* BrideDummy = nullptr;
    std::vector<std::string> AnimNames;
    // The loading screen on the way back to the game (showing it loads the gameplay scene);
    // without one the play button loads it at once.
    eng::GameObject* loadingScreen = nullptr;

    static void Describe(eng::TypeBuilder<DressShopObj>& t);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void ChangeDress(int index);
    void ChangeShoes(int index);
    void ChangeHairs(int index);
    void ChangeBouqet(int index);
    // The rewarded video on a lock overlay paid: that item is open from now on. Content names
    // the overlay (its object name).
    void GetReward(const std::string& Lockbtn);
    void OnGamePlay();

    // Whether a lock overlay's name may serve as its saved key: not empty and not a key the
    // game keeps anything else under.
    static bool UsableLockName(const std::string& name);

private:
    void RefreshLocks();
    // Shows the "Chosen" frame on the item button of each row that she wears now, and hides it
    // on every other item.
    void MarkChosen();
    eng::Material* ClickedMaterial(bool anywhereBelow);
    void Pose();
    static void TraceChoice(const char* slot, int index);

    std::vector<eng::GameObject*> refused_;
    glm::vec2 gridHome_{0.0f, 0.0f};  // overlays whose name would overwrite another key
};
