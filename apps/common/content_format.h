// `pelmora-sim fmt`: one canonical layout for content JSON files, so hand-written scenes read
// alike and diffs show only what changed.
//
// The layout: 2-space indent; a list of numbers always on one line; any other list or object
// on one line when it holds no object below a list and fits in 100 columns; keys in the order
// the scene loader reads them (name, base, type, template, parts, note, tag, active, enabled,
// choice, choiceOffset, choiceName, position, rotation, scale, repeat, then the rest as
// written, then components, children, overrides, objects). Values are never changed.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace pelmora {

/// `doc` in the canonical layout, ending in a newline.
std::string FormatContentJson(const nlohmann::ordered_json& doc);

struct FormatResult {
    std::vector<std::string> unformatted;  ///< files not in the layout (with --check: left alone)
    std::vector<std::string> errors;       ///< files that could not be read, parsed or written
};

/// Formats `files` in place, or with `checkOnly` only lists the ones that differ.
FormatResult FormatContentFiles(const std::vector<std::string>& files, bool checkOnly);
/// Every .json file below `dir`, sorted.
std::vector<std::string> ContentJsonFiles(const std::string& dir);

}  // namespace pelmora
