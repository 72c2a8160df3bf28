#pragma once
// ParticleDescription: the few settings of a particle effect that the emitter uses, read from
// an XML property list in the classic particle description format (a <dict> of <key> and
// <real>/<integer>/<string>/<true/>/<false/> values). Other keys are ignored.
#include "engine/core/Types.h"

#include <optional>
#include <string>

namespace engine {

struct ColorF {
    float r = 1, g = 1, b = 1, a = 1;  // 0..1
};

struct ParticleDescription {
    int maxParticles = 0;
    float lifespan = 1;          // seconds ("particleLifespan")
    float lifespanVariance = 0;  // ("particleLifespanVariance")
    float speed = 0;             // points a second
    float speedVariance = 0;
    float angle = 90;            // degrees, counter-clockwise from +x
    float angleVariance = 0;
    ColorF startColor, finishColor;
    float startSize = 8;         // points ("startParticleSize")
    float finishSize = -1;       // -1: the start size ("finishParticleSize")
    Vec2 sourceVariance;         // spawn spread around the emitter ("sourcePositionVariancex/y")
    Vec2 gravity;                // points a second squared ("gravityx/y")
    float duration = -1;         // seconds of emission; -1 forever
    // maxParticles / lifespan.
    float emissionRate() const { return lifespan > 0 ? static_cast<float>(maxParticles) / lifespan : 0; }
};

// Parses the property list; nullopt with the fault in `error` when it is malformed or a
// value lies outside its bounds.
std::optional<ParticleDescription> parseParticleDescription(const std::string& xml, std::string& error);

} // namespace engine
