#pragma once
// ParticleEmitter: a small emitter of coloured squares, driven by a ParticleDescription.
//
// Particles live in the emitter's own coordinates around its origin. It is stepped by an
// endless engine action it starts on itself (so engine pause, node pause and stopping its
// actions freeze it), or directly through step(dt). It emits maxParticles / lifespan
// particles a second, never holding more than maxParticles, for `duration` seconds (-1:
// forever). Built from a missing or malformed file it logs one line naming the file and
// emits nothing. Its draws are a pure function of its state; randomness comes from its own
// seeded generator.
#include "engine/core/Node.h"
#include "engine/platform/Random.h"
#include "engine/ui/ParticleDescription.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Files;
class Log;

class ParticleEmitter : public Node {
public:
    // An emitter that emits nothing.
    ParticleEmitter();
    explicit ParticleEmitter(ParticleDescription d, std::uint64_t seed = 1);

    // Reads the description file through the search paths.
    static std::unique_ptr<ParticleEmitter> fromFile(const std::string& name, const Files& files, Log& log,
                                                     std::uint64_t seed = 1);

    void step(float dt);
    // Ends the emission; living particles run out.
    void stopSystem() { active_ = false; }
    // Starts over: no particles, emission on for the description's duration.
    void resetSystem();
    bool isActive() const { return active_; }
    std::size_t particleCount() const { return particles_.size(); }
    const ParticleDescription& description() const { return desc_; }

    void draw(Renderer& r, const Affine& world, std::uint8_t alpha) const override;

private:
    struct Particle {
        Vec2 pos, vel;
        float age = 0, life = 1;
    };
    float jitter(float variance);  // uniform in [-variance, variance]
    void emitOne();

    ParticleDescription desc_;
    Random random_;
    std::vector<Particle> particles_;
    bool active_ = false;
    float elapsed_ = 0;
    float pending_ = 0;  // fractional particles owed by the emission rate
};

} // namespace engine
