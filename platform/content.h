// The content folder: scenes, templates, animator controllers, timelines, string tables and
// settings, all JSON.
//
// Files are read once and kept parsed. Paths are relative to the content folder
// ("scenes/Main.json"). The folder is $PELMORA_CONTENT_DIR, else the one given on the command
// line, else the source tree's content/.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

class Content {
  public:
    explicit Content(std::string dir = DefaultDir());
    /// The content folder of this build: $PELMORA_CONTENT_DIR, else the source tree's.
    static std::string DefaultDir();

    const std::string& dir() const { return dir_; }
    /// Absolute path of a content file.
    std::string Path(std::string_view relative) const;
    bool Exists(std::string_view relative) const;
    /// The parsed document, or nullptr with `error` naming the file and what is wrong: missing,
    /// not valid JSON, a number out of range, or a name outside the content folder.
    std::shared_ptr<const nlohmann::json> Json(std::string_view relative,
                                               std::string* error = nullptr);
    /// Names (without extension) of the files with `extension` in `folder`, sorted.
    std::vector<std::string> List(std::string_view folder, std::string_view extension) const;
    /// Why a content name is refused (absolute, or climbing out with ".."), or "" when fine.
    static std::string RefuseName(std::string_view relative);
    /// Drops every cached document (content edited on disk); copies made earlier keep theirs.
    void Reload() { cache_ = std::make_shared<Cache>(); }
    /// A copy shares the parsed documents read so far and from now on (they never change), so
    /// many engines over the same folder parse each file once.

  private:
    std::string dir_;
    using Cache = std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>>;
    std::shared_ptr<Cache> cache_ = std::make_shared<Cache>();
};

}  // namespace pelmora
