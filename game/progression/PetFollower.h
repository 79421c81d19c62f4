#pragma once
#include <vector>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {
class Animator;
class Rigidbody;
}  // namespace eng

// The pet that follows the runner: the carrier the level controller makes from "Objs/PetsFollow"
// chases the controller's PetDesiredPos each physics step and shows the pet "PetNmbr" names.
class PetFollower : public eng::Component {
public:
    static bool Following;

    eng::Rigidbody* rb = nullptr;
    float speed = 5.0f;  // designer value; the chase does not use it
    std::vector<eng::GameObject*> AllPets;
    eng::GameObject* Pet = nullptr;
    eng::Animator* PetAnim = nullptr;

    PetFollower() { Listen(kFixedUpdate); }
    static void Describe(eng::TypeBuilder<PetFollower>& t);

    void OnEnable() override;
    void FixedUpdate() override;

    // Re-reads "PetNmbr" and shows that pet.
    void Pet_Update();
    // The pet a saved "PetNmbr" names, wrapped into the list (a stored value out of range shows
    // the pet it wraps to, with a warning); -1 for an empty list.
    int PetIndex();
};
