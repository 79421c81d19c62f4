#include "game/presentation/ParticleManager.h"

#include "engine/core/diag/Trace.h"
#include "engine/core/object/World.h"

eng::Weak<ParticleManager> ParticleManager::Instance;

void ParticleManager::Describe(eng::TypeBuilder<ParticleManager>& t) {
    t.Field("particleData", &ParticleManager::particleData).Method("SetFxArray", &ParticleManager::SetFxArray);
}

void ParticleManager::Awake() {
    if (!Instance) Instance = this;
}

ParticleManager* ParticleManager::Get() {
    if (!Instance && eng::World::HasCurrent())
        Instance = eng::World::Current().FindObjectOfType<ParticleManager>(true);
    return Instance.Get();
}

eng::GameObject* ParticleManager::Spawn(ParticleType type, const glm::vec3& Pos, const glm::vec3& rot,
                                        eng::Transform* parent) {
    ParticleManager* m = Get();
    return m ? m->spawnParticles(type, Pos, rot, parent) : nullptr;
}

eng::GameObject* ParticleManager::spawnParticles(ParticleType type, const glm::vec3& Pos, const glm::vec3& rot,
                                                 eng::Transform* parent) {
    const ParticleClass* row = nullptr;
    for (const ParticleClass& r : particleData)
        if (r.Type == type) { row = &r; break; }
    if (!row || !row->Particle) return nullptr;

    eng::GameObject* copy = world().Instantiate(*row->Particle, &transform());
    if (parent) copy->transform().SetParent(parent, true);
    if (Pos != glm::vec3(0.0f)) copy->transform().SetPosition(Pos);
    if (rot != glm::vec3(0.0f)) copy->transform().SetEulerAngles(rot);
    copy->SetActive(true);

    // The row lists the template's systems; the copy has the same ones in the same order,
    // and those are the ones that must play.
    scratch_.clear();
    copy->GetComponentsInChildren(scratch_, true);
    m_RootParticle = scratch_.empty() ? nullptr : scratch_.front();
    for (eng::ParticleSystem* ps : scratch_) ps->Play(false);

    const bool staysForever = type == ParticleType::ThumbUp || type == ParticleType::ThumbDown ||
                              type == ParticleType::Hearts || (m_RootParticle && m_RootParticle->loop);
    if (!staysForever) {
        const float life = (m_RootParticle ? m_RootParticle->duration : 0.0f) + 2.0f;
        StartRoutine(RemoveAfter(copy, life));
    }
    if (eng::Trace::enabled()) eng::Trace::Emit("particle", {{"type", eng::EnumName(type)}});
    return copy;
}

eng::Routine ParticleManager::RemoveAfter(eng::Weak<eng::GameObject> copy, float seconds) {
    co_await eng::Seconds(seconds);
    if (eng::GameObject* o = copy.Get()) world().Destroy(o);
}

void ParticleManager::SetFxArray() {
    for (ParticleClass& row : particleData) {
        row.AllParticles.clear();
        if (row.Particle) row.Particle->GetComponentsInChildren(row.AllParticles, true);
    }
}
