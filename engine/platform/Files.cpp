#include "engine/platform/Files.h"

#include <SDL.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {
namespace {
std::string withSlash(std::string d) {
    if (!d.empty() && d.back() != '/') d += '/';
    return d;
}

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
    fs::create_directories(writableDir_, ec);
}

void Files::addSearchPath(const std::string& dir) {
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
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool Files::writeFile(const std::string& path, const std::string& bytes) const {
    return writeFileAtomically(path, bytes);
}

bool Files::removeFile(const std::string& path) const {
    std::error_code ec;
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
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

} // namespace engine
