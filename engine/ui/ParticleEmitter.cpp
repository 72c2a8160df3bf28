/*
 * Simulates and draws the particles of one emitter. Both constructors start an endless action on
 * the node, whose updates call step; step ages and moves the particles, removes the expired ones
 * and then emits new ones. Drawing stores nothing: size and colour are worked out from each
 * particle's age. fromFile builds an emitter from a description file and falls back to an idle one
 * on failure, so callers get an object in every case.
 */
#include "engine/ui/ParticleEmitter.h"

#include "engine/core/Action.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr std::size_t kMaxDescriptionBytes = 1u << 20;

// Endless action that steps the emitter it runs on.
class EmitterStep : public Action {
public:
    float update(float dt) override {
        // A cancelled or detached action must not touch the node.
        if (!cancelled_ && target_) static_cast<ParticleEmitter*>(target_)->step(dt);
        return 0;
    }
    bool isDone() const override { return false; }
    float duration() const override { return kForever; }
};

// Blends from a to b at p and scales to a byte; the clamp comes before the cast so that it cannot
// wrap. From 0 to 1 at p = 0.5 gives 127.5, rounded to 128.
std::uint8_t channel(float a, float b, float p) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(a + (b - a) * p, 0.0f, 1.0f) * 255));
}

} // namespace

ParticleEmitter::ParticleEmitter() { runAction(std::make_unique<EmitterStep>()); }

ParticleEmitter::ParticleEmitter(ParticleDescription d, std::uint64_t seed) : desc_(d), random_(seed) {
    // A description with no particles or no lifespan leaves the emitter inactive from the start.
    active_ = desc_.maxParticles > 0 && desc_.lifespan > 0;
    runAction(std::make_unique<EmitterStep>());
}

std::unique_ptr<ParticleEmitter> ParticleEmitter::fromFile(const std::string& name, const Files& files, Log& log,
                                                           std::uint64_t seed) {
    const auto path = files.fullPath(name);
    if (!path) {
        log.error("ParticleEmitter: " + name + ": file not found in the search paths");
        return std::make_unique<ParticleEmitter>();
    }
    const auto text = files.readFile(*path);
    if (!text || text->size() > kMaxDescriptionBytes) {
        log.error("ParticleEmitter: " + name + ": cannot be read or larger than 1 MB");
        return std::make_unique<ParticleEmitter>();
    }
    std::string error;
    auto d = parseParticleDescription(*text, error);
    if (!d) {
        log.error("ParticleEmitter: " + name + ": " + error);
        return std::make_unique<ParticleEmitter>();
    }
    return std::make_unique<ParticleEmitter>(*d, seed);
}

void ParticleEmitter::resetSystem() {
    particles_.clear();
    elapsed_ = 0;
    pending_ = 0;
    // The same condition as in the constructor. The generator is not seeded again, so a restart
    // continues its sequence and does not replay the first run.
    active_ = desc_.maxParticles > 0 && desc_.lifespan > 0;
    markDirty();
}

float ParticleEmitter::jitter(float variance) {
    // Returns without drawing a random number, so which variances are set affects the values later
    // calls receive.
    if (variance <= 0) return 0;
    // Works in thousandths of the variance: a draw of 250 with variance 20 gives 5.
    return variance * static_cast<float>(random_.range(-1000, 1000)) / 1000.0f;
}

void ParticleEmitter::emitOne() {
    Particle p;
    p.pos = {jitter(desc_.sourceVariance.x), jitter(desc_.sourceVariance.y)};
    const float deg = desc_.angle + jitter(desc_.angleVariance);
    const float rad = deg * std::numbers::pi_v<float> / 180.0f;
    const float speed = desc_.speed + jitter(desc_.speedVariance);
    p.vel = {std::cos(rad) * speed, std::sin(rad) * speed};
    // The floor keeps life above zero when the variance exceeds the lifespan; draw divides by it.
    p.life = std::max(0.01f, desc_.lifespan + jitter(desc_.lifespanVariance));
    particles_.push_back(p);
}

void ParticleEmitter::step(float dt) {
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity is updated first, so the move below already includes this step's gravity.
        p.vel = p.vel + desc_.gravity * dt;
        p.pos = p.pos + p.vel * dt;
    }
    // Expired particles go before emission, which frees their places under the cap in the same
    // step.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    if (active_) {
        elapsed_ += dt;
        // Carries the fraction between steps. 100 particles with a lifespan of 2 give 50 a second,
        // so steps of 0.016 s add 0.8 each: the first emits nothing, the second reaches 1.6, emits
        // one and keeps 0.6.
        pending_ += desc_.emissionRate() * dt;
        const auto cap = static_cast<std::size_t>(desc_.maxParticles);
        while (pending_ >= 1 && particles_.size() < cap) {
            emitOne();
            pending_ -= 1;
        }
        pending_ = std::min(pending_, 1.0f);  // no burst owed while full
        // A negative duration never ends the emission; particles already alive run on after it
        // ends.
        if (desc_.duration >= 0 && elapsed_ >= desc_.duration) active_ = false;
    }
    if (!particles_.empty() || active_) markDirty();
}

void ParticleEmitter::draw(Renderer& r, const Affine& world, std::uint8_t alpha) const {
    const float finish = desc_.finishSize < 0 ? desc_.startSize : desc_.finishSize;
    for (const Particle& p : particles_) {
        const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
        const float side = desc_.startSize + (finish - desc_.startSize) * t;
        const ColorF& a = desc_.startColor;
        const ColorF& b = desc_.finishColor;
        const std::uint8_t pa = channel(a.a, b.a, t);
        const Color4 c{channel(a.r, b.r, t), channel(a.g, b.g, t), channel(a.b, b.b, t),
                       static_cast<std::uint8_t>(pa * alpha / 255)};
        // Shifts by half the side, so the square is centred on the particle and grows or shrinks
        // around it.
        const Affine at{1, 0, 0, 1, p.pos.x - side / 2, p.pos.y - side / 2};
        r.fillRect(world * at, {side, side}, c);
    }
}

} // namespace engine
