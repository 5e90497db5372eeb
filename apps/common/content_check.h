// `pelmora-sim check`: loads every scene, template and picture set of the content folder and
// lists every content error (file, object or picture, field).
#pragma once

#include <string>
#include <vector>

namespace pelmora {

class Engine;

struct ContentReport {
    int scenes = 0;
    int templates = 0;
    int pictures = 0;
    std::vector<std::string> errors;
};

/// Builds every scene (without running it) and every template, and reads the picture set.
ContentReport CheckContent(Engine& engine);

}  // namespace pelmora
