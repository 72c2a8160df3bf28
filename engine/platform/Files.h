#pragma once
// Files: resource search paths, the writable directory, and whole-file reads and writes.
//
// Search paths are tried in the order they were added; a relative search path is taken
// relative to the resource root given at construction. Writes are crash-safe: a temporary
// file in the same directory is written and flushed to disk, then renamed over the old one.
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Files {
public:
    Files(std::string resourceRoot, std::string writableDir);

    void addSearchPath(const std::string& dir);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }
    // The full path of the first file of that name found through the search paths; an
    // absolute path that exists is answered as it is.
    std::optional<std::string> fullPath(const std::string& name) const;
    // The writable directory, ending with '/'.
    const std::string& writableDir() const { return writableDir_; }
    bool exists(const std::string& path) const;
    std::optional<std::string> readFile(const std::string& path) const;
    bool writeFile(const std::string& path, const std::string& bytes) const;
    bool removeFile(const std::string& path) const;

private:
    std::string root_;
    std::string writableDir_;
    std::vector<std::string> searchPaths_;
};

// The per-user writable directory of an application (created if needed), ending with '/'.
std::string defaultWritableDir(const std::string& org, const std::string& app);
// The folder of the running executable, ending with '/'.
std::string executableDir();

// Writes the whole file crash-safely (temporary file, fsync, rename, fsync of the directory).
bool writeFileAtomically(const std::string& path, const std::string& bytes);

} // namespace engine
