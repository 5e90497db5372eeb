/*
 * Finds, checks and parses JSON files below one folder. Names pass through RefuseName before the
 * disk is touched, and parsed documents go into a cache that copies of the object share.
 */
#include "platform/content.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace pelmora {

namespace fs = std::filesystem;

#ifndef PELMORA_SOURCE_CONTENT_DIR
// Unless the build defines the folder, it is looked for relative to the working directory.
#define PELMORA_SOURCE_CONTENT_DIR "content"
#endif

Content::Content(std::string dir) : dir_(std::move(dir)) {}

std::string Content::DefaultDir() {
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("PELMORA_CONTENT_DIR"); env && *env) return env;
    return PELMORA_SOURCE_CONTENT_DIR;
}

std::string Content::Path(std::string_view relative) const {
    return dir_ + "/" + std::string(relative);
}

bool Content::Exists(std::string_view relative) const {
    if (!RefuseName(relative).empty()) return false;
    std::error_code ec;
    return fs::is_regular_file(Path(relative), ec);
}

std::string Content::RefuseName(std::string_view relative) {
    if (relative.empty()) return "empty content name";
    if (relative.find('\0') != std::string_view::npos) return "content name holds a NUL byte";
    // The colon test catches drive prefixes such as "C:".
    if (relative.front() == '/' || relative.front() == '\\' ||
        (relative.size() > 1 && relative[1] == ':'))
        return "content name must be relative to the content folder";
    // No part of the name may climb out of the content folder.
    size_t start = 0;
    // Checks whole parts between either kind of slash, so "a/../b" is refused but "a..b" passes.
    // Stepping past the end of the last part ends the loop.
    while (start <= relative.size()) {
        size_t end = relative.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = relative.size();
        if (relative.substr(start, end - start) == "..")
            return "content name must not leave the content folder ('..')";
        start = end + 1;
    }
    return {};
}

std::shared_ptr<const nlohmann::json> Content::Json(std::string_view relative, std::string* error) {
    // Only names that passed the check below are ever stored, so a hit needs no second check.
    if (auto it = cache_->find(relative); it != cache_->end()) return it->second;
    if (std::string refused = RefuseName(relative); !refused.empty()) {
        if (error) *error = "content/" + std::string(relative) + ": " + refused;
        return nullptr;
    }
    std::string path = Path(relative);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "content/" + std::string(relative) + ": file not found";
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto doc = std::make_shared<nlohmann::json>(
        nlohmann::json::parse(ss.str(), nullptr, /*allow_exceptions=*/false));
    // The first parse reports failure without throwing and without details, so only broken files
    // pay for a second one.
    if (doc->is_discarded()) {
        // Parse again with exceptions for the position of the fault.
        std::string what = "not valid JSON";
        try {
            auto ignored = nlohmann::json::parse(ss.str());
            (void)ignored;
        } catch (const nlohmann::json::exception& e) {
            // Syntax faults, and numbers out of range such as 1e999.
            what = e.what();
        }
        if (error) *error = "content/" + std::string(relative) + ": " + what;
        return nullptr;
    }
    // Failures are not cached, so a later call reads the file again.
    cache_->emplace(std::string(relative), doc);
    return doc;
}

std::vector<std::string> Content::List(std::string_view folder, std::string_view extension) const {
    std::vector<std::string> out;
    std::error_code ec;
    if (!RefuseName(folder).empty()) return out;
    // With an error code, a folder that cannot be opened yields an empty list instead of an
    // exception.
    for (auto& entry : fs::directory_iterator(Path(folder), ec)) {
        if (!entry.is_regular_file()) continue;
        // The extension is compared with its dot, as in ".json".
        if (entry.path().extension() == extension) out.push_back(entry.path().stem().string());
    }
    // Directory order is unspecified, so sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace pelmora
