#pragma once
#include <vector>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/math/Curve.h"
#include "engine/core/object/Component.h"
#include "engine/core/routine/RoutineScheduler.h"
#include "game/presentation/ParticleType.h"

namespace eng {
class Material;
class MeshRenderer;
}  // namespace eng

// The runner's look: which dress, hair style, shoe set, bouquet and crown she wears, whether a
// worn item smells after a bad pick, and how fat her body is. Pickups, the level controller and
// the runner's reset call it; every change comes with an effect, a sound and a short vibration.
// It never touches the confidence score: the sign of a pickup's Score only says good or bad.
class UpdateDress : public eng::Component {
public:
    // One wearable model and the paints a pickup may lend it.
    struct MakeOver {
        eng::GameObject* Object = nullptr;
        std::vector<eng::Material*> cleanMat;
        std::vector<eng::Material*> badMat;
        static void Describe(eng::TypeBuilder<MakeOver>& t);
    };
    // A shoe set: several renderers (left and right) worn together.
    struct MakeOver2 {
        std::vector<eng::MeshRenderer*> Object;
        std::vector<eng::Material*> cleanMat;
        eng::Material* badMat = nullptr;
        static void Describe(eng::TypeBuilder<MakeOver2>& t);
    };

    std::vector<MakeOver> Dress;
    std::vector<MakeOver> Hairs;
    std::vector<MakeOver> Bouquet;
    std::vector<MakeOver2> shoes;
    std::vector<eng::GameObject*> Crown;
    // Every mesh that fattens; blend shape 0 of each is the fat shape (weights 0..100).
    std::vector<eng::MeshRenderer*> BlendShapedObjs;
    eng::RoutineHandle FatRoutine;
    eng::Curve FatCurve = eng::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float tempFatValue = 0.0f;

    // Process-wide: the look last shown, kept across scene loads (the dress shop writes it too).
    static int dressIndex;
    static int hairsIndex;
    static int shoesIndex;
    static int bouquetIndex;
    static int CrownIndex;
    static eng::Material* dressMat;
    static eng::Material* hairsMat;
    static eng::Material* shoesMat;

    static void Describe(eng::TypeBuilder<UpdateDress>& t);

    void Awake() override;

    void Update_Dress(int index, eng::Material* mat, float Score);
    void Update_Hairs(int index, float Score, eng::Material* mat);
    void Update_Shoes(int index, float Score, eng::Material* mat, bool CanSpawnParticles);
    void Update_bouquet(int index, float Score);
    void Update_Crown(int index);
    void Update_Fat(float value);
    void loadSplash_Previous();
    void loadPrevious();
    // A quick twirl of her model on the spot, so a change that hides behind her as she runs away
    // from the camera (new shoes, a new bouquet) is seen from the front for a moment. With
    // `showShoes` it lasts a little longer and her skirt flares up, so the shoes under a long
    // dress are seen from behind too.
    void Twirl(bool showShoes = false);
    // Authoring-time default look; nothing calls them during play.
    void Reset();
    void AutoDress();

    // What is on her now (for tests and tools): the index each slot last showed, clamped as the
    // operations clamp it, and whether that item smells.
    int shownDress() const { return shownDress_; }
    int shownHair() const { return shownHair_; }
    bool Smells(eng::GameObject* model) const;

private:
    eng::Routine DressSwap(int index, eng::Material* mat, float Score, float wait);
    eng::Routine FatAnim(float target);
    eng::Routine TwirlRoutine(eng::Transform* model, eng::Transform* skirt, float seconds);
    void ChangeEffect(ParticleType type);
    // Removes a smell below `model` (true when there was one), else spawns `type` on it when
    // `canSpawn`; returns the spawned effect or null.
    eng::GameObject* SmellToggle(eng::GameObject& model, ParticleType type, bool canSpawn, bool& removed);
    static void Paint(eng::GameObject* model, const eng::Material* mat);
    static void TraceLook(const char* slot, int index, bool smell);

    int shownDress_ = 0;
    int shownHair_ = 0;
    int shownCrown_ = -1;
    eng::RoutineHandle twirl_;
    eng::Transform* model_ = nullptr;
    eng::Transform* skirt_ = nullptr;  // the dress slot, flared up to show the shoes
    glm::vec3 skirtRest_{1.0f};
};
