#include "engine/platform/desktop/HttpModule.h"

#include "engine/platform/Files.h"

#include <dlfcn.h>

#include <vector>

namespace engine {

namespace {

// The installed place; the build's own module only for programs of the build tree (an
// installed game never loads code from wherever it was once built).
std::vector<std::string> modulePlaces() {
    const std::string dir = executableDir();
    std::vector<std::string> places{dir + TILVANE_HTTP_MODULE_FROM_BIN};
    if (dir.starts_with(TILVANE_BUILD_TREE)) places.emplace_back(TILVANE_HTTP_MODULE_BUILT);
    return places;
}

} // namespace

MakeHttpTransfer* loadHttpModule(std::string& error) {
    error.clear();
    for (const std::string& path : modulePlaces()) {
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = ::dlerror();
            error += (error.empty() ? "" : "; ") + std::string(why ? why : path);
            continue;
        }
        if (void* entry = ::dlsym(module, kMakeHttpTransferName)) return reinterpret_cast<MakeHttpTransfer*>(entry);
        error += (error.empty() ? "" : "; ") + path + " has no " + kMakeHttpTransferName;
    }
    error = "the HTTP module cannot be loaded: " + error;
    return nullptr;
}

} // namespace engine
