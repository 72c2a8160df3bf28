#include "engine/platform/desktop/HttpModule.h"

#include "engine/platform/Files.h"

#include <dlfcn.h>

namespace engine {

MakeHttpTransfer* loadHttpModule(std::string& error) {
    const std::string places[] = {executableDir() + TILVANE_HTTP_MODULE_FROM_BIN, TILVANE_HTTP_MODULE_BUILT};
    error.clear();
    for (const std::string& path : places) {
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
