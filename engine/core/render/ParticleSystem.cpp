/*
 * Simulates billboard particles in a pool of fixed size whose first count_ slots are the live
 * ones. Play starts the cycle clock and Update feeds frame time to Simulate, which ages and moves
 * the live particles and then emits new ones by rate and by burst. emitting_ says whether new
 * particles are made, while playing_ stays set until the last live one has died. Simulate relies
 * on Play having sorted the bursts and sized the pool.
 */
#include "engine/core/render/ParticleSystem.h"

#include "engine/core/content/MathFieldTraits.h"

#include "engine/core/content/TypeBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math/Random.h"
#include "engine/core/object/World.h"
#include "engine/core/math/PortableMath.h"

namespace eng {

void ParticleBurst::Describe(TypeBuilder<ParticleBurst>& t) {
    t.Field("time", &ParticleBurst::time, 0.0f, 3600.0f).Field("count", &ParticleBurst::count, 0, 10000);
}

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
    t.Field("duration", &ParticleSystem::duration, 0.0f, 3600.0f)
        .Field("loop", &ParticleSystem::loop)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startDelay", &ParticleSystem::startDelay, 0.0f, 3600.0f)
        .Field("startLifetime", &ParticleSystem::startLifetime, 0.0f, 3600.0f)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize, 0.0f, 1000.0f)
        .Field("startRandomness", &ParticleSystem::startRandomness, 0.0f, 1.0f)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("useColorOverLifetime", &ParticleSystem::useColorOverLifetime)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("sizeOverLifetimeEnd", &ParticleSystem::sizeOverLifetimeEnd, 0.0f, 1000.0f)
        .Field("startRotationRange", &ParticleSystem::startRotationRange)
        .Field("spinSpeed", &ParticleSystem::spinSpeed)
        .Field("rateOverTime", &ParticleSystem::rateOverTime, 0.0f, 10000.0f)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("shape", &ParticleSystem::shape)
        .Field("shapeRadius", &ParticleSystem::shapeRadius, 0.0f, 1000.0f)
        .Field("shapeAngle", &ParticleSystem::shapeAngle, 0.0f, 180.0f)
        .Field("shapeBoxSize", &ParticleSystem::shapeBoxSize)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("maxParticles", &ParticleSystem::maxParticles, 0, 10000)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("sprite", &ParticleSystem::sprite)
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", &ParticleSystem::Stop);
}

void ParticleSystem::EnsurePool() {
    // Emit fills only slots that exist here, so this size is the hard limit on live particles.
    // Play calls this too, which lets a changed maxParticles take effect on the next Play.
    const size_t cap = static_cast<size_t>(std::clamp(maxParticles, 0, 10000));
    if (pool_.size() != cap) {
        pool_.assign(cap, Particle{});
        count_ = std::min(count_, static_cast<int>(cap));
    }
}

void ParticleSystem::Awake() { EnsurePool(); }

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    // Unlike Stop, disabling drops the live particles at once.
    playing_ = emitting_ = false;
    count_ = 0;
}

void ParticleSystem::Play(bool withChildren) {
    EnsurePool();
    // Calling Play while emitting does not restart the cycle. After a Stop it starts over, delay
    // included, and particles still alive carry on.
    if (!emitting_) {
        time_ = 0.0f;
        emitCarry_ = 0.0f;
        nextBurst_ = 0;
        delayLeft_ = std::max(0.0f, startDelay);
        // Simulate walks the bursts with one forward cursor, so an early burst listed after a
        // later one would otherwise fire late.
        std::sort(bursts.begin(), bursts.end(),
                  [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
    }
    playing_ = emitting_ = true;
    if (withChildren)
        gameObject().ForEachComponentInChildren<ParticleSystem>(
            [this](ParticleSystem& p) {
                if (&p != this) p.Play(false);
            },
            true);
}

void ParticleSystem::Stop(bool withChildren) {
    emitting_ = false;
    // With nothing alive the system ends now; otherwise Simulate clears playing_ once the last
    // particle dies.
    if (count_ == 0) playing_ = false;
    if (withChildren)
        gameObject().ForEachComponentInChildren<ParticleSystem>(
            [this](ParticleSystem& p) {
                if (&p != this) p.Stop(false);
            },
            true);
}

// Only the live count is reset, so an emitting system goes on making new particles.
void ParticleSystem::Clear() { count_ = 0; }

void ParticleSystem::Update() { Simulate(world().time().deltaTime()); }

float ParticleSystem::Vary(float v) {
    const float r = std::clamp(startRandomness, 0.0f, 1.0f);
    if (r <= 0.0f) return v;
    // The factor lies around 1: randomness 0.2 turns a speed of 5 into something from 4 to 6.
    return v * (1.0f + Random::Global().Range(-r, r));
}

void ParticleSystem::Emit(int n) {
    Random& rnd = Random::Global();
    const glm::mat4& toWorld = transform().localToWorld();
    // When the pool is full the rest of the request is dropped, not queued. Slots are reused, so
    // every field of the particle has to be written below.
    for (int k = 0; k < n && count_ < static_cast<int>(pool_.size()); ++k) {
        Particle& p = pool_[static_cast<size_t>(count_++)];
        glm::vec3 pos(0.0f), dir(0.0f, 1.0f, 0.0f);
        switch (shape) {
            case Shape::Sphere: {
                // Uniform direction; start inside the sphere.
                const float z = rnd.Range(-1.0f, 1.0f), a = rnd.Range(0.0f, 6.2831853f);
                // A uniform height z and a uniform angle give directions spread evenly over the
                // sphere; s is the radius of the circle at that height, 0.8 for z = 0.6. The max
                // guards the root against a tiny negative from rounding.
                const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
                dir = glm::vec3(s * eng::portable::cos(a), z, s * eng::portable::sin(a));
                pos = dir * shapeRadius * rnd.Range(0.0f, 1.0f);
                break;
            }
            case Shape::Cone: {
                // Opens along local +y (the up of the effect object).
                const float a = rnd.Range(0.0f, 6.2831853f);
                // The clamp to 89 degrees keeps the tangent finite. The square root spreads
                // directions evenly over the cone's cross-section instead of bunching them at the
                // axis: at 45 degrees, a draw of 0.25 gives a spread of 0.5.
                const float spread =
                    portable::tan(glm::radians(std::clamp(shapeAngle, 0.0f, 89.0f))) * std::sqrt(rnd.Value01());
                dir = glm::normalize(glm::vec3(eng::portable::cos(a) * spread, 1.0f, eng::portable::sin(a) * spread));
                const float rr = shapeRadius * std::sqrt(rnd.Value01());
                pos = glm::vec3(eng::portable::cos(a) * rr, 0.0f, eng::portable::sin(a) * rr);
                break;
            }
            case Shape::Box:
                // shapeBoxSize is the full edge length, centred on the object.
                pos = glm::vec3(rnd.Range(-0.5f, 0.5f), rnd.Range(-0.5f, 0.5f), rnd.Range(-0.5f, 0.5f)) * shapeBoxSize;
                dir = glm::vec3(0.0f, 1.0f, 0.0f);
                break;
        }
        const float speed = Vary(startSpeed);
        // The point uses w = 1 and picks up the object's translation; the velocity uses w = 0 and
        // gets only its rotation and scale.
        if (simulationSpace == Space::World) {
            p.position = glm::vec3(toWorld * glm::vec4(pos, 1.0f));
            p.velocity = glm::vec3(toWorld * glm::vec4(dir * speed, 0.0f));
        } else {
            p.position = pos;
            p.velocity = dir * speed;
        }
        p.age = 0.0f;
        // The floor keeps the division by lifetime in ColorOf and SizeOf valid.
        p.lifetime = std::max(0.01f, Vary(startLifetime));
        p.size = std::max(0.0f, Vary(startSize));
        p.rotation = startRotationRange > 0.0f ? rnd.Range(-startRotationRange, startRotationRange) : 0.0f;
        // The random sign lets particles turn either way; the rate itself is not varied.
        p.spin = spinSpeed * (rnd.Range(0, 2) == 0 ? -1.0f : 1.0f);
        p.startColor = startColor;
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    // Age and move the live ones; the dead are swapped out so the live ones stay packed.
    const glm::vec3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
    // i does not advance after a swap, because the particle moved into this slot has not been
    // stepped yet.
    for (int i = 0; i < count_;) {
        Particle& p = pool_[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = pool_[static_cast<size_t>(--count_)];
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        ++i;
    }
    if (emitting_) {
        if (delayLeft_ > 0.0f) {
            // The delay is counted in whole steps and any overshoot is discarded: 0.05 s at steps
            // of 0.02 uses up three steps, and emission begins on the fourth.
            delayLeft_ -= dt;
            return;
        }
        const float cycle = std::max(0.01f, duration);
        float step = dt;
        // A step that crosses the end of a cycle is split there. With a cycle of 1, time_ at 0.8
        // and a step of 0.5, the first chunk is 0.2 and a looping system spends the other 0.3 in
        // the next cycle.
        while (step > 0.0f && emitting_) {
            const float chunk = std::min(step, cycle - time_);
            time_ += chunk;
            step -= chunk;
            emitCarry_ += std::max(0.0f, rateOverTime) * chunk;
            // The fraction is carried over so that low rates still add up: at 10 per second,
            // chunks of 0.25 emit 2, then 3.
            const int n = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(n);
            Emit(n);
            while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_) {
                Emit(std::max(0, bursts[nextBurst_].count));
                ++nextBurst_;
            }
            // The small tolerance accepts a time_ that rounding left just short of the end.
            // emitCarry_ is kept across loops, so the rate stays even.
            if (time_ >= cycle - 1e-6f) {
                if (loop) {
                    time_ = 0.0f;
                    nextBurst_ = 0;
                } else {
                    emitting_ = false;
                }
            }
        }
    }
    if (!emitting_ && count_ == 0) playing_ = false;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    Color c = p.startColor;
    if (useColorOverLifetime) {
        const Color g = colorOverLifetime.Evaluate(p.age / p.lifetime);
        // The gradient tints the start colour channel by channel, alpha included: 0.5 times 0.5
        // gives 0.25.
        c = Color(c.r * g.r, c.g * g.g, c.b * g.b, c.a * g.a);
    }
    return c;
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // Goes linearly from the start size to that size times sizeOverLifetimeEnd: size 2 with an end
    // of 0.5 is 1.5 at half its life.
    return p.size * (1.0f + (sizeOverLifetimeEnd - 1.0f) * t);
}

}  // namespace eng
