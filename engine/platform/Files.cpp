/*
 * Finds resources through ordered search paths and reads, replaces and locks files through POSIX
 * calls. The methods of Files are thin: reads go through readRegularFile(), which reports a Fault,
 * and writes through writeFileAtomically(), which goes by way of a temporary file. A writer that
 * wants to clear old temporaries takes a FileLock first, then calls removeLeftoverTemporaries(),
 * whose name test must match the pattern used for writing.
 */
#include "engine/platform/Files.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {
namespace {
std::string withSlash(std::string d) {
    // An empty directory stays empty; a slash would turn it into the file system root.
    if (!d.empty() && d.back() != '/') d += '/';
    return d;
}

// write() may take only part of the bytes, so the loop goes on from where it stopped. A result of
// 0 counts as failure, which keeps the loop from running forever.
bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}
} // namespace

Files::Files(std::string resourceRoot, std::string writableDir)
    : root_(withSlash(std::move(resourceRoot))), writableDir_(withSlash(std::move(writableDir))) {
    std::error_code ec;
    // The error code form does not throw and the result is not looked at, so a directory that
    // could not be made shows only when a write into it fails.
    fs::create_directories(writableDir_, ec);
}

void Files::addSearchPath(const std::string& dir) {
    // With the root "/app/", "res" becomes "/app/res/", while "/data" is taken as "/data/".
    searchPaths_.push_back(withSlash(dir.starts_with("/") ? dir : root_ + dir));
}

std::optional<std::string> Files::fullPath(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    if (name.starts_with("/")) return exists(name) ? std::optional(name) : std::nullopt;
    for (const auto& dir : searchPaths_) {
        std::string p = dir + name;
        if (exists(p)) return p;
    }
    return std::nullopt;
}

bool Files::exists(const std::string& path) const {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::optional<std::string> Files::readFile(const std::string& path) const {
    FileRead r = readRegularFile(path, kMaxReadBytes);
    if (!r.ok()) return std::nullopt;
    return std::move(r.bytes);
}

bool Files::writeFile(const std::string& path, const std::string& bytes) const {
    return writeFileAtomically(path, bytes);
}

bool Files::removeFile(const std::string& path) const {
    std::error_code ec;
    // False both when there was nothing to remove and when removing failed.
    return fs::remove(path, ec);
}

std::string defaultWritableDir(const std::string& org, const std::string& app) {
    char* p = SDL_GetPrefPath(org.c_str(), app.c_str());
    std::string dir = p ? p : "./";
    SDL_free(p);
    return withSlash(dir);
}

std::string executableDir() {
    // SDL knows the folder on every platform it serves (on Android it has none).
    char* base = SDL_GetBasePath();
    std::string dir = base ? base : "./";
    SDL_free(base);
    return withSlash(dir);
}

bool writeFileAtomically(const std::string& path, const std::string& bytes) {
    const fs::path target(path);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // Only a regular file is replaced: renaming over a device or a FIFO would remove it.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
    // Next to the target, because rename() replaces a file in one step only within one file
    // system.
    std::string tmp = path + ".XXXXXX";
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // mkostemp creates the file readable by its owner alone, hence the fchmod. The fsync must come
    // before the rename, or a crash could leave the final name on incomplete data.
    const bool ok = ::fchmod(fd, 0644) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    ::close(fd);
    // The old file is untouched up to the rename, so on failure only the temporary has to go.
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Flushing the directory makes the rename itself last through a crash. It is a best effort:
    // the new content is already in place, so a failure here does not change the result.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

void removeLeftoverTemporaries(const std::string& path) {
    const fs::path target(path);
    const std::string prefix = target.filename().string() + ".";
    constexpr std::size_t kSuffix = 6;  // the XXXXXX of mkostemp
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(target.has_parent_path() ? target.parent_path() : ".", ec)) {
        const std::string name = entry.path().filename().string();
        // For "save.json" this matches "save.json.a1B2c3" but not "save.json.bak", whose ending is
        // too short.
        const bool temporary = name.size() == prefix.size() + kSuffix && name.starts_with(prefix) &&
                               std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                                           [](unsigned char c) { return std::isalnum(c) != 0; });
        if (temporary && entry.is_regular_file(ec)) fs::remove(entry.path(), ec);
    }
}

std::string FileRead::why() const {
    switch (fault) {
    case Fault::None: return "readable";
    case Fault::Missing: return "missing";
    case Fault::NotRegular: return "not a regular file";
    case Fault::Unreadable: return "unreadable";
    case Fault::TooLarge: return "too large";
    }
    return "unreadable";
}

FileRead readRegularFile(const std::string& path, std::size_t maxBytes) {
    FileRead r;
    // Non-blocking, so that opening a FIFO returns at once; fstat then refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR means that a parent in the path is not a folder, so no such file can exist.
        r.fault = errno == ENOENT || errno == ENOTDIR ? FileRead::Fault::Missing : FileRead::Fault::Unreadable;
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) r.fault = FileRead::Fault::NotRegular;
    else if (static_cast<std::uint64_t>(st.st_size) > maxBytes) r.fault = FileRead::Fault::TooLarge;
    char buf[65536];
    while (r.ok()) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before it got any data; try again.
            if (errno == EINTR) continue;
            r.fault = FileRead::Fault::Unreadable;
        } else if (r.bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            r.fault = FileRead::Fault::TooLarge;  // it grew while being read
        } else {
            r.bytes.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    // Bytes read before a fault are dropped, so a failed result never carries part of a file.
    if (!r.ok()) r.bytes.clear();
    return r;
}

FileLock::FileLock(const std::string& lockPath) {
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // Leaves the state at Unavailable, as does a flock() error other than EWOULDBLOCK.
    if (fd_ < 0) return;
    // The lock belongs to this opening of the file, so a second FileLock on the same path is Busy
    // even within one process.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) state_ = State::Held;
    else if (errno == EWOULDBLOCK) state_ = State::Busy;
}

FileLock::~FileLock() {
    // The lock file itself stays on disk; only the lock on it tells whether it is in use.
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

} // namespace engine
