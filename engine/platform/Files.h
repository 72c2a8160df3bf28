#pragma once
// Files: resource search paths, the writable directory, and whole-file reads and writes.
//
// Search paths are tried in the order they were added; a relative search path is taken
// relative to the resource root given at construction. Writes are crash-safe: a temporary
// file in the same directory is written and flushed to disk, then renamed over the old one.
#include <cstddef>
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
    // The bytes of a regular file of at most kMaxReadBytes; nullopt for anything else.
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

// Writes the whole file crash-safely (a temporary file of its own, fsync, rename, fsync of
// the directory), so writers never share a temporary file and readers never see half a file.
bool writeFileAtomically(const std::string& path, const std::string& bytes);

// Removes the temporary files that writes of path left behind when their process died mid-
// write. Only for a writer that knows no other one writes path meanwhile (it holds its lock).
void removeLeftoverTemporaries(const std::string& path);

// The most that readFile takes in; outside files beyond it are refused, not read.
inline constexpr std::size_t kMaxReadBytes = 64u << 20;

// Reads only regular files: a FIFO, a device or a folder is refused without blocking, and a
// file larger than maxBytes is refused before it fills the memory.
struct FileRead {
    enum class Fault { None, Missing, NotRegular, Unreadable, TooLarge };
    Fault fault = Fault::None;
    std::string bytes;
    bool ok() const { return fault == Fault::None; }
    // "missing", "not a regular file", "unreadable" or "too large", for error lines.
    std::string why() const;
};
FileRead readRegularFile(const std::string& path, std::size_t maxBytes);

// An exclusive advisory lock (flock) on a lock file, taken without waiting at construction
// and held while the object lives.
class FileLock {
public:
    enum class State { Held, Busy, Unavailable };  // Busy: another process holds it
    explicit FileLock(const std::string& lockPath);
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();
    State state() const { return state_; }

private:
    int fd_ = -1;
    State state_ = State::Unavailable;
};

} // namespace engine
