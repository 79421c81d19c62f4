#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/content/EnumInfo.h"
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Gradient.h"
#include "engine/core/object/Component.h"
#include "engine/core/render/Particle.h"
#include "engine/core/render/ParticleBurst.h"

namespace eng {

// Billboard particles, simulated here (headless) and only drawn by the backend. Each system
// keeps a fixed pool of maxParticles, reserved once, so emitting allocates nothing per frame.
class ParticleSystem final : public Component {
public:
    AISLE_NESTED_ENUM(Shape, int, Sphere, Cone, Box)
    AISLE_NESTED_ENUM(Space, int, Local, World)

    float duration = 2.0f;
    bool loop = false;
    bool playOnAwake = true;
    float startDelay = 0.0f;
    float startLifetime = 1.0f;
    float startSpeed = 2.0f;
    float startSize = 0.3f;
    float startRandomness = 0.3f;  // each start value varies by up to this fraction either way
    Color startColor = Color::White();
    bool useColorOverLifetime = false;
    Gradient colorOverLifetime;
    float sizeOverLifetimeEnd = 1.0f;  // size factor at the end of a particle's life
    float startRotationRange = 0.0f;   // degrees, random either way
    float spinSpeed = 0.0f;            // degrees per second, random sign
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    Shape shape = Shape::Cone;
    float shapeRadius = 0.2f;
    float shapeAngle = 25.0f;  // cone half angle, degrees
    glm::vec3 shapeBoxSize{1.0f};
    float gravityModifier = 0.0f;
    int maxParticles = 100;
    Space simulationSpace = Space::Local;
    std::string sprite = "circle";  // procedural sprite: circle, star, heart, spark, cloud, confetti, ...

    ParticleSystem() { Listen(kUpdate); }
    static void Describe(TypeBuilder<ParticleSystem>& t);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Starts (or restarts after Stop) emitting; with children, every system below starts too.
    void Play(bool withChildren = true);
    // Stops emitting; live particles play out. With children, every system below stops too.
    void Stop(bool withChildren = true);
    void Clear();
    // True from Play until it was stopped, or until a non-looping run has ended and its last
    // particle died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return count_; }
    const Particle& particle(int i) const { return pool_[static_cast<size_t>(i)]; }
    // Seconds into the current cycle.
    float time() const { return time_; }

    // One simulation step (Update calls it with the frame time).
    void Simulate(float dt);
    // Colour and size of a live particle now.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

private:
    void Emit(int n);
    float Vary(float v);
    void EnsurePool();

    std::vector<Particle> pool_;
    int count_ = 0;
    float time_ = 0.0f;
    float delayLeft_ = 0.0f;
    float emitCarry_ = 0.0f;
    size_t nextBurst_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
};

}  // namespace eng
