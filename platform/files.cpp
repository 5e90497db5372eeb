// files.cpp - DataFolder on POSIX files.
#include "platform/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "platform/save_faults.h"

namespace pelmora {
namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// True when some '/'-separated segment of `path` is "..".
bool HasParentSegment(std::string_view path) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

// The calls below go through the save fault counters, so tests can fail any one of them.
ssize_t Write(int fd, const void* data, size_t size) {
    if (SaveFaults::ShouldFail(SaveOp::Write)) {
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, data, size);
}
int Rename(const char* from, const char* to) {
    if (SaveFaults::ShouldFail(SaveOp::Rename)) {
        errno = EIO;
        return -1;
    }
    return ::rename(from, to);
}

std::mutex gThrowawayMutex;
std::vector<std::string> gThrowaway;  // roots without trailing slashes

// The sync for a file at `path`: skipped in a throwaway folder, after the fault hook so a
// test's sync fault still fires.
int SyncFor(int fd, const std::string& path) {
    if (SaveFaults::ShouldFail(SaveOp::Sync)) {
        errno = EIO;
        return -1;
    }
    return InThrowawayFolder(path) ? 0 : ::fsync(fd);
}

// Writes all of `text` to `fd`, retrying short writes; false with errno set on failure.
bool WriteAll(int fd, std::string_view text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = Write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// fsync on the folder makes a rename inside it durable. False with errno set when the sync
// fails; a file system that cannot sync folders at all (EINVAL) counts as done.
bool SyncFolder(const std::string& folder) {
    if (InThrowawayFolder(folder)) {
        if (!SaveFaults::ShouldFail(SaveOp::Sync)) return true;
        errno = EIO;
        return false;
    }
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = SyncFor(fd, folder) == 0 || errno == EINVAL;
    int e = errno;
    ::close(fd);
    errno = e;
    return ok;
}

// The full path to write `relativePath` at, its parent folder created and stored in `folder`;
// empty, with `error` set, when the path is refused or the folder cannot be made.
std::string PathToWrite(const DataFolder& data, std::string_view relativePath, std::string* folder,
                        std::string* error) {
    std::string path = data.Path(relativePath);
    if (path.empty()) {
        SetError(error,
                 "files: refused path outside the data folder: " + std::string(relativePath));
        return {};
    }
    *folder = std::filesystem::path(path).parent_path().string();
    std::error_code ec;
    if (!folder->empty()) std::filesystem::create_directories(*folder, ec);
    if (ec) {
        SetError(error,
                 "files " + path + ": cannot create folder " + *folder + ": " + ec.message());
        return {};
    }
    return path;
}

}  // namespace

void MarkThrowawayFolder(const std::string& root) {
    std::string r = root;
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    if (r.empty()) return;
    std::lock_guard lock(gThrowawayMutex);
    if (std::find(gThrowaway.begin(), gThrowaway.end(), r) == gThrowaway.end())
        gThrowaway.push_back(r);
}

bool InThrowawayFolder(const std::string& path) {
    std::lock_guard lock(gThrowawayMutex);
    for (const std::string& r : gThrowaway)
        if (path.compare(0, r.size(), r) == 0 && (path.size() == r.size() || path[r.size()] == '/'))
            return true;
    return false;
}

std::string DataFolderFromEnvironment() {
    std::string dir = Env("PELMORA_DATA_DIR");
    if (!dir.empty()) return dir;
    // Relative XDG values are invalid by the XDG rules and are ignored.
    std::string xdg = Env("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.front() == '/') return xdg + "/pelmora";
    std::string home = Env("HOME");
    if (home.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    if (home.empty()) return "pelmora-data";
    return home + "/.local/share/pelmora";
}

DataFolder::DataFolder(std::string root) : root_(std::move(root)) {
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

std::string DataFolder::Path(std::string_view relativePath) const {
    if (HasParentSegment(relativePath)) return {};
    while (!relativePath.empty() && relativePath.front() == '/') relativePath.remove_prefix(1);
    if (root_ == "/") return "/" + std::string(relativePath);
    return root_ + "/" + std::string(relativePath);
}

bool DataFolder::Exists(std::string_view relativePath) const {
    std::string path = Path(relativePath);
    if (path.empty()) return false;
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::optional<std::string> DataFolder::ReadText(std::string_view relativePath,
                                                std::string* error) const {
    std::string path = Path(relativePath);
    if (path.empty()) {
        SetError(error,
                 "files: refused path outside the data folder: " + std::string(relativePath));
        return std::nullopt;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        SetError(error, "files " + path + ": cannot open: " + std::strerror(errno));
        return std::nullopt;
    }
    std::string text;
    char buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    // Reading a folder opens fine on Linux and fails here with EISDIR.
    bool failed = std::ferror(file) != 0;
    int readErrno = errno;
    std::fclose(file);
    if (failed) {
        SetError(error, "files " + path + ": cannot read: " + std::strerror(readErrno));
        return std::nullopt;
    }
    return text;
}

bool DataFolder::WriteText(std::string_view relativePath, std::string_view text,
                           std::string* error) {
    std::string folder;
    std::string path = PathToWrite(*this, relativePath, &folder, error);
    if (path.empty()) return false;

    // Unique per process and call, so two writers never share a temporary file.
    static std::atomic<unsigned> counter{0};
    std::string temp =
        path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, "files " + path + ": cannot create " + temp + ": " + std::strerror(errno));
        return false;
    }
    bool ok = WriteAll(fd, text) && SyncFor(fd, path) == 0;
    int e = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(temp.c_str());
        SetError(error, "files " + path + ": cannot write: " + std::strerror(e));
        return false;
    }
    if (Rename(temp.c_str(), path.c_str()) != 0) {
        e = errno;
        ::unlink(temp.c_str());
        SetError(error, "files " + path + ": cannot replace: " + std::strerror(e));
        return false;
    }
    // The new text is in place, but until the folder is synced a power cut may bring the old
    // file back: report that as a failed save.
    if (!SyncFolder(folder)) {
        SetError(error,
                 "files " + path + ": cannot sync folder " + folder + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

namespace {

// "NAME.tmp.PID.N" as WriteText names its temporaries; the writer's PID in *pid.
bool IsTemporaryName(const std::string& name, long* pid) {
    size_t at = name.rfind(".tmp.");
    if (at == std::string::npos || at == 0) return false;
    std::string rest = name.substr(at + 5);
    size_t dot = rest.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size()) return false;
    for (size_t i = 0; i < rest.size(); ++i)
        if (i != dot && (rest[i] < '0' || rest[i] > '9')) return false;
    if (rest.size() - 1 > 30) return false;
    *pid = std::strtol(rest.substr(0, dot).c_str(), nullptr, 10);
    return true;
}

}  // namespace

std::vector<std::string> DataFolder::RemoveStaleTemporaries(std::string_view relativeFolder) {
    std::vector<std::string> removed;
    std::string folder = Path(relativeFolder);
    if (folder.empty()) return removed;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code typeEc;
        if (!entry.is_regular_file(typeEc)) continue;
        std::string name = entry.path().filename().string();
        long pid = 0;
        // This process's own temporaries may belong to a write under way on another thread.
        if (!IsTemporaryName(name, &pid) || pid == long(::getpid())) continue;
        std::error_code removeEc;
        if (std::filesystem::remove(entry.path(), removeEc)) removed.push_back(name);
    }
    std::sort(removed.begin(), removed.end());
    return removed;
}

bool DataFolder::AppendText(std::string_view relativePath, std::string_view text,
                            std::string* error) {
    std::string folder;
    std::string path = PathToWrite(*this, relativePath, &folder, error);
    if (path.empty()) return false;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, "files " + path + ": cannot open for appending: " + std::strerror(errno));
        return false;
    }
    if (!WriteAll(fd, text)) {
        int e = errno;
        ::close(fd);
        SetError(error, "files " + path + ": cannot append: " + std::strerror(e));
        return false;
    }
    bool ok = SyncFor(fd, path) == 0;
    int e = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        SetError(error, "files " + path + ": cannot append: " + std::strerror(e));
        return false;
    }
    return true;
}

bool DataFolder::CreateFolder(std::string_view relativePath, std::string* error) {
    std::string path = Path(relativePath);
    if (path.empty()) {
        SetError(error,
                 "files: refused path outside the data folder: " + std::string(relativePath));
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (std::filesystem::is_directory(path)) return true;
    SetError(error, "files " + path + ": cannot create folder: " +
                        (ec ? ec.message() : std::string("a file is in the way")));
    return false;
}

}  // namespace pelmora
