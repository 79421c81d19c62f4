/*
 * Feeds the world's state, one value after another, into a running 64-bit hash and returns it as a
 * number or as hex text. The clocks and random source go in first, then the active and persistent
 * scenes with HashObject walking each tree parent first, then the game's counters and the
 * preferences. The order is part of the result, so hashes compare only between builds that feed
 * the same fields in the same sequence.
 */
#include "app/StateHash.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/core/math/Random.h"
#include "engine/core/object/GameObject.h"
#include "engine/core/object/Scene.h"
#include "engine/core/object/Transform.h"
#include "engine/core/object/World.h"
#include "engine/core/physics/Rigidbody.h"
#include "engine/core/prefs/PreferenceStore.h"
#include "engine/core/render/ParticleSystem.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/runner/PlayerMovement.h"

namespace {

// FNV-1a over the raw bytes: floats go in as their bit patterns, so -0 and +0 differ and a
// last-bit difference anywhere changes the result.
class Hasher {
public:
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h_ ^= p[i];
            h_ *= 1099511628211ULL;
        }
    }
    template <typename T>
    void Value(const T& v) {
        // The assert lets through structs with padding, whose padding bytes are unspecified; pass
        // such a type field by field, or equal states may hash differently.
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&v, sizeof v);
    }
    // The length goes first so neighbouring strings cannot run together: "ab" then "c" and "a"
    // then "bc" would otherwise feed the same bytes.
    void Text(std::string_view s) {
        Value(static_cast<uint64_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    void Vec(const glm::vec3& v) {
        Value(v.x);
        Value(v.y);
        Value(v.z);
    }
    void Quat(const glm::quat& q) {
        Value(q.w);
        Value(q.x);
        Value(q.y);
        Value(q.z);
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 14695981039346656037ULL;
};

void HashObject(Hasher& h, const eng::GameObject& o) {
    h.Text(o.name());
    h.Value(o.activeSelf());
    const eng::Transform& t = o.transform();
    h.Vec(t.localPosition());
    h.Quat(t.localRotation());
    h.Vec(t.localScale());
    h.Vec(t.position());
    h.Quat(t.rotation());
    if (const auto* body = o.GetComponent<eng::Rigidbody>()) h.Vec(body->velocity);
    if (const auto* ps = o.GetComponent<eng::ParticleSystem>()) {
        h.Value(ps->particleCount());
        h.Value(ps->time());
        for (int i = 0; i < ps->particleCount(); ++i) {
            const eng::Particle& p = ps->particle(i);
            h.Vec(p.position);
            h.Vec(p.velocity);
            h.Value(p.age);
            h.Value(p.rotation);
        }
    }
    // The child count marks where a subtree ends: without it, an object nested under this one and
    // the same object placed after it as a sibling could feed the same bytes.
    h.Value(static_cast<uint64_t>(o.children().size()));
    for (const auto& c : o.children()) HashObject(h, *c);
}

}  // namespace

uint64_t WorldStateHash(eng::World& world) {
    Hasher h;
    const eng::Time& time = world.time();
    h.Value(time.frameCount());
    h.Value(time.time());
    h.Value(time.unscaledTime());
    h.Value(time.fixedTime());
    h.Value(time.timeScale());
    h.Value(world.random().StateForHash());
    for (eng::Scene* s : {&world.activeScene(), &world.persistentScene()}) {
        h.Text(s->name());
        h.Value(s->buildIndex());
        h.Value(static_cast<uint64_t>(s->roots().size()));
        for (const auto& r : s->roots()) HashObject(h, *r);
    }
    // The game's counters.
    h.Value(GameData::Temp_Coins);
    if (const GameManager* gm = GameManager::Get()) {
        h.Value(gm->score);
        h.Value(gm->LevelID);
        h.Value(gm->TotalDistance);
        h.Value(gm->CanMove);
        h.Value(gm->Isfinished);
    }
    if (const auto* runner = world.FindObjectOfType<PlayerMovement>()) {
        h.Value(runner->Confidence);
        h.Value(runner->FatLevel);
    }
    // Keys go in as ForEach visits them, so a different visiting order changes the hash even for
    // equal data.
    world.prefs().ForEach([&](const std::string& key, const eng::PrefValue& v) {
        h.Text(key);
        // std::get throws when the value is not a string, so a further PrefValue type needs its
        // own branch.
        if (const auto* i = std::get_if<int32_t>(&v)) h.Value(*i);
        else h.Text(std::get<std::string>(v));
    });
    return h.value();
}

std::string WorldStateHashText(eng::World& world) {
    // Sixteen digits and the terminating zero; small hashes are padded, 0x2a becoming
    // 000000000000002a.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(WorldStateHash(world)));
    return text;
}
