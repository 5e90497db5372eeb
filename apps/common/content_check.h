// `pelmora-sim check`: loads every scene and template of the content folder and lists every
// content error (file, object, field).
#pragma once

#include <string>
#include <vector>

namespace pelmora {

class Engine;

struct ContentReport {
    int scenes = 0;
    int templates = 0;
    std::vector<std::string> errors;
};

/// Builds every scene (without running it) and every template.
ContentReport CheckContent(Engine& engine);

}  // namespace pelmora
