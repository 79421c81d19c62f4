#pragma once
#include <vector>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/math/Curve.h"
#include "engine/core/object/Component.h"
#include "engine/core/routine/RoutineScheduler.h"
#include "game/appearance/UpdateDress.h"

namespace eng {
class Material;
class MeshRenderer;
}  // namespace eng

// The dress shop's dummy bride: the runner's outfit model without the run (no fat, no smells
// from picks, effects on every device). Every choice is also stored in the runner's own class
// state, so the next level's runner holds the shop's last choices.
class UpdateDressShop : public eng::Component {
public:
    using MakeOver = UpdateDress::MakeOver;
    using MakeOver2 = UpdateDress::MakeOver2;

    std::vector<MakeOver> Dress;
    std::vector<MakeOver> Hairs;
    std::vector<MakeOver> Bouquet;
    std::vector<MakeOver2> shoes;
    std::vector<eng::GameObject*> Crown;
    // Carried for parity with the runner; the shop never fattens the dummy.
    std::vector<eng::MeshRenderer*> BlendShapedObjs;
    eng::RoutineHandle FatRoutine;
    eng::Curve FatCurve = eng::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float tempFatValue = 0.0f;

    // Process-wide, like the runner's: the dummy's last look.
    static int dressIndex;
    static int hairsIndex;
    static int shoesIndex;
    static int bouquetIndex;
    static int CrownIndex;
    static eng::Material* dressMat;
    static eng::Material* hairsMat;
    static eng::Material* shoesMat;

    static void Describe(eng::TypeBuilder<UpdateDressShop>& t);

    void Reset();
    void AutoDress();
    void Update_Dress(int index, eng::Material* mat, float Score);
    void Update_Hairs(int index, float Score, eng::Material* mat);
    void Update_Shoes(int index, float Score, eng::Material* mat, bool CanSpawnParticles);
    void Update_bouquet(int index, float Score);
    void Update_Crown(int index);
    void loadPrevious();

    // What the dummy shows now (for tests and tools): the model index of each slot, -1 for none.
    int shownDress() const;
    int shownHair() const;
    int shownShoes() const;    // set index (0-based), -1 for bare feet
    int shownBouquet() const;  // model index, -1 for none

private:
    eng::Routine DressSwap(int index, eng::Material* mat, float wait);
    void Effect(ParticleType type);
    static int Shown(const std::vector<MakeOver>& list);

    // Stores the dummy's state into its own class state and into the runner's.
    static void StoreDress(int i, eng::Material* m);
    static void StoreHairs(int i, eng::Material* m);
    static void StoreShoes(int i, eng::Material* m);
    static void StoreBouquet(int i);
    static void StoreCrown(int i);
};
