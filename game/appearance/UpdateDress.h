#pragma once
#include <vector>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "game/presentation/ParticleType.h"

namespace eng {
class Material;
}

// The runner's look. This is its simple form until the outfit models land: every change gives
// its feedback (effect, sound, vibration) and is remembered, the crown is shown by index, and
// fat changes move the runner's FatLevel; the dress, hair, shoe and bouquet models themselves
// are not swapped yet.
class UpdateDress : public eng::Component {
public:
    std::vector<eng::GameObject*> Crown;

    // Process-wide: the look last shown, kept across scene loads.
    static int dressIndex;
    static int hairsIndex;
    static int shoesIndex;
    static int bouquetIndex;
    static int CrownIndex;
    static eng::Material* dressMat;
    static eng::Material* hairsMat;
    static eng::Material* shoesMat;

    static void Describe(eng::TypeBuilder<UpdateDress>& t);

    void Update_Dress(int index, eng::Material* mat, float Score);
    void Update_Hairs(int index, float Score, eng::Material* mat);
    void Update_Shoes(int index, float Score, eng::Material* mat, bool CanSpawnParticles);
    void Update_bouquet(int index, float Score);
    void Update_Crown(int index);
    void Update_Fat(float value);
    void loadSplash_Previous();
    void loadPrevious();

private:
    void ChangeEffect(ParticleType type);
};
