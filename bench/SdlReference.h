#pragma once
// SdlReference: the floor of a frame's drawing. It walks a node tree once, records the SDL
// call of each rectangle and picture (the same clear, fills, copies, turned copies and
// geometry as the engine's SDL renderer makes, with the same pixel rounding), and then
// replays those calls directly on a software renderer of its own, of the same kind as the
// off-screen capture's (an ARGB8888 surface, ARGB8888 textures). A replay costs only SDL's
// drawing; the engine's render of the same tree costs that plus its own traversal and
// bookkeeping, so render / replay is the engine's overhead, taken in one run.
//
// Hidden::Skip drops what the last opaque full-frame fill covers, as the engine does (the
// same drawing); Hidden::Draw replays every call (the drawing a renderer without that rule
// would do).
//
// Owns its surface, renderer and textures; the tree is only read while recording.
#include "engine/core/Types.h"

#include "engine/render/PixelGeometry.h"

#include <SDL.h>

#include <cstdint>
#include <map>
#include <vector>

namespace engine { class Node; }

class SdlReference {
public:
    SdlReference(int frameW, int frameH);
    ~SdlReference();
    SdlReference(const SdlReference&) = delete;
    SdlReference& operator=(const SdlReference&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    enum class Hidden { Skip, Draw };
    // Records the tree as it stands (replacing any earlier recording).
    void record(const engine::Node& root, engine::Color4 clear, Hidden hidden);
    // Draws the recorded frame: clear, the calls in order, flush.
    void replay();
    std::size_t calls() const { return ops_.size(); }
    std::size_t textures() const { return textures_.size(); }

    // One recorded SDL call.
    struct Op {
        enum class Kind { Fill, Copy, CopyEx, CopyExF, Geometry } kind = Kind::Fill;
        SDL_Texture* texture = nullptr;  // nullptr: a solid fill or untextured geometry
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        engine::Color4 color;            // draw colour, or tint and alpha of a texture
        SDL_Rect rect{};
        engine::pixels::TurnedCopy turn;  // CopyExF
        SDL_RendererFlip flip = SDL_FLIP_NONE;  // CopyEx
        SDL_Vertex v[4]{};
    };

private:
    class Recorder;
    SDL_Texture* textureFor(SDL_Surface* rgba);
    void turnedCopy(const Op& op);

    int w_, h_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    engine::Color4 clear_{0, 0, 0, 255};
    bool clearHidden_ = false;
    std::vector<Op> ops_;
    std::map<SDL_Surface*, SDL_Texture*> textures_;
};
