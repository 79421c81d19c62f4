#include "game/presentation/ParticleManager.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/diag/Trace.h"
#include "engine/core/object/StaticState.h"
#include "engine/core/object/World.h"

void ParticleClass::Describe(eng::TypeBuilder<ParticleClass>& t) {
    t.Field("Type", &ParticleClass::Type)
        .Field("Particle", &ParticleClass::Particle)
        .Field("AllParticles", &ParticleClass::AllParticles);
}

AISLE_STATIC(ParticleManager::Instance);

void ParticleManager::Describe(eng::TypeBuilder<ParticleManager>& t) {
    t.Field("particleData", &ParticleManager::particleData).Method("SetFxArray", &ParticleManager::SetFxArray);
}

void ParticleManager::Awake() {
    if (!Instance) Instance = this;
    idle_.reserve(kIdleRoom);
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
    size_t rowIndex = particleData.size();
    for (size_t i = 0; i < particleData.size(); ++i)
        if (particleData[i].Type == type) { rowIndex = i; break; }
    if (rowIndex == particleData.size() || !particleData[rowIndex].Particle) return nullptr;
    const eng::GameObject& original = *particleData[rowIndex].Particle;

    eng::GameObject* copy = TakeIdle(rowIndex);
    if (copy) {
        // Back where a fresh copy would start: under the manager at the template's placement.
        eng::Transform& t = copy->transform();
        t.SetParent(&transform(), false);
        t.SetLocalPosition(original.transform().localPosition());
        t.SetLocalRotation(original.transform().localRotation());
        t.SetLocalScale(original.transform().localScale());
    } else {
        copy = world().Instantiate(original, &transform());
    }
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
        StartRoutine(RemoveAfter(copy, rowIndex, life));
    }
    if (eng::Trace::enabled()) eng::Trace::Emit("particle", {{"type", eng::EnumName(type)}});
    return copy;
}

eng::Routine ParticleManager::RemoveAfter(eng::Weak<eng::GameObject> copy, size_t row, float seconds) {
    co_await eng::Seconds(seconds);
    eng::GameObject* o = copy.Get();
    if (!o || o->pendingDestroy()) co_return;  // gone with its parent, or taken away by its owner
    o->SetActive(false);
    o->transform().SetParent(&transform(), false);
    idle_.push_back(IdleCopy{row, std::move(copy)});
}

eng::GameObject* ParticleManager::TakeIdle(size_t row) {
    for (size_t i = 0; i < idle_.size();) {
        eng::GameObject* o = idle_[i].copy.Get();
        if (!o || o->pendingDestroy()) {  // destroyed while it waited
            idle_[i] = std::move(idle_.back());
            idle_.pop_back();
            continue;
        }
        if (idle_[i].row == row) {
            idle_[i] = std::move(idle_.back());
            idle_.pop_back();
            return o;
        }
        ++i;
    }
    return nullptr;
}

void ParticleManager::SetFxArray() {
    for (ParticleClass& row : particleData) {
        row.AllParticles.clear();
        if (row.Particle) row.Particle->GetComponentsInChildren(row.AllParticles, true);
    }
}
