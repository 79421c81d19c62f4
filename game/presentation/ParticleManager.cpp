#include "game/presentation/ParticleManager.h"

#include <cmath>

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

void ParticleManager::Start() { StartRoutine(TopUp()); }

// A few played-out copies of every effect, made while the level is still on its menu (after the
// pickups took theirs for their thumbs and smells): the picks of the run then reuse them instead
// of copying a template, which allocates, in the middle of play.
eng::Routine ParticleManager::TopUp() {
    co_await eng::NextFrame();
    co_await eng::NextFrame();
    for (size_t row = 0; row < particleData.size(); ++row) {
        const eng::GameObject* original = particleData[row].Particle;
        if (!original) continue;
        int have = 0;
        for (const IdleCopy& c : idle_) have += c.row == row && c.copy;
        const int ready = particleData[row].Type == ParticleType::PickGem ? kWarmGems : kWarmCopies;
        for (; have < ready && idle_.size() < kIdleRoom; ++have) {
            eng::GameObject* copy = world().Instantiate(*original, &transform());
            copy->SetActive(true);  // wakes its systems, so their pools are made now
            copy->SetActive(false);
            idle_.push_back(IdleCopy{row, copy});
        }
    }
}

void ParticleManager::Recycle(ParticleType type, eng::GameObject* copy) {
    if (!copy || copy->pendingDestroy()) return;
    size_t row = particleData.size();
    for (size_t i = 0; i < particleData.size(); ++i)
        if (particleData[i].Type == type) {
            row = i;
            break;
        }
    if (row == particleData.size() || idle_.size() >= kIdleRoom) {
        world().Destroy(copy);
        return;
    }
    copy->SetActive(false);
    copy->transform().SetParent(&transform(), false);
    idle_.push_back(IdleCopy{row, copy});
}

ParticleManager* ParticleManager::Get() {
    if (!Instance && eng::World::HasCurrent()) Instance = eng::World::Current().FindObjectOfType<ParticleManager>(true);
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
        if (particleData[i].Type == type) {
            rowIndex = i;
            break;
        }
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
    if (eng::Trace::enabled()) {
        // Where it shows, in world metres to the centimetre.
        const glm::vec3 at = copy->transform().position();
        const auto cm = [](float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; };
        eng::Trace::Emit("particle", {{"type", eng::EnumName(type)}, {"at", {cm(at.x), cm(at.y), cm(at.z)}}});
    }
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
    // Newest first: the copy that played last is taken again, the ready ones stay for bursts.
    for (size_t i = idle_.size(); i-- > 0;) {
        eng::GameObject* o = idle_[i].copy.Get();
        const bool gone = !o || o->pendingDestroy();  // destroyed while it waited
        if (!gone && idle_[i].row != row) continue;
        idle_[i] = std::move(idle_.back());
        idle_.pop_back();
        if (!gone) return o;
    }
    return nullptr;
}

void ParticleManager::SetFxArray() {
    for (ParticleClass& row : particleData) {
        row.AllParticles.clear();
        if (row.Particle) row.Particle->GetComponentsInChildren(row.AllParticles, true);
    }
}
