#include "engine/platform/web/SavedFolder.h"

#include <emscripten.h>
#include <sys/stat.h>

namespace engine {

SavedFolder::SavedFolder(std::string watchedFile) : file_(std::move(watchedFile)), seen_(lastInode()) {}

ino_t SavedFolder::lastInode() const {
    struct stat st {};
    return ::stat(file_.c_str(), &st) == 0 ? st.st_ino : 0;
}

void SavedFolder::afterFrame() {
    const ino_t now = lastInode();
    if (now == seen_) return;
    seen_ = now;
    save();
}

// The page's saveData (web/page.js) runs FS.syncfs and answers for the storage's errors.
void SavedFolder::save() {
    EM_ASM({
        if (Module.saveData) Module.saveData();
    });
}

} // namespace engine
