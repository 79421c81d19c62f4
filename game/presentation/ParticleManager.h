#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "engine/core/object/Object.h"
#include "engine/core/render/ParticleSystem.h"
#include "game/presentation/ParticleClass.h"

// Spawns copies of designer-made effects by type and removes them once they have played out.
// One lives in every scene that shows effects; copies left under it go with the scene.
class ParticleManager : public eng::Component {
public:
    static eng::Weak<ParticleManager> Instance;

    std::vector<ParticleClass> particleData;
    eng::ParticleSystem* m_RootParticle = nullptr;

    static void Describe(eng::TypeBuilder<ParticleManager>& t);

    void Awake() override;
    void Start() override;

    // The live manager (one in the scene that has not woken yet counts too), or null.
    static ParticleManager* Get();
    // spawnParticles on the live manager; null without one.
    static eng::GameObject* Spawn(ParticleType type, const glm::vec3& Pos, const glm::vec3& rot,
                                  eng::Transform* parent);

    // A copy of the first row of `type` (a fresh one, or one that has played out), placed at Pos / rotated to rot (world; a zero vector
    // keeps the template's placement) under parent (may be null). Null when no row has the type.
    eng::GameObject* spawnParticles(ParticleType type, const glm::vec3& Pos, const glm::vec3& rot,
                                    eng::Transform* parent);
    // Takes back a copy of `type` that its owner is done with (a smell cleaned away), for the
    // next spawn of that type; destroys it when the manager has no room left.
    void Recycle(ParticleType type, eng::GameObject* copy);
    // Authoring action: every row's AllParticles = the systems of its template, inactive ones too.
    void SetFxArray();

private:
    // A copy that has played is switched off and kept under the manager for the next spawn of
    // its row: copying a template allocates, and pickups spawn effects all through a run.
    struct IdleCopy {
        size_t row = 0;
        eng::Weak<eng::GameObject> copy;
    };
    eng::GameObject* TakeIdle(size_t row);
    eng::Routine RemoveAfter(eng::Weak<eng::GameObject> copy, size_t row, float seconds);
    eng::Routine TopUp();
    std::vector<eng::ParticleSystem*> scratch_;
    std::vector<IdleCopy> idle_;
    // Room kept for played copies, so returning one in a quiet frame allocates nothing;
    // a run rarely has more effects in flight than this.
    static constexpr size_t kIdleRoom = 96;
    // Copies of each effect kept ready from the level start on.
    static constexpr int kWarmCopies = 3;
    // Diamonds come in lines, and a magnet pulls a whole line (or two) to her within a second;
    // each of their sparkles stays 3.5 s. A level needs up to a dozen at once.
    static constexpr int kWarmGems = 16;
};
