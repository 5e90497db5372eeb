// Running the simulator binary from a test: one command line, its exit status and everything it
// printed, the key listings its `prefs` script lines printed, and a fresh data folder.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace pelmora::testing {

struct SimResult {
    int status = -1;  ///< exit status; -1 when the binary did not run or did not exit
    std::string out;  ///< stdout and stderr together
};

/// Runs `pelmora-sim ARGS` (after `wrapper`, a command prefix) and waits for it (stderr folded
/// into the output).
inline SimResult RunSim(const std::string& args, const std::string& wrapper = "") {
    std::string cmd = wrapper + std::string("'") + PELMORA_SIM_PATH + "' " + args + " 2>&1";
    SimResult r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

/// Runs `pelmora-sim ARGS` under a wall-clock limit: a run still going after `seconds` is
/// ended and reads as status 124 (a crash reads as 128 + the signal).
inline SimResult RunSimWithin(int seconds, const std::string& args) {
    return RunSim(args, "timeout " + std::to_string(seconds) + " ");
}

/// The stored keys of each `prefs` line of a script, in the order printed. A listing is a run
/// of "KEY = VALUE" lines in key order; a log line or a key that does not sort after the one
/// before starts the next listing.
inline std::vector<std::map<std::string, std::string>> PrefsListings(const std::string& out) {
    std::vector<std::map<std::string, std::string>> listings;
    std::istringstream in(out);
    std::string previous;
    bool inListing = false;
    for (std::string line; std::getline(in, line);) {
        size_t eq = line.find(" = ");
        bool entry = eq != std::string::npos && eq > 0 && line[0] != '[' && line.find(' ') == eq;
        if (!entry) {
            inListing = false;
            continue;
        }
        std::string key = line.substr(0, eq);
        if (!inListing || key <= previous) listings.emplace_back();
        listings.back()[key] = line.substr(eq + 3);
        previous = key;
        inListing = true;
    }
    return listings;
}

/// The log lines of the output that report an error.
inline std::string ErrorLines(const std::string& out) {
    std::istringstream in(out);
    std::string errors;
    for (std::string line; std::getline(in, line);)
        if (line.find("error:") != std::string::npos) errors += line + "\n";
    return errors;
}

/// A temporary folder, removed with everything in it when the object goes.
class TempDir {
  public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pelmora-e2e-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    /// Writes `text` to `name` inside the folder (creating subfolders); returns its path.
    std::string Write(const std::string& name, const std::string& text) const {
        std::filesystem::path file = std::filesystem::path(path_) / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
        return file.string();
    }

  private:
    std::string path_;
};

}  // namespace pelmora::testing
