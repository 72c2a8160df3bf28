// The browser shows the canvas itself: SDL's update is the only way.
#include "engine/render/SurfacePresenter.h"

namespace engine {

std::unique_ptr<SurfacePresenter> SurfacePresenter::make(SDL_Window*) { return nullptr; }

} // namespace engine
