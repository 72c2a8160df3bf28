#pragma once
// SavedFolder: keeps the writable folder (an IndexedDB-backed folder the page mounted) saved.
// After every frame it looks whether the watched file was written since the last look (the
// store writes a new file and renames it over the old one, so its inode changes), and if so
// asks the page to save the folder to IndexedDB; save() asks at once (the page is hidden).
#include <string>
#include <sys/types.h>

namespace engine {

class SavedFolder {
public:
    explicit SavedFolder(std::string watchedFile);
    void afterFrame();
    void save();

private:
    ino_t lastInode() const;

    std::string file_;
    ino_t seen_ = 0;
};

} // namespace engine
